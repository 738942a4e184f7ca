// SPDX-License-Identifier: GPL-2.0-or-later
// The transcript: what the player reads, as UTF-8 text, one drawn line per
// line. It is fed by the line drawing, so nothing reaches the screen without
// passing here.
//
// The conversation's bottom line is read from the region's text mirror:
// prompts are redrawn there while a command is typed and answers are echoed
// onto it, so a line is only written once it can no longer change on screen
// (it scrolls up, the region is cleared, a location block follows, the
// program ends).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../database/code_page.h"
#include "../platform/text_observer.h"
#include "screen.h"

enum bottom_state { BOTTOM_EMPTY, BOTTOM_UNWRITTEN, BOTTOM_WRITTEN };

// One redraw of the status and description regions, as drawn.
struct location_lines {
    std::vector<std::string> status;       // the status region above the status line (the name)
    std::string status_line;               // the status region's bottom line
    std::vector<std::string> description;  // the description region
    std::vector<bool> continues;           // by description line: it goes on the line before
    bool operator==(const location_lines&) const = default;
};

// Everything the transcript keeps between calls; open_transcript is the one
// that is open (file is nullptr while none is).
struct transcript_state {
    FILE* file = nullptr;
    std::string name;  // for the report when writing fails
    bool to_standard_output = false;
    int write_error = 0;  // errno of the first write that failed; nothing is written after it

    // Whether the conversation's bottom line was drawn on since it was last
    // written.
    bottom_state bottom_status = BOTTOM_EMPTY;
    bool bottom_continues = false;  // the bottom line goes on the line before it
    bool editing_command = false;  // the bottom line ends in the cursor mark
    // Terminal play: the bottom line is on the terminal already, its first
    // `shown` bytes (`shown_text`), without its line end; `answered` once the
    // player's typed line (and its line end) followed it.
    bool on_terminal = false;
    int shown = 0;
    std::string shown_text;
    bool answered = false;

    int status_rule = STATUS_ALWAYS;
    status_memory status;
    bool status_heard = true;  // the quiet rule would write the last status line too

    // The lines of the redraw under way, and of the last block written: the
    // location's own texts (its name, description, objects and exits) apart
    // from the status line, which changes far more often.
    bool collecting = false;
    bool asked = false;  // the redraw under way was asked for
    location_lines location_block;
    location_lines last_location_block;
    bool location_written = false;  // last_location_block holds a block

    int text_kind = TEXT_LINE;  // what the lines written now are, for a text listener
};

static transcript_state open_transcript;

// Writes one line as UTF-8, trailing blanks dropped, and flushes, so the file
// can be followed while the game runs; a text listener is told the line, and
// whether it `continues` the text of the line before it. The first write that
// fails ends the writing; transcript_close reports it.
static void write_line(const char* line, int length, bool continues = false) {
    transcript_state& t = open_transcript;
    if (t.write_error) return;
    while (length > 0 && line[length - 1] == ' ') --length;
    std::string cp437(line, size_t(length > 0 ? length : 0));
    std::string utf8 = utf8_from_cp437(cp437.c_str(), LAYOUT_KEPT);
    platform_tell_text(t.text_kind | (continues ? TEXT_CONTINUES : 0), utf8.c_str());
    errno = 0;
    if (std::fputs(utf8.c_str(), t.file) < 0 || std::fputc('\n', t.file) == EOF || std::fflush(t.file) != 0)
        t.write_error = errno ? errno : EIO;
}

static const std::string& bottom() { return mirror_rows().back().text; }

// The bottom line's length without a trailing cursor mark (and the blanks
// before it) while a command is typed.
static int bottom_without_cursor() {
    const transcript_state& t = open_transcript;
    const std::string& line = bottom();
    int n = int(line.size());
    if (!t.editing_command) return n;
    int end = n;
    while (end > 0 && line[size_t(end - 1)] == ' ') --end;
    return end > 0 && line[size_t(end - 1)] == CURSOR_MARK ? end - 1 : n;
}

