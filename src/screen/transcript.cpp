// The transcript: what the player reads, as UTF-8 text, one drawn line per
// line. It is fed by the line drawing, so nothing reaches the screen without
// passing here.
//
// The conversation's bottom line is mirrored in `bottom`: prompts are redrawn
// there while a command is typed and answers are echoed onto it, so a line is
// only written once it can no longer change on screen (it scrolls up, the
// region is cleared, a location block follows, the program ends).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../platform/text_observer.h"
#include "screen.h"

constexpr int BOTTOM_MAX = 256;  // more than a line of the widest region holds
constexpr int CELL_WIDTH = 8;

enum bottom_state { BOTTOM_EMPTY, BOTTOM_UNWRITTEN, BOTTOM_WRITTEN };

// One redraw of the status and description regions, as drawn.
struct location_lines {
    std::vector<std::string> status;       // the status region above the status line (the name)
    std::string status_line;               // the status region's bottom line
    std::vector<std::string> description;  // the description region
    bool operator==(const location_lines&) const = default;
};

// Everything the transcript keeps between calls; open_transcript is the one
// that is open (file is nullptr while none is).
struct transcript_state {
    FILE* file = nullptr;
    std::string name;  // for the report when writing fails
    bool to_standard_output = false;
    int write_error = 0;  // errno of the first write that failed; nothing is written after it

    // The mirror of the conversation's bottom line.
    char bottom[BOTTOM_MAX] = {};
    int bottom_length = 0;
    bottom_state bottom_status = BOTTOM_EMPTY;
    bool editing_command = false;  // the bottom line ends in the cursor mark
    // Terminal play: the bottom line is on the terminal already, up to `shown`
    // bytes, without its line end; `answered` once the player's typed line
    // (and its line end) followed it.
    bool on_terminal = false;
    int shown = 0;
    bool answered = false;

    // The lines of the redraw under way, and of the last block written: the
    // location's own texts (its name, description, objects and exits) apart
    // from the status line, which changes far more often.
    bool collecting = false;
    location_lines location_block;
    location_lines last_location_block;
    bool location_written = false;  // last_location_block holds a block

    int text_kind = TEXT_LINE;  // what the lines written now are, for a text listener
};

static transcript_state open_transcript;

// Writes `length` bytes as UTF-8, then a line end when asked, and flushes, so
// the file can be followed while the game runs. The first write that fails
// ends the writing; transcript_close reports it.
static void write_text(const char* text, int length, bool line_end) {
    transcript_state& t = open_transcript;
    if (t.write_error) return;
    std::string cp437(text, size_t(length > 0 ? length : 0));
    static char utf8[3 * WORK_BUFFER_SIZE + 1];  // a drawn line is never longer than the work buffer
    cp437_to_utf8(cp437.c_str(), utf8, int(sizeof utf8));
    if (line_end) platform_tell_text(t.text_kind, utf8);
    errno = 0;
    if (std::fputs(utf8, t.file) < 0 || (line_end && std::fputc('\n', t.file) == EOF) ||
        std::fflush(t.file) != 0)
        t.write_error = errno ? errno : EIO;
}

// Writes one line, trailing blanks dropped.
static void write_line(const char* line, int length) {
    while (length > 0 && line[length - 1] == ' ') --length;
    write_text(line, length, true);
}

// A bottom line shown on the terminal as a prompt is finished there by the
// player's typed line; one shown during a pause gets its rest and line end.
static void write_bottom() {
    transcript_state& t = open_transcript;
    if (t.bottom_status != BOTTOM_UNWRITTEN) return;
    if (!t.on_terminal) write_line(t.bottom, t.bottom_length);
    else if (!t.answered) write_line(t.bottom + t.shown, t.bottom_length - t.shown);
    t.on_terminal = false;
    t.shown = 0;
    t.answered = false;
    t.bottom_status = BOTTOM_WRITTEN;
    platform_tell_text(TEXT_PENDING, "");
}

// The bottom line's length without a trailing cursor mark (and the blanks
// before it) while a command is typed.
static int bottom_without_cursor() {
    const transcript_state& t = open_transcript;
    int n = t.bottom_length;
    if (!t.editing_command) return n;
    int end = n;
    while (end > 0 && t.bottom[end - 1] == ' ') --end;
    return end > 0 && t.bottom[end - 1] == CURSOR_MARK ? end - 1 : n;
}

static void forget_bottom() {
    write_bottom();
    open_transcript.bottom_length = 0;
    open_transcript.bottom_status = BOTTOM_EMPTY;
}

// Tells a text listener the bottom line as it stands.
static void tell_pending() {
    if (!platform_text_listened()) return;
    transcript_state& t = open_transcript;
    std::string cp437(t.bottom, size_t(bottom_without_cursor()));
    while (!cp437.empty() && cp437.back() == ' ') cp437.pop_back();
    static char utf8[3 * BOTTOM_MAX + 1];
    cp437_to_utf8(cp437.c_str(), utf8, int(sizeof utf8));
    platform_tell_text(TEXT_PENDING, utf8);
}

