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

// ---------------------------------------------------------------- random numbers

// One small generator of our own, so a seed gives the same game everywhere.
void random_seed(uint32_t seed);
int random_next();  // 0..32767

// ---------------------------------------------------------------- conditions and actions

int test_condition_line(const statement_record& record, int verb, int noun1, int noun2, int noun3,
                        int mode);
int do_action_line(const statement_record& record);
void subst(int target, int replacement);
void moveall(int source, int destination);

// ---------------------------------------------------------------- rule interpreter

int run_events(int mode);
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
void write_i16(int value, FILE* file);
int16_t read_i16(FILE* file);

// ---------------------------------------------------------------- game loop

int play_games();
int start_game();