// A bottom line shown on the terminal as a prompt is finished there by the
// player's typed line; one shown during a pause gets its rest and line end;
// one drawn over afresh after the answer (its shown part is gone) is new to
// the player and is written whole.
static void write_bottom(int length) {
    transcript_state& t = open_transcript;
    if (t.bottom_status != BOTTOM_UNWRITTEN) return;
    const char* line = bottom().data();
    if (!t.on_terminal) write_line(line, length, t.bottom_continues);
    else if (!t.answered) write_line(line + t.shown, length - t.shown);
    else if (bottom().compare(0, t.shown_text.size(), t.shown_text) != 0) write_line(line, length);
    t.on_terminal = false;
    t.shown = 0;
    t.shown_text.clear();
    t.answered = false;
    t.bottom_status = BOTTOM_WRITTEN;
    platform_tell_text(TEXT_PENDING, "");
}

static void write_bottom() { write_bottom(int(bottom().size())); }

// Tells a text listener the bottom line as it stands.
static void tell_pending() {
    if (!platform_text_listened()) return;
    std::string cp437 = bottom().substr(0, size_t(bottom_without_cursor()));
    while (!cp437.empty() && cp437.back() == ' ') cp437.pop_back();
    platform_tell_text(TEXT_PENDING, utf8_from_cp437(cp437.c_str(), LAYOUT_KEPT).c_str());
}

static void forget_bottom() {
    write_bottom();
    open_transcript.bottom_status = BOTTOM_EMPTY;
}

int transcript_open(const char* path) {
    transcript_close();
    open_transcript = transcript_state{};
    if (!path) return record_failure("cannot write the transcript: no file named");
    bool standard = path[0] == '-' && path[1] == 0;
    FILE* file = standard ? stdout : std::fopen(path, "w");
    if (!file) return record_failure("cannot write the transcript to %s: %s", path, std::strerror(errno));
    open_transcript.file = file;
    open_transcript.name = standard ? "standard output" : path;
    open_transcript.to_standard_output = standard;
    return 0;
}

// The program may end while a command is being typed (the key script ran
// out): the line is then written as the prompt and what was typed so far.
int transcript_close() {
    transcript_state& t = open_transcript;
    if (!t.file) return 0;
    write_bottom(bottom_without_cursor());
    errno = 0;
    if (std::fflush(t.file) != 0 && !t.write_error) t.write_error = errno ? errno : EIO;
    if (!t.to_standard_output && std::fclose(t.file) != 0 && !t.write_error)
        t.write_error = errno ? errno : EIO;
    t.file = nullptr;
    if (!t.write_error) return 0;
    return record_failure("cannot write the transcript to %s: %s", t.name.c_str(),
                          std::strerror(t.write_error));
}

void transcript_scroll(int region) {
    if (!open_transcript.file || region != REGION_CONVERSATION) return;
    write_bottom();  // the line moves up; its pixels stay at the bottom meanwhile
}

void transcript_clear(int region) {
    if (!open_transcript.file || region != REGION_CONVERSATION) return;
    forget_bottom();
}

void transcript_line(int region, const char* line, int length, int flags, int) {
    transcript_state& t = open_transcript;
    if (!t.file) return;
    if (t.collecting && (region == REGION_STATUS || region == REGION_DESCRIPTION)) {
        location_lines& block = t.location_block;
        if (region == REGION_DESCRIPTION) {
            block.description.emplace_back(line, size_t(length));
            block.continues.push_back((flags & DRAW_CONTINUES) != 0);
        } else if (flags & DRAW_BOTTOM_LINE) block.status_line.assign(line, size_t(length));
        else block.status.emplace_back(line, size_t(length));
        return;
    }
    if (region != REGION_CONVERSATION) return;
    if (flags & DRAW_BOTTOM_LINE) {
        t.bottom_status = BOTTOM_UNWRITTEN;  // the mirror holds what it shows
        t.bottom_continues = (flags & DRAW_CONTINUES) != 0;
        tell_pending();
    } else
        write_line(line, length, (flags & DRAW_CONTINUES) != 0);  // laid out from the top: it stays where it is
}

// A new game starts on a clean screen, so its first location is written even
// when it looks like the last one.
void transcript_forget_screen() {
    if (!open_transcript.file) return;
    forget_bottom();
    open_transcript.location_written = false;
    open_transcript.status = status_memory{};
}

void transcript_begin_location(bool asked) {
    if (!open_transcript.file) return;
    open_transcript.collecting = true;
    open_transcript.asked = asked;
    open_transcript.location_block = location_lines{};
}

