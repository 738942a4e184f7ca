// The game engine: the rule interpreter, conditions and actions, the command
// parser and built-in verbs, saved games and the game loop.
#pragma once

#include <cstdint>
#include <cstdio>

#include "../database/database.h"

// Set by the driver before play.
extern int16_t debug_mode;  // 1: typed lines are offered to debug_command first
extern char game_name[256]; // the game's base name; saved games are named after it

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
void random_seed(uint32_t seed);
int random_next();  // 0..32767

// ---------------------------------------------------------------- conditions and actions

// Modes of a condition line: the begin pass of the events, and a continue
// result earlier in the actions pass (0 otherwise).
constexpr int MODE_BEGIN = 1;
constexpr int MODE_CONTINUED = 2;

// 1 every slot holds, 0 some slot fails, -1 some slot fails although a verb
// test and a noun test of the line both held (before negation).
int test_condition_line(const statement_record& record, int verb, int noun1, int noun2, int noun3,
                        int mode);
// Performs all 16 slots; returns the last result opcode's RESULT_*, else 0.
int do_action_line(const statement_record& record);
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

// ---------------------------------------------------------------- rule interpreter

// Jumps back to while lines allowed in one pass; a pass that reaches it is
// stuck in a loop that can no longer end and stops as if halted.
constexpr long LOOP_JUMP_LIMIT = 1000000;
// Records handled in one pass. Without loops a pass handles each record at
// most once; a loop whose body is long could still run for hours before
// reaching the jump limit, so a pass that handles this many stops as if
// halted too.
constexpr long PASS_STEP_LIMIT = 20000000;

// The begin pass (mode 1) or a turn pass (mode 0) over the events table:
// 1 or 0, the truth value at the end, or -1 when an action line quit.
int run_events(int mode);
// The actions table against one command, then the built-in verbs when no rule
// ended the pass: -1 quit, 0 handled or not understood, 1 or 2 from a
// built-in verb.
int run_actions(int verb, int noun1, int noun2, int noun3);

// ---------------------------------------------------------------- command parser and verbs

struct parsed_command {
    int verb = 0;
    int noun1 = 0;
    int noun2 = 0;
    int noun3 = 0;
};
int parse_command(const char* line, parsed_command* out);  // returns the count of words recognised
int run_builtin_verb(int verb, int noun1);

// ---------------------------------------------------------------- saved games

int save_game();
int restore_game();
int confirm_quit();
void write_i16(int value, FILE* file);  // the low 16 bits, little-endian
int16_t read_i16(FILE* file);           // 0 past the end of the file

// ---------------------------------------------------------------- game loop

int play_games();
int start_game();
void reset_run_state();  // the part of start_game that runs no rules
