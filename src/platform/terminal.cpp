// Terminal play: no window; what the player reads goes to standard output as
// it is written (the driver points the transcript there), and what the player
// types is read from standard input a line at a time, only when the program
// waits for it. Works the same in a terminal, over ssh, with a screen reader
// and in a pipe.
//
// A typed line becomes keys: all of it and Enter while a command line is
// read, only its first character while the program wants single keys (a
// question, a pause), so "y" answers a yes/no question without leaving an
// Enter behind for the next command. An empty line is Enter.
//
// Scripted lines (walkthrough tests) follow the same rules, with the lines
// handed over by a function instead of standard input and the clock left
// virtual, so a pause costs no time.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "internal.h"
#include "platform.h"

static bool terminal = false;
static bool reading_a_line = false;
static void (*before_input)() = nullptr;
static void (*after_input)() = nullptr;
static const char* (*line_source)() = nullptr;  // scripted lines; nullptr: standard input

int platform_set_terminal() {
    terminal = true;
    clock_use_real_time();  // pauses take their time, as in a window
    return 0;
}

int platform_set_line_source(const char* (*next_line)()) {
    terminal = true;
    line_source = next_line;
    return 0;
}

int platform_terminal() { return terminal ? 1 : 0; }

void key_expect_line(int line) { reading_a_line = line != 0; }

void platform_on_input(void (*before)(), void (*after)()) {
    before_input = before;
    after_input = after;
}

void platform_before_wait() {
    if (before_input) before_input();
}

// One line of standard input (or the next scripted line) without its line
// end; false at the end of the input (or a read error, which ends the input
// as well).
static bool read_input_line(std::string* line) {
    line->clear();
    std::fflush(stdout);
    if (line_source) {
        const char* next = line_source();
        if (next) *line = next;
        return next != nullptr;
    }
    for (;;) {
        int c = std::getchar();
        if (c == EOF) return !line->empty();
        if (c == '\n') return true;
        line->push_back(char(c));
    }
}

// Decodes one UTF-8 character at text[*at] (a stray byte stands for itself
// as Latin-1) and moves *at past it.
static uint32_t next_unicode(const std::string& text, size_t* at) {
    unsigned char c = static_cast<unsigned char>(text[(*at)++]);
    int extra = c >= 0xF0 && c < 0xF8 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (extra == 0) return c;
    uint32_t value = c & (0x3Fu >> extra);
    size_t start = *at;
    for (int i = 0; i < extra; ++i) {
        if (*at >= text.size() || (static_cast<unsigned char>(text[*at]) & 0xC0) != 0x80) {
            *at = start;
            return c;
        }
        value = value << 6 | (static_cast<unsigned char>(text[(*at)++]) & 0x3Fu);
    }
    return value;
}

// Queues the keys the typed line stands for: characters the screen font can
// show (others, and control characters, are dropped), then Enter when a
// whole line is read. A scripted line "{NAME}" is that one key.
static void queue_line(const std::string& line) {
    if (line_source && line.size() > 2 && line.front() == '{' && line.back() == '}') {
        int code = key_named(line.substr(1, line.size() - 2).c_str());
        if (code >= 0) {
            key_push(code);
            return;
        }
    }
    bool first_only = !reading_a_line;
    size_t at = 0;
    while (at < line.size()) {
        uint32_t unicode = next_unicode(line, &at);
        int code = unicode == '\r' || unicode == '\t' ? -1 : unicode_to_cp437(unicode);
        if (code < 32) continue;
        key_push(typed_character_key(code));
        if (first_only) return;
    }
    key_push(KEY_ENTER);
}

// Shows what waits to be read, reads the next line and queues its keys. At
// the end of the input the program ends at once with status 0: the player has
// gone, and nothing is lost that a question could save.
void terminal_wait_for_keys() {
    if (before_input) before_input();
    std::string line;
    if (!read_input_line(&line)) platform_exit(0);  // the exit hook ends the prompt's line
    // A terminal shows what was typed; a pipe does not, so the line is shown
    // here, and the output reads the same either way.
    if (line_source || !isatty(0)) {
        std::fputs(line.c_str(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    if (after_input) after_input();
    queue_line(line);
}
