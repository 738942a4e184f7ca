// SPDX-License-Identifier: GPL-2.0-or-later
// The program driver: options, the game's file names and the run modes.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

constexpr int RUN_AUTOMATIC = 0;  // source file first, then the compiled game file
constexpr int RUN_COMPILE = 1;
constexpr int RUN_SOURCE_ONLY = 2;
constexpr int RUN_COMPILED_ONLY = 3;

// parse_option results.
constexpr int OPTION_GO_ON = 0;
constexpr int OPTION_STOP = -1;     // help or version shown: the program ends with status 0
constexpr int OPTION_REFUSED = -2;  // a --name=value option with a bad value: ends with status 2
constexpr int OPTION_UNKNOWN = -3;  // parse_extra_option: none of ours (parse_option names it and goes on)

// The exit status for a --name=value option that is malformed, or whose file
// cannot be used.
constexpr int EXIT_BAD_OPTION = 2;
// The exit status when no game could be read (missing, or a damaged compiled
// game file), or compile mode wrote no compiled game file.
constexpr int EXIT_FAILED = 1;

extern int run_mode;

// The whole program; returns what main returns.
int quv_main(int argc, char** argv);
// Applies one argument's options: 0 go on, -1 stop (help or version shown),
// -2 a malformed --name=value option (said on standard error).
int parse_option(const char* argument);
void print_help();
void print_version();
// The synopsis, the first line of what a run without a game prints.
constexpr const char* USAGE = "Usage: quv [options] [GAME]";
// The usage line and where to read on, on standard error.
void print_usage_hint();

// ---------------------------------------------------------------- the game's name

// The game's base name, from which its file names are made.
extern char game_name[256];

// The part of the program's path after its last "/", or else after its last
// backslash, or else all of it ("" for none).
const char* program_name(const char* path);
// Where a command-line game name ends: at the first "." of its last part, so
// that a dot in a folder ("../my.games/castle") is kept.
std::size_t game_name_length(const char* name);
// Copies the first `length` bytes of the name into game_name, which the
// saved games are then named after. False when that does not fit the
// buffer; game_name is then left alone.
bool take_game_name(const char* name, std::size_t length);

// ---------------------------------------------------------------- --name=value options

// Forgets every --name=value option seen so far.
void reset_extra_options();
// Takes one argument beginning with "--": OPTION_GO_ON when its value was
// noted, OPTION_UNKNOWN when it is not one of ours, OPTION_REFUSED with
// failure_reason() saying what is wrong (a bad value, or a value option
// given without its "=").
int parse_extra_option(const char* argument);
// Our long options' names, without their "=".
std::vector<std::string> extra_option_names();
// Acts on the noted options (opens the key script, the font, the transcript;
// sets the scale and the seed). 0, or -1 with failure_reason() saying which
// file was refused and why.
int apply_extra_options();
// One help line per option, in the style of the other option lines.
void print_extra_option_help();
// The file --open named, or null when it was not given (or given empty).
const char* file_to_open();
// The folder --export-web named, or null when it was not given.
const char* web_export_folder();
// The folder --index named, or null when it was not given.
const char* index_folder();
// The folder --export-studio named, or null when it was not given.
const char* studio_export_folder();

// What the run does besides playing or compiling, from the options.
constexpr int EXTRA_PLAY = 0;       // nothing: the run modes decide
constexpr int EXTRA_DECOMPILE = 1;  // write the source file from the compiled game file
constexpr int EXTRA_TEST = 2;       // run the walkthrough tests of --test
constexpr int EXTRA_CHECK = 3;      // report the game's problems instead of playing it
int extra_run();
struct walkthrough_file;
const walkthrough_file& walkthrough_tests();  // --test's file, once the options are applied
bool extra_force();  // --force: --decompile may replace an existing source file
bool extra_terminal();  // --terminal: the player types whole lines
bool extra_keep_going();  // --keep-going: a walkthrough test goes on after a failed check

// ---------------------------------------------------------------- window settings

// Takes the window's scale and full-screen state from the last run, unless
// the scale was given on the command line, and remembers the player's
// changes to them for the next.
void use_window_settings(bool scale_given);

// ---------------------------------------------------------------- --open=FILE

// The game a file names: its name without folder and without last extension.
std::string game_name_of_file(const std::string& file);
// The run mode for playing `file`, given the mode the options chose.
int run_mode_for_file(const std::string& file, int mode);
// Changes into the folder of `file`; 0, or -1 with failure_reason() saying why.
int enter_folder_of_file(const std::string& file);

// ---------------------------------------------------------------- --export-web=DIR

// Writes a folder that plays the loaded game from a static web server: the
// web player's files, the game as a compiled game file and its pictures.
// 0, or -1 with failure_reason() saying what could not be done.
int export_web(const std::string& folder);

// ---------------------------------------------------------------- --export-studio=DIR

// Writes a folder that serves the studio from a static web server: the web
// player's files and the studio's beside them; no game is read. 0, or -1 with
// failure_reason() saying what could not be done.
int export_studio(const std::string& folder);

// ---------------------------------------------------------------- pointing at the checker

// All of these say something only when standard error is a terminal,
// which pointing_at_checker() tells; otherwise a source is read without the
// checker.
struct check_problem;
bool pointing_at_checker();
// The game's name as the user gave it, for the --check command shown.
void set_name_to_check(const std::string& name);
// "quv --check NAME", the name quoted for a shell when it needs to be.
std::string check_command();
// On standard error, "FILE:LINE: sentence" for each of the problems that
// says a numbered diagnostic in words.
void tell_diagnostic_sentences(const std::vector<check_problem>& problems);
// On standard error, one line with how many problems --check finds in the
// source and the command that lists them; nothing for none.
void point_at_checker(size_t count, const std::string& source_name);
// The last line of a run that did not do what it was asked because of its
// source's errors (result -1) or, compiling, warnings (1):
// "quv: castle.adv has errors, so NOT_DONE".
void tell_not_done(const std::string& source_name, int result, const std::string& not_done);
