// SPDX-License-Identifier: GPL-2.0-or-later
// Terminal play: no window; what the player reads goes to standard output as
// it is written (the driver points the transcript there), and what the player
// types is read from standard input a line at a time, only when the program
// waits for it. Works the same in a terminal, over ssh, with a screen reader
// and in a pipe. In a terminal the line is edited with the line editor module
// (arrows, Home, End, Delete, and the game's command history on Up and Down);
// through a pipe it is read plainly.
//
// A line is handed to the command line whole, as the keys that type it and
// Enter, so the command line takes it as it takes typing in the window: a
// line too long for it loses its end. A question or a pause takes only the
// line's first character, so "y" answers a yes/no question without leaving an
// Enter behind for the next command; an empty line is Enter.
//
// Scripted lines (walkthrough tests) follow the same rules, with the lines
// handed over by a function instead of standard input and the clock left
// virtual, so a pause costs no time.
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../database/code_page.h"
#include "internal.h"
#include "platform.h"

namespace {

struct terminal_state {
    const char* (*line_source)() = nullptr;  // scripted lines; nullptr: standard input
    input_hooks hooks;
    bool editor_tried = false;
    const quv_line_editor_api* editor = nullptr;  // in a terminal, once loaded
};

terminal_state terminal;

// Between the lines the player types, the terminal neither echoes keys nor
// gathers them into lines itself: a key typed while the game is busy waits,
// unseen, for the line editor, which shows it after the prompt. Echoed by the
// terminal it would appear amid the game's text and again after the prompt,
// and a Ctrl+D would be the terminal's own end of a line, never reaching the
// editor. Ctrl+C still interrupts. The terminal is put back as it was when
// the program ends.
struct held_terminal {
    volatile sig_atomic_t held = 0;
    termios before{};
};

held_terminal held;

void release_terminal() {
    if (held.held) tcsetattr(STDIN_FILENO, TCSANOW, &held.before);
}

void hold_terminal() {
    if (!held.held) {
        if (tcgetattr(STDIN_FILENO, &held.before) != 0) return;
        held.held = 1;
        std::atexit(release_terminal);
    }
    termios quiet = held.before;
    quiet.c_lflag &= ~tcflag_t(ICANON | ECHO);
    quiet.c_cc[VMIN] = 1;
    quiet.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
}

// Ctrl+C: noted here, acted on where the program reads or pauses, so that
// the end goes through platform_exit (the transcript closed, the terminal put
// back as it was). A second one ends the program at once, the terminal put
// back first.
volatile sig_atomic_t interrupted = 0;

void on_interrupt(int) {
    if (interrupted) {
        release_terminal();
        signal(SIGINT, SIG_DFL);
        raise(SIGINT);
    }
    interrupted = 1;
}

// Without SA_RESTART, so that a read waiting for the player returns at once.
void catch_interrupts() {
    struct sigaction action = {};
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
}

void end_if_interrupted() {
    if (interrupted) platform_exit(EXIT_INTERRUPTED);
}

std::string pending_text() { return terminal.hooks.pending ? terminal.hooks.pending() : std::string(); }

void show_pending() {
    std::string text = pending_text();
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
}

bool in_a_terminal() { return !terminal.line_source && isatty(STDIN_FILENO); }

// The line editor, when standard input is a terminal and the module loads;
// without it the terminal's own line editing serves.
const quv_line_editor_api* editor() {
    if (!terminal.editor_tried) {
        terminal.editor_tried = true;
        terminal.editor = line_editor_module();
        if (!terminal.editor) std::fprintf(stderr, "quv: no line editing: %s\n", failure_reason());
    }
    return terminal.editor;
}

// A plain line of standard input; false at its end (or a read error, which
// ends the input as well).
bool read_plain_line(std::string* line) {
    show_pending();
    for (;;) {
        int c = std::getchar();
        end_if_interrupted();
        if (c == EOF) return !line->empty();
        if (c == '\n') return true;
        line->push_back(char(c));
    }
}

// An edited line; the pending text is the editor's prompt, so that it is
// redrawn with the line as the player edits it. The history goes as UTF-8.
bool read_edited_line(const quv_line_editor_api* api, const std::vector<std::string>& history,
                      std::string* line) {
    std::vector<std::string> utf8;
    for (const std::string& entry : history)
        if (!entry.empty()) utf8.push_back(utf8_from_cp437(entry.c_str(), LAYOUT_KEPT));
    std::vector<const char*> entries;
    for (const std::string& entry : utf8) entries.push_back(entry.c_str());
    std::string prompt = pending_text();
    std::fflush(stdout);
    const char* read = api->read_line(prompt.c_str(), entries.data(), int(entries.size()));
    hold_terminal();
    end_if_interrupted();
    if (read) *line = read;
    return read != nullptr;
}

// One line (without its line end) from the scripted lines, the line editor
// or plain standard input; false at the end of the input.
bool read_input_line(const std::vector<std::string>& history, std::string* line) {
    line->clear();
    if (terminal.line_source) {
        show_pending();
        const char* next = terminal.line_source();
        if (next) *line = next;
        return next != nullptr;
    }
    const quv_line_editor_api* api = in_a_terminal() ? editor() : nullptr;
    return api ? read_edited_line(api, history, line) : read_plain_line(line);
}

// Reads the next line, showing what waits to be read first. At the end of the
// input the program ends at once with status 0: the player has gone, and
// nothing is lost that a question could save.
std::string next_line(const std::vector<std::string>& history) {
    std::string line;
    if (!read_input_line(history, &line)) platform_exit(0);  // the exit hook ends the prompt's line
    // A terminal shows what was typed; a pipe does not, so the line is shown
    // here, and the output reads the same either way.
    if (terminal.line_source || !isatty(STDIN_FILENO)) {
        for (char c : line)
            if (static_cast<unsigned char>(c) >= 32 && c != 127) std::fputc(c, stdout);  // no control codes
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    if (terminal.hooks.after) terminal.hooks.after();
    return line;
}

// Decodes one UTF-8 character at text[*at] (a byte that is no UTF-8 stands
// for itself as Latin-1) and moves *at past it.
uint32_t next_unicode(const std::string& text, size_t* at) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data()) + *at;
    uint32_t value = 0;
    int length = utf8_sequence(p, text.size() - *at, &value);
    *at += size_t(length > 0 ? length : 1);
    return length > 0 ? value : *p;
}

