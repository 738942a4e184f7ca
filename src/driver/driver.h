// The program driver: options, the game's file names and the run modes.
#pragma once

constexpr int RUN_AUTOMATIC = 0;  // source file first, then the compiled game file
constexpr int RUN_COMPILE = 1;
constexpr int RUN_SOURCE_ONLY = 2;
constexpr int RUN_COMPILED_ONLY = 3;

extern int run_mode;

// The whole program; returns what main returns.
int quv_main(int argc, char** argv);
// Applies one argument's options: 0 go on, -1 stop (help or version shown).
int parse_option(const char* argument);
void print_help();
void print_version();
