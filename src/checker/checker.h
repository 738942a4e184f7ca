// SPDX-License-Identifier: GPL-2.0-or-later
// quv --check: reads a game's source (or its compiled game file) and reports
// every problem it can find, one line each, in the form editors understand:
//   castle.adv:14: warning: unknown action "mesage" (did you mean "message"?)
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// Reads the source file (printing the compiler's numbered diagnostics as
// usual), or the compiled game file when there is no source or
// `compiled_only` is set, and prints the findings on standard output.
// Returns 0 when nothing was reported, 1 otherwise (also when no game could
// be read: then the reason is printed on standard error).
int check_game(const std::string& source_name, const std::string& compiled_name, bool compiled_only);

// One problem as check_game prints it: "file:line: severity: text".
struct check_problem {
    std::string file;
    int line;  // 0: about the game as a whole
    std::string severity;
    std::string text;
};

constexpr int CHECK_NO_GAME = -2;  // no game could be read; the reason is on standard error

// Reads and checks the game as check_game does (the compiler's numbered
// diagnostics are printed as usual) and gives the problems back, in the
// order check_game prints them, instead of printing them. The game stays
// loaded; *game_file is the file that was read. Returns the reader's result
// (0, 1 for warnings, -1 for errors; 0 for a compiled game file) or
// CHECK_NO_GAME.
int check_findings(const std::string& source_name, const std::string& compiled_name, bool compiled_only,
                   std::vector<check_problem>* problems, std::string* game_file);

// For a run that plays, compiles or exports a source: reads the open source
// file as read_source does (its numbered diagnostics printed as usual), then
// runs every check of check_game on it and gives back what check_game would
// print for it. The game stays loaded. Returns the reader's result (0, 1 for
// warnings, -1 for errors).
int read_checked_source(FILE* file, const std::string& source_name, std::vector<check_problem>* problems);

// Whether `problem` is the checker's sentence for one of the reader's
// numbered diagnostics; *sentence is then that sentence without the
// diagnostic's number (which the numbered lines already give).
bool explains_diagnostic(const check_problem& problem, std::string* sentence);

// Where a game read from source defined its parts, for tools that point
// into it (the index): the file as the reader named it and the line; line 0
// where no line is known.
struct source_place {
    std::string file;
    int line = 0;
};
struct source_places {
    std::vector<source_place> locations, objects, messages, shows;  // by number
    std::vector<source_place> sysmsgs;                              // by slot
    std::vector<source_place> verbs, nouns, variables;              // by table entry
    std::vector<source_place> rules[2];                             // by record: the events, the actions
};

// check_findings, and for a source also where each part was defined
// (*places is left empty for a compiled game file).
int check_findings_and_places(const std::string& source_name, const std::string& compiled_name,
                              bool compiled_only, std::vector<check_problem>* problems, std::string* game_file,
                              source_places* places);