// The keys of the characters the screen font can show; control characters
// and characters it lacks type nothing.
std::vector<int> typed_keys(const std::string& line) {
    std::vector<int> keys;
    size_t at = 0;
    while (at < line.size()) {
        uint32_t unicode = next_unicode(line, &at);
        int code = unicode == '\r' || unicode == '\t' ? -1 : cp437_of_unicode(unicode);
        if (code >= 32) keys.push_back(typed_character_key(code));
    }
    return keys;
}

// A scripted line "{NAME}" presses that one key; -1 for any other line.
int named_key(const std::string& line) {
    if (!terminal.line_source || line.size() <= 2 || line.front() != '{' || line.back() != '}') return -1;
    return key_named(line.substr(1, line.size() - 2).c_str());
}

// The word a player types for Escape, which a terminal's line editing keeps
// for itself.
constexpr const char* ESCAPE_WORD = "cancel";

// Whether a line answers a one-key wait with Escape: Escape alone (through a
// pipe), or the word, case and surrounding blanks ignored.
bool is_escape_line(const std::string& line) {
    size_t first = line.find_first_not_of(" \t\r");
    size_t last = line.find_last_not_of(" \t\r");
    if (first == std::string::npos) return false;
    std::string word = line.substr(first, last - first + 1);
    if (word == "\x1B") return true;
    std::string lower;
    for (char c : word) lower += c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    return lower == ESCAPE_WORD;
}

// ---------------------------------------------------------------- the table

// A one-key wait (a question, a pause) takes the line's first character.
void wait_for_line_keys() {
    std::string line = next_line({});
    int named = named_key(line);
    std::vector<int> keys = typed_keys(line);
    if (named >= 0) key_push(named);
    else if (is_escape_line(line)) key_push(KEY_ESCAPE);
    else key_push(keys.empty() ? KEY_ENTER : keys.front());
}

void look_at_nothing() {}

void read_command_line(const std::vector<std::string>& history, std::vector<int>* keys) {
    std::string line = next_line(history);
    int named = named_key(line);
    if (named >= 0) {
        keys->assign(1, named);
        return;
    }
    *keys = typed_keys(line);
    keys->push_back(KEY_ENTER);
}

// What was written shows during the pause; Ctrl+C cuts it short.
void idle_in_terminal(int ms) {
    show_pending();
    constexpr int STEP_MS = 100;
    while (ms > 0 && !interrupted) {
        int step = ms < STEP_MS ? ms : STEP_MS;
        clock_pass(step);
        ms -= step;
    }
    end_if_interrupted();
}

// Terminal play keeps everything in the terminal.
bool no_message_box(const char*, const char*) { return false; }
void framebuffer_only(bool) {}
void no_title(const char*) {}

// The whole line is the answer, and the next one is the game's; the end of
// the input leaves it to the game's first wait to end the program.
void acknowledge_with_a_line() {
    std::string line;
    read_input_line({}, &line);
}

const front_end terminal_front_end = {
    wait_for_line_keys, look_at_nothing, read_command_line, idle_in_terminal, no_message_box,
    framebuffer_only, no_title, acknowledge_with_a_line,
};

const front_end scripted_lines_front_end = {
    wait_for_line_keys, look_at_nothing, read_command_line, clock_pass, no_message_box,
    framebuffer_only, no_title, acknowledge_with_a_line,
};

}  // namespace

int platform_set_terminal(const input_hooks& hooks) {
    terminal = terminal_state{};
    terminal.hooks = hooks;
    clock_use_real_time();  // pauses take their time, as in a window
    catch_interrupts();
    if (in_a_terminal() && editor()) hold_terminal();
    use_front_end(terminal_front_end);
    return 0;
}

int platform_set_line_source(const char* (*next)(), const input_hooks& hooks) {
    terminal = terminal_state{};
    terminal.line_source = next;
    terminal.hooks = hooks;
    use_front_end(scripted_lines_front_end);
    return 0;
}
