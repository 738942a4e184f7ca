// SPDX-License-Identifier: GPL-2.0-or-later
// Walkthrough tests: files of tests written in the game's own terms, each
// played from a fresh game on the headless player, with what the player
// reads after every command checked against the lines that follow it.
//
//   * the lamp lights the cellar      a test: a fresh game in a folder of its own
//   seed 1                            the random numbers (before the first command)
//   > get lamp                        a typed line: a command, or "> y" for a question
//   > {Esc}                           one key by its name, as in key scripts
//   OK.                               must be read after it
//   !It is too dark                   must not be read after it
//   /You can see: .*brass lamp/       an extended regular expression that must match
//   [Cellar]                          the name of the player's location
//   {game over}                       the game has ended
//
// "!" turns any check round; "#" starts a comment line; a "\" in front of a
// line's text keeps it a plain text ("\[not a place]"). Checks before a
// test's first command look at what the game shows before it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum check_kind { CHECK_TEXT, CHECK_PATTERN, CHECK_LOCATION, CHECK_GAME_OVER };

struct walkthrough_check {
    check_kind kind = CHECK_TEXT;
    bool negated = false;
    std::string text;  // the text, the pattern or the location's name
    int line = 0;      // in the test file
};

// One typed line and the checks of what follows it.
struct walkthrough_step {
    std::string input;
    int line = 0;
    std::vector<walkthrough_check> checks;
};

struct walkthrough_test {
    std::string title;
    int line = 0;
    std::optional<uint32_t> seed;      // none: the run's own seed
    std::vector<walkthrough_check> opening;  // checks of what shows before the first command
    std::vector<walkthrough_step> steps;
};

struct walkthrough_file {
    std::string name;  // as reports name it
    std::vector<walkthrough_test> tests;
};

// The longest typed line: what the command line takes.
constexpr size_t WALKTHROUGH_LINE_MAX = 127;

// Reads a test file's text; a line ends at LF, CR LF or a lone CR. 0, or -1
// with failure_reason() saying "NAME:LINE: what is wrong" for the first line
// that is, or that the file holds no test.
int parse_walkthrough(const std::string& text, walkthrough_file* out);

// Reads and parses the file at `path`, an ordinary file of at most 16 MB.
// 0, or -1 with failure_reason() saying why.
int read_walkthrough(const char* path, walkthrough_file* out);

// Plays every test of the file against the loaded game and prints, for each
// check that fails, "FILE:LINE:" with the test, the command, the check and
// what the game showed; then a summary line. `seed` seeds tests without a
// seed line of their own. A test stops at its first failed check, unless
// `keep_going`. Returns 0 when every test passed, 1 otherwise.
int run_walkthrough(const walkthrough_file& file, uint32_t seed, bool keep_going = false);
