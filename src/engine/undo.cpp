// SPDX-License-Identifier: GPL-2.0-or-later
// Undo and again: the player's own commands beside the game's vocabulary.
// Before every command the game loop keeps the whole run-time state and the
// command's text; undo puts the newest kept state back. The levels form a ring,
// so the oldest is given up when it is full.
//
// Only the newest kept state is held whole. Every older level holds the
// blocks of values in which its state differs from the next newer level's:
// a command changes a few values, so a level costs a few blocks rather than
// the whole state (44 KB for a game at the table limits).
#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "../screen/screen.h"
#include "engine.h"

namespace {

constexpr const char* MSG_UNDONE = "Undone: ";
constexpr const char* MSG_NOTHING_TO_UNDO = "Nothing to undo.";
constexpr const char* MSG_NOTHING_TO_REPEAT = "Nothing to repeat.";

constexpr size_t BLOCK_VALUES = 16;
constexpr int UNDO_COMMAND_SIZE = COMMAND_MAX + 1;  // a command and the NUL

// The blocks of one table in which an older state differs from a newer one:
// where each starts, and the older state's values, block after block (the
// table's last block may be short).
struct table_delta {
    std::vector<uint32_t> starts;
    std::vector<int16_t> values;
};

struct undo_level {
    // From the next newer level's state back to this one's; empty while this
    // level is the newest.
    table_delta objects, variables, locations;
    int16_t player_location = 0;
    int16_t carried_count = 0;
    char command[UNDO_COMMAND_SIZE] = {};
};

undo_level levels[UNDO_LEVELS];
int newest = 0;  // the ring slot the next level goes to
int kept = 0;    // levels that can be taken back
run_state newest_state;  // the state of the newest kept level
run_state taken;         // the state being taken, kept for its buffers

int slot_before(int slot) { return (slot + UNDO_LEVELS - 1) % UNDO_LEVELS; }

table_delta delta_between(const std::vector<int16_t>& older, const std::vector<int16_t>& newer) {
    table_delta d;
    for (size_t at = 0; at < older.size(); at += BLOCK_VALUES) {
        size_t n = std::min(BLOCK_VALUES, older.size() - at);
        if (std::memcmp(older.data() + at, newer.data() + at, n * sizeof(int16_t)) == 0) continue;
        d.starts.push_back(uint32_t(at));
        d.values.insert(d.values.end(), older.begin() + long(at), older.begin() + long(at + n));
    }
    return d;
}

void apply_delta(const table_delta& d, std::vector<int16_t>& values) {
    const int16_t* from = d.values.data();
    for (uint32_t at : d.starts) {
        size_t n = std::min(BLOCK_VALUES, values.size() - at);
        std::copy(from, from + n, values.begin() + long(at));
        from += n;
    }
}

bool same_shape(const run_state& a, const run_state& b) {
    return a.objects.size() == b.objects.size() && a.variables.size() == b.variables.size() &&
           a.locations.size() == b.locations.size();
}

// `level` holds `older`, given that the next newer level holds `newer`.
void keep_as_delta(undo_level& level, const run_state& older, const run_state& newer) {
    level.objects = delta_between(older.objects, newer.objects);
    level.variables = delta_between(older.variables, newer.variables);
    level.locations = delta_between(older.locations, newer.locations);
    level.player_location = older.player_location;
    level.carried_count = older.carried_count;
}

// The newest state becomes that of `level`, the level before it, which is
// the newest from now on.
void step_back_to(undo_level& level) {
    apply_delta(level.objects, newest_state.objects);
    apply_delta(level.variables, newest_state.variables);
    apply_delta(level.locations, newest_state.locations);
    newest_state.player_location = level.player_location;
    newest_state.carried_count = level.carried_count;
    level.objects = level.variables = level.locations = table_delta{};
}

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

void undo_clear() {
    kept = 0;
    for (undo_level& level : levels) level.objects = level.variables = level.locations = table_delta{};
}

void undo_remember(const char* command) {
    take_run_state(&taken);
    if (kept > 0) {
        if (same_shape(newest_state, taken)) keep_as_delta(levels[slot_before(newest)], newest_state, taken);
        else undo_clear();  // cannot happen within one game
    }
    std::swap(newest_state, taken);
    undo_level& level = levels[newest];
    level.objects = level.variables = level.locations = table_delta{};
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
    newest = slot_before(newest);
    --kept;
    const undo_level& level = levels[newest];
    if (!put_run_state(newest_state)) {  // cannot happen within one game
        undo_clear();
        say(MSG_NOTHING_TO_UNDO, "", "");
        return 0;
    }
    if (kept > 0) step_back_to(levels[slot_before(newest)]);
    say(MSG_UNDONE, level.command, ".");
    return 1;
}

// The game's own verb of that word wins; only a word the vocabulary does not
// know is the player's command.
bool is_player_word(const char* line, const char* word) {
    return line_is_word(line, word) && find_verb_number(word) == 0;
}

void say_nothing_to_repeat() { say(MSG_NOTHING_TO_REPEAT, "", ""); }
