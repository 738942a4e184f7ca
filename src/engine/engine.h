// SPDX-License-Identifier: GPL-2.0-or-later
// The game engine: the rule interpreter, conditions and actions, the command
// parser and built-in verbs, saved games and the game loop.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "../database/database.h"

// Set by the driver before play.
extern int16_t debug_mode;  // 1: typed lines are offered to debug_command first

// Where the game loop stands, for tools that play a game from outside (the
// walkthrough tests): what a wait for keys is a wait for.
enum loop_stage {
    STAGE_BEGIN,             // before the first game, and during the begin pass
    STAGE_RESTORE_QUESTION,  // the question whether to restore at the start of a game
    STAGE_TURNS,             // the turns of a game
    STAGE_OVER,              // the game has ended: the play-again question, and after it
};
loop_stage game_loop_stage();

// Action results.
constexpr int RESULT_DONE = 0;
constexpr int RESULT_HALT = 1;
constexpr int RESULT_CONTINUE = 2;
constexpr int RESULT_BREAK = 3;
constexpr int RESULT_QUIT = -1;

// What the built-in verbs answer besides RESULT_QUIT; run_actions passes it on.
constexpr int BUILTIN_UNKNOWN = 0;      // no built-in meaning
constexpr int BUILTIN_HANDLED = 1;
constexpr int BUILTIN_SKIP_EVENTS = 2;  // handled; the next turn pass of the events is skipped

// What run_events answers besides its truth value (1 or 0).
constexpr int EVENTS_QUIT = -1;  // an action line quit

// ---------------------------------------------------------------- random numbers

// One small generator of our own, so a seed gives the same game everywhere.
// The driver seeds it once (with the time, or --seed); after that only the
// `random` condition advances it.
void random_seed(uint32_t seed);
// Advances the generator (noting the change for the loop guard) and returns
// its next value, 0..32767.
int random_next();
// The generator's state as it stands, without advancing it.
uint32_t random_state();
// The generator's formula: the state after `state`, and the value 0..32767 a
// state gives.
uint32_t random_advance(uint32_t state);
int random_value(uint32_t state);

// ---------------------------------------------------------------- run-time state

// Every run-time value that play changes, as stored: each object's
// current_location, each variable's value, each location's ten current_exits
// then its light_override, the player's location and the carried count.
constexpr int LOCATION_STATE_VALUES = DIRECTION_COUNT + 1;  // ten exits, then the light
struct run_state {
    std::vector<int16_t> objects;
    std::vector<int16_t> variables;
    std::vector<int16_t> locations;  // LOCATION_STATE_VALUES per location
    int16_t player_location = 0;
    int16_t carried_count = 0;
};
// Copies the database's run-time values into *out; changes nothing.
void take_run_state(run_state* out);
// Puts a state taken earlier in this game back; false (and nothing changed)
// when its tables have other sizes.
bool put_run_state(const run_state& state);
// True when the database's run-time values equal `state`; changes nothing.
bool run_state_matches(const run_state& state);

// A fingerprint of the run-time state, the random generator and the count of
// answers the player has given to the rules' questions. The rule effects
// note every value they change, so it stays current during a pass at a
// constant cost per change; recompute_fingerprint builds it from scratch.
enum state_field { FIELD_OBJECT, FIELD_VARIABLE, FIELD_EXIT, FIELD_PLAYER, FIELD_CARRIED,
                   FIELD_RANDOM, FIELD_INPUT };
void note_state_change(state_field kind, int index, int old_value, int new_value);
void note_exit_change(int location, int direction, int old_value, int new_value);  // 1..10
void note_light_change(int location, int old_value, int new_value);
void note_input_taken();  // a question's answer came from the player
uint32_t input_taken();   // answers so far
void recompute_fingerprint();
uint64_t state_fingerprint();

// ---------------------------------------------------------------- conditions and actions

// Modes of a condition line: the begin pass of the events, and a continue
// result earlier in the actions pass (0 otherwise).
constexpr int MODE_BEGIN = 1;
constexpr int MODE_CONTINUED = 2;

// 1 every slot holds, 0 some slot fails, -1 some slot fails although a verb
// test and a noun test of the line both held (before negation).
int test_condition_line(const rule_view& record, int verb, int noun1, int noun2, int noun3,
                        int mode);
// Performs all 16 slots; returns the last result opcode's RESULT_*, else 0.
int do_action_line(const rule_view& record);
// Whether a (non-negated) condition code has a test, an action code an effect.
bool condition_has_test(int code);
bool action_has_effect(int code);
// Every effective exit leading to target (0: the player's location) now leads
// to replacement, whatever the two numbers are: only exits of the table are
// written.
void subst(int target, int replacement);
// Every object lying at source (0: the player's location) moves to destination.
void moveall(int source, int destination);

// Checked access for the numbers rule lines carry: numbers outside the tables
// read as nowhere / 0 and are never written.
bool rule_object_exists(int object);      // 0..highest_object
bool rule_location_exists(int location);  // 0..highest_location
int16_t rule_object_position(int object); // effective location; 0 for object 0 and outside 1..highest
int16_t rule_variable_value(int slot);    // 0 outside 0..variable_count - 1
void rule_set_variable(int slot, int value);     // wraps to 16 bits
void rule_move_object(int object, int position); // keeps carried_count
void rule_set_exit(int location, int direction, int value);  // nothing outside the tables
void rule_set_light(int location, int value);                // nothing outside the table
void rule_go(int location);                                  // nothing outside the table

