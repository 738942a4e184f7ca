// Undo and again: the player's own commands beside the game's vocabulary.
// Before every command the game loop keeps the whole run-time state and the
// command's text; undo puts the newest kept state back. The levels form a ring,
// so the oldest is given up when it is full.
#include <cstring>
#include <initializer_list>

#include "../screen/screen.h"
#include "engine.h"

namespace {

constexpr const char* MSG_UNDONE = "Undone: ";
constexpr const char* MSG_NOTHING_TO_UNDO = "Nothing to undo.";
constexpr const char* MSG_NOTHING_TO_REPEAT = "Nothing to repeat.";

struct undo_level {
    run_state state;
    char command[UNDO_COMMAND_SIZE] = {};
};

undo_level levels[UNDO_LEVELS];
int newest = 0;  // the ring slot the next level goes to
int kept = 0;    // levels that can be taken back

// A line of the player's own in the conversation. The text goes through the
// variable substitution of every text, so a "%" of the command is doubled.
void say(const char* lead, const char* command, const char* end) {
    char text[2 * UNDO_COMMAND_SIZE + 32];
    size_t at = 0;
    for (const char* part : {lead, command, end}) {
        for (const char* c = part; *c && at + 2 < sizeof text; ++c) {
            if (*c == '%') text[at++] = '%';
            text[at++] = *c;
        }
    }
    text[at] = 0;
    output_region = REGION_CONVERSATION;
    output_flags = DRAW_CONVERSATION;
    text_out(text);
}

// The word typed alone, blanks around it and case ignored.
bool line_is_word(const char* line, const char* word) {
    while (*line == ' ') ++line;
    size_t length = std::strlen(word);
    if (compare_nocase_n(line, word, int(length)) != 0) return false;
    for (line += length; *line; ++line)
        if (*line != ' ') return false;
    return true;
}

}  // namespace

void undo_clear() { kept = 0; }

void undo_remember(const char* command) {
    undo_level& level = levels[newest];
    take_run_state(&level.state);
    std::strncpy(level.command, command, UNDO_COMMAND_SIZE - 1);
    level.command[UNDO_COMMAND_SIZE - 1] = 0;
    newest = (newest + 1) % UNDO_LEVELS;
    if (kept < UNDO_LEVELS) ++kept;
}

// Puts the newest kept state back and says which command was taken back, or
// that there is none. Returns 1 when a state was put back.
int undo_take_back() {
    if (kept == 0) {
        say(MSG_NOTHING_TO_UNDO, "", "");
        return 0;
    }
    newest = (newest + UNDO_LEVELS - 1) % UNDO_LEVELS;
    --kept;
    undo_level& level = levels[newest];
    if (!put_run_state(level.state)) {  // cannot happen within one game
        undo_clear();
        say(MSG_NOTHING_TO_UNDO, "", "");
        return 0;
    }
    say(MSG_UNDONE, level.command, ".");
    return 1;
}

// The game's own verb of that word wins; only a word the vocabulary does not
// know is the player's command.
bool is_player_word(const char* line, const char* word) {
    return line_is_word(line, word) && find_verb_number(word) == 0;
}

void say_nothing_to_repeat() { say(MSG_NOTHING_TO_REPEAT, "", ""); }