void transcript_status_rule(int rule) { open_transcript.status_rule = rule; }

static void write_lines(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) write_line(line.data(), int(line.size()));
}

// Whether the status line of this redraw is written when it is the only
// thing that changed.
static bool status_line_worth_writing(const location_lines& now, bool changed) {
    transcript_state& t = open_transcript;
    bool heard = status_line_heard(&t.status, now.status_line, !t.asked);
    t.status_heard = heard;
    if (!changed) return false;
    return t.status_rule == STATUS_ALWAYS || heard;
}

// The conversation line above is finished by the time the location is shown
// again, so it goes first and the reading order holds. A location whose own
// texts are unchanged is not written again unless it was asked for; when only
// the status line changed (a score, a turn counter), that line alone is, as
// the status rule says.
void transcript_end_location() {
    transcript_state& t = open_transcript;
    if (!t.file || !t.collecting) return;
    t.collecting = false;
    const location_lines& now = t.location_block;
    const location_lines& last = t.last_location_block;
    bool same_place = t.location_written && now.status == last.status &&
                      now.description == last.description && !t.asked;
    bool status_alone = status_line_worth_writing(now, now.status_line != last.status_line);
    if (same_place && !status_alone) {
        t.last_location_block.status_line = now.status_line;
        return;
    }
    // A redraw that drew no line at all has nothing to set off.
    bool drew_nothing = now.status.empty() && now.status_line.empty() && now.description.empty();
    if (!t.location_written && drew_nothing) return;
    write_bottom();
    if (same_place) {
        t.text_kind = t.status_heard ? TEXT_PLACE_STATUS : TEXT_PLACE_STATUS_QUIET;
        write_line(now.status_line.data(), int(now.status_line.size()));
    } else {
        t.text_kind = TEXT_PLACE_BEGIN;
        write_line("", 0);
        t.text_kind = TEXT_PLACE_NAME;
        write_lines(now.status);
        t.text_kind = TEXT_PLACE_STATUS;
        if (!now.status_line.empty()) write_line(now.status_line.data(), int(now.status_line.size()));
        t.text_kind = TEXT_PLACE_DESCRIPTION;
        for (size_t i = 0; i < now.description.size(); ++i)
            write_line(now.description[i].data(), int(now.description[i].size()), now.continues[i]);
        platform_tell_text(TEXT_PLACE_END, "");
    }
    t.text_kind = TEXT_LINE;
    t.last_location_block = now;
    t.location_written = true;
}

void transcript_editing(int editing) {
    open_transcript.editing_command = editing != 0;
    platform_tell_text(TEXT_EDITING, editing ? "1" : "0");
}

// Waiting again on a line the player already answered (a key the question
// does not take) shows the line afresh below the answer.
std::string transcript_take_pending() {
    transcript_state& t = open_transcript;
    if (!t.file || t.bottom_status != BOTTOM_UNWRITTEN) return "";
    if (t.answered) {
        t.shown = 0;
        t.answered = false;
    }
    int n = bottom_without_cursor();
    std::string text;
    if (n > t.shown) {
        std::string cp437 = bottom().substr(size_t(t.shown), size_t(n - t.shown));
        text = utf8_from_cp437(cp437.c_str(), LAYOUT_KEPT);
        t.shown = n;
    }
    t.shown_text = bottom().substr(0, size_t(t.shown));
    t.on_terminal = true;
    return text;
}

void transcript_input_read() {
    if (open_transcript.on_terminal) open_transcript.answered = true;
}

static void add_utf8_line(std::string* out, const std::string& line) {
    std::string cp437 = line;
    while (!cp437.empty() && cp437.back() == ' ') cp437.pop_back();
    *out += utf8_from_cp437(cp437.c_str(), LAYOUT_KEPT);
    *out += '\n';
}

std::string transcript_location_text() {
    const transcript_state& t = open_transcript;
    std::string text;
    if (!t.file || !t.location_written) return text;
    const location_lines& block = t.last_location_block;
    for (const std::string& line : block.status) add_utf8_line(&text, line);
    if (!block.status_line.empty()) add_utf8_line(&text, block.status_line);
    for (const std::string& line : block.description) add_utf8_line(&text, line);
    return text;
}