// ---------------------------------------------------------------- rule interpreter

// A pass stops as if halted when it jumps back to a while line in a state it
// was in before at a jump back (the whole run-time state, the random
// generator, the answers taken and the pass's own block state): the
// interpreter being deterministic, it would repeat that round for ever.
// Brent's method finds such a cycle with one saved state; the fingerprint
// makes each check cost the same whatever the game's size.
constexpr int PASS_KEY_SIZE = 56;       // the pass's own state, packed
constexpr long GUARD_FIRST_JUMP = 1000;  // shorter loops are never checked
struct loop_guard {
    long jumps = 0;        // jumps back so far in this pass
    long power = 1;        // the saved point moves on after this many jumps
    long since_saved = 0;  // jumps since it was taken
    uint64_t saved_fingerprint = 0;
    uint32_t saved_random = 0;
    uint32_t saved_input = 0;
    int16_t saved_key[PASS_KEY_SIZE] = {};
    run_state saved_state;
};
// Called at every jump back with the pass's packed state; true when the pass
// can no longer end.
bool loop_repeats(loop_guard* guard, const int16_t (&pass_key)[PASS_KEY_SIZE]);

// The begin pass (mode MODE_BEGIN) or a turn pass (mode 0) over the events
// table: 1 or 0, the truth value at the end, or EVENTS_QUIT when an action
// line quit.
int run_events(int mode);
// The actions table against one command (numbers 0 when absent), then the
// built-in verbs when no rule ended the pass. Shows system message 1 or 8
// when the command came to nothing. Returns RESULT_QUIT, 0 when a rule ended
// the pass or nothing understood the command, or the built-in verb's
// BUILTIN_HANDLED or BUILTIN_SKIP_EVENTS.
int run_actions(int verb, int noun1, int noun2, int noun3);

// ---------------------------------------------------------------- command parser and verbs

struct parsed_command {
    int verb = 0;
    int noun1 = 0;
    int noun2 = 0;
    int noun3 = 0;
};
// Expects a typed line (NUL-terminated; it is read up to its first line end,
// and not changed). Fills *out with the first verb the verbs table knows and
// the nouns after it that the nouns table knows, 0 for what is missing, and
// returns how many words it recognised, 0..4.
int parse_command(const char* line, parsed_command* out);
// What a command means when no rule ended the actions pass: the verb and its
// first noun (0 when absent). Acts and shows its message, then returns
// BUILTIN_HANDLED, BUILTIN_SKIP_EVENTS (save, restore, a declined quit),
// RESULT_QUIT (quitting confirmed) or BUILTIN_UNKNOWN (nothing done or shown).
int run_builtin_verb(int verb, int noun1);

// ---------------------------------------------------------------- saved games

// The game saved games belong to: its name as the player gave it (a folder
// part included, no extension). Set by whoever plays the game; "" at start.
void set_saved_game_name(const std::string& game);
const std::string& saved_game_name();
// The file of save slot `slot` (1..9) for the game named `game`: beside the
// game, named after the first 8 characters of its own name, then ".sv" and
// the digit: "../games/castle" saves slot 3 as "../games/castle.sv3", and a
// name without a folder as today ("castle.sv3"). Two games in one folder
// whose own names share those 8 characters share their slots.
std::string saved_game_file(const std::string& game, int slot);
// Asks for a slot (system message 21) and replaces that slot's file whole
// with the run-time state. 0 saved; -1 cancelled with Escape, or the file
// could not be written (system message 29 shown, the earlier file kept).
int save_game();
// Asks for a slot (system message 22) and applies the saved game in it.
// 0 restored (carried_count counted afresh); -1 cancelled, or the file is
// missing, not a saved game, or damaged: a negative count, or shorter than
// its counts say (system message 29 shown); the run-time state is then
// exactly as it was. Bytes after the carried count are not read.
int restore_game();
// Asks whether to quit (system message 24) and then whether to save first
// (25). 1 when the player confirmed quitting, whatever became of the save;
// 0 when they did not.
int confirm_quit();

// ---------------------------------------------------------------- undo and again

// The player's own commands "undo" (also Ctrl+Z), "again" and "g", taken only
// when the game has no verb of that word.
constexpr int UNDO_LEVELS = 64;
void undo_clear();                        // a new game or a restore
void undo_remember(const char* command);  // before the command's actions
// Puts the state before the last command back and says so ("Undone: CMD."),
// or says "Nothing to undo.". Returns 1 when a state was put back.
int undo_take_back();
bool is_player_word(const char* line, const char* word);
void say_nothing_to_repeat();  // "Nothing to repeat."

// ---------------------------------------------------------------- game loop

// Expects a loaded game. Sets up the screen, plays games until the player
// declines another one (system message 26), then leaves the screen. Returns 0.
int play_games();
// Starts one game from the loaded values: reset_run_state, the begin pass of
// the events (a quit there is ignored) and the offer to restore (system
// message 23). Returns 0.
int start_game();
// Puts every run-time field back to its starting value (the player at
// StartLocation, objects at their initial places, variables 0, no exit or
// light overrides, carried_count counted); runs no rules and reads no file.
void reset_run_state();
