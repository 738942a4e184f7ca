// The transcript: what the player reads, as UTF-8 text, one drawn line per
// line. It is fed by the line drawing, so nothing reaches the screen without
// passing here.
//
// The conversation's bottom line is mirrored in `bottom`: prompts are redrawn
// there while a command is typed and answers are echoed onto it, so a line is
// only written once it can no longer change on screen (it scrolls up, the
// region is cleared, a location block follows, the program ends).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "screen.h"

static FILE* transcript_file = nullptr;
static bool to_standard_output = false;

constexpr int BOTTOM_MAX = 256;  // more than a line of the widest region holds
constexpr int CELL_WIDTH = 8;

enum bottom_state { BOTTOM_EMPTY, BOTTOM_UNWRITTEN, BOTTOM_WRITTEN };
static char bottom[BOTTOM_MAX];
static int bottom_length = 0;
static bottom_state bottom_status = BOTTOM_EMPTY;
static bool editing_command = false;

static bool collecting = false;
static std::vector<std::string> location_block;
static std::vector<std::string> last_location_block;

// Writes one line (trailing blanks dropped) and flushes it, so the file can be
// followed while the game runs.
static void write_line(const char* line, int length) {
    while (length > 0 && line[length - 1] == ' ') --length;
    std::string text(line, size_t(length));
    static char utf8[3 * WORK_BUFFER_SIZE + 1];  // a drawn line is never longer than the work buffer
    cp437_to_utf8(text.c_str(), utf8, int(sizeof utf8));
    std::fputs(utf8, transcript_file);
    std::fputc('\n', transcript_file);
    std::fflush(transcript_file);
}

static void write_bottom() {
    if (bottom_status != BOTTOM_UNWRITTEN) return;
    write_line(bottom, bottom_length);
    bottom_status = BOTTOM_WRITTEN;
}

static void forget_bottom() {
    write_bottom();
    bottom_length = 0;
    bottom_status = BOTTOM_EMPTY;
}

// Puts a line drawn on the bottom line into its mirror at the indent's
// column; a cleared line loses everything from that column on, as on screen.
static void draw_on_bottom(const char* line, int length, int flags, int indent) {
    int column = indent > 0 ? indent / CELL_WIDTH : 0;
    if (column > BOTTOM_MAX) column = BOTTOM_MAX;
    while (bottom_length < column) bottom[bottom_length++] = ' ';
    if (flags & DRAW_CLEAR_LINE) bottom_length = column;
    for (int i = 0; i < length && column + i < BOTTOM_MAX; ++i) bottom[column + i] = line[i];
    int end = column + length < BOTTOM_MAX ? column + length : BOTTOM_MAX;
    if (end > bottom_length) bottom_length = end;
    bottom_status = BOTTOM_UNWRITTEN;
}

static void reset_state() {
    bottom_length = 0;
    bottom_status = BOTTOM_EMPTY;
    editing_command = false;
    collecting = false;
    location_block.clear();
    last_location_block.clear();
}

int transcript_open(const char* path) {
    static bool registered = false;
    transcript_close();
    reset_state();
    if (!path) return -1;
    bool standard = path[0] == '-' && path[1] == 0;
    FILE* file = standard ? stdout : std::fopen(path, "w");
    if (!file) return -1;
    transcript_file = file;
    to_standard_output = standard;
    if (!registered) {
        std::atexit(transcript_close);
        registered = true;
    }
    return 0;
}

// The program may end while a command is being typed (the key script ran
// out): the line is then written as the prompt and what was typed so far.
void transcript_close() {
    if (!transcript_file) return;
    if (bottom_status == BOTTOM_UNWRITTEN && editing_command) {
        int n = bottom_length;
        while (n > 0 && bottom[n - 1] == ' ') --n;
        if (n > 0 && bottom[n - 1] == '_') bottom_length = n - 1;
    }
    write_bottom();
    std::fflush(transcript_file);
    if (!to_standard_output) std::fclose(transcript_file);
    transcript_file = nullptr;
}

void transcript_scroll(int region) {
    if (!transcript_file || region != REGION_CONVERSATION) return;
    write_bottom();  // the line moves up; its pixels stay at the bottom meanwhile
}

void transcript_clear(int region) {
    if (!transcript_file || region != REGION_CONVERSATION) return;
    forget_bottom();
}

void transcript_line(int region, const char* line, int length, int flags, int indent) {
    if (!transcript_file) return;
    if (collecting && (region == REGION_STATUS || region == REGION_DESCRIPTION)) {
        location_block.emplace_back(line, size_t(length));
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
    if (!transcript_file) return;
    forget_bottom();
    last_location_block.clear();
}

void transcript_begin_location() {
    if (!transcript_file) return;
    collecting = true;
    location_block.clear();
}

// The conversation line above is finished by the time the location is shown
// again, so it goes first and the reading order holds.
void transcript_end_location() {
    if (!transcript_file || !collecting) return;
    collecting = false;
    if (location_block == last_location_block) return;
    write_bottom();
    write_line("", 0);
    for (const std::string& line : location_block) write_line(line.data(), int(line.size()));
    last_location_block = location_block;
}

void transcript_editing(int editing) { editing_command = editing != 0; }