// Puts a line drawn on the bottom line into its mirror at the indent's
// column; a cleared line loses everything from that column on, as on screen.
static void draw_on_bottom(const char* line, int length, int flags, int indent) {
    transcript_state& t = open_transcript;
    int column = indent > 0 ? indent / CELL_WIDTH : 0;
    if (column > BOTTOM_MAX) column = BOTTOM_MAX;
    while (t.bottom_length < column) t.bottom[t.bottom_length++] = ' ';
    if (flags & DRAW_CLEAR_LINE) t.bottom_length = column;
    for (int i = 0; i < length && column + i < BOTTOM_MAX; ++i) t.bottom[column + i] = line[i];
    int end = column + length < BOTTOM_MAX ? column + length : BOTTOM_MAX;
    if (end > t.bottom_length) t.bottom_length = end;
    t.bottom_status = BOTTOM_UNWRITTEN;
    tell_pending();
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
    if (t.bottom_status == BOTTOM_UNWRITTEN) t.bottom_length = bottom_without_cursor();
    write_bottom();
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

void transcript_line(int region, const char* line, int length, int flags, int indent) {
    transcript_state& t = open_transcript;
    if (!t.file) return;
    if (t.collecting && (region == REGION_STATUS || region == REGION_DESCRIPTION)) {
        location_lines& block = t.location_block;
        if (region == REGION_DESCRIPTION) block.description.emplace_back(line, size_t(length));
        else if (flags & DRAW_BOTTOM_LINE) block.status_line.assign(line, size_t(length));
        else block.status.emplace_back(line, size_t(length));
        return;
    }
    if (region != REGION_CONVERSATION) return;
    if (flags & DRAW_BOTTOM_LINE)
        draw_on_bottom(line, length, flags, indent);
    else
        write_line(line, length);  // laid out from the top: it stays where it is
}

// A new game starts on a clean screen, so its first location is written even
// when it looks like the last one.
void transcript_forget_screen() {
    if (!open_transcript.file) return;
    forget_bottom();
    open_transcript.location_written = false;
}

void transcript_begin_location() {
    if (!open_transcript.file) return;
    open_transcript.collecting = true;
    open_transcript.location_block = location_lines{};
}

static void write_lines(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) write_line(line.data(), int(line.size()));
}

// The conversation line above is finished by the time the location is shown
// again, so it goes first and the reading order holds. A location whose own
// texts are unchanged is not written again; when only the status line changed
// (a score, a turn counter), that line alone is.
void transcript_end_location() {
    transcript_state& t = open_transcript;
    if (!t.file || !t.collecting) return;
    t.collecting = false;
    const location_lines& now = t.location_block;
    const location_lines& last = t.last_location_block;
    bool same_place = t.location_written && now.status == last.status &&
                      now.description == last.description;
    if (same_place && now.status_line == last.status_line) return;
    // A redraw that drew no line at all has nothing to set off.
    bool drew_nothing = now.status.empty() && now.status_line.empty() && now.description.empty();
    if (!t.location_written && drew_nothing) return;
    write_bottom();
    if (same_place) {
        t.text_kind = TEXT_PLACE_STATUS;
        write_line(now.status_line.data(), int(now.status_line.size()));
    } else {
        t.text_kind = TEXT_PLACE_BEGIN;
        write_line("", 0);
        t.text_kind = TEXT_PLACE_NAME;
        write_lines(now.status);
        t.text_kind = TEXT_PLACE_STATUS;
        if (!now.status_line.empty()) write_line(now.status_line.data(), int(now.status_line.size()));
        t.text_kind = TEXT_PLACE_DESCRIPTION;
        write_lines(now.description);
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
void transcript_show_pending() {
    transcript_state& t = open_transcript;
    if (!t.file || t.bottom_status != BOTTOM_UNWRITTEN) return;
    if (t.answered) {
        t.shown = 0;
        t.answered = false;
    }
    int n = bottom_without_cursor();
    if (n > t.shown) write_text(t.bottom + t.shown, n - t.shown, false);
    if (n > t.shown) t.shown = n;
    t.on_terminal = true;
}

void transcript_input_read() {
    if (open_transcript.on_terminal) open_transcript.answered = true;
}

static void add_utf8_line(std::string* out, const std::string& line) {
    std::string cp437 = line;
    while (!cp437.empty() && cp437.back() == ' ') cp437.pop_back();
    static char utf8[3 * WORK_BUFFER_SIZE + 1];
    cp437_to_utf8(cp437.c_str(), utf8, int(sizeof utf8));
    *out += utf8;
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
