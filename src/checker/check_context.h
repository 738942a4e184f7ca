// SPDX-License-Identifier: GPL-2.0-or-later
// What the checks share: the lines the reader handed out, where each record
// was defined, and the findings so far.
#pragma once

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "checker.h"
#include "compiler/source_lines.h"
#include "database/database.h"
#include "known_words.h"

constexpr int NO_LINE = -1;

struct checked_line {
    std::string file;
    int number = 0;
    source_line_kind kind = LINE_PARSED;
    source_section section = SECTION_NONE;
    std::string text;
    std::string written;  // under "CharSet=u", the line as written (UTF-8); else empty
    int code = 0;
    bool cut = false;
    uint32_t pool_before = 0;  // the texts this line stored lie in [pool_before, pool_after)
    uint32_t pool_after = 0;
};

// The line (an index into check_context::lines) that defined each record.
struct definition_lines {
    std::vector<int> locations, objects, messages, shows;  // by number
    int sysmsgs[SYSMSG_SLOTS];
    int directions[DIRECTION_COUNT + 1];
    std::vector<int> verbs, nouns, variables;  // by entry
    std::vector<int> rules[2];                 // by record: EVENTS_TABLE, ACTIONS_TABLE
    std::vector<rule_line_trace> traces[2];    // the words of each rule record's line
    // By row of SYSTEM_SETTINGS: the line that set the setting last (a
    // refused value sets nothing).
    int settings[std::size(SYSTEM_SETTINGS)];
    definition_lines();
};

struct finding {
    int line;  // NO_LINE: about the game as a whole
    const char* severity;
    std::string text;
};

struct check_context {
    bool from_source = false;
    std::string game_file;  // the file named by findings without a line
    std::vector<checked_line> lines;
    definition_lines defined;
    std::vector<finding> findings;
    known_words words;                     // taken in once the game is read
    std::vector<bool> variables_in_texts;  // by slot: named as %name% in some text (check_texts)
    // By line: read in the wrong section after a header that names none; the
    // header's finding says so once and their own findings are left out.
    std::vector<bool> folded;
};

// ---------------------------------------------------------------- findings

void report(check_context& c, int line, const char* severity, const std::string& text);
inline void warn(check_context& c, int line, const std::string& text) { report(c, line, "warning", text); }
// Every finding, in the order of the lines they are about (those about the
// whole game last), without those about folded lines.
std::vector<check_problem> ordered_findings(const check_context& c);
// Prints them, one line each. Returns how many there were.
int print_findings(const check_context& c);

// printf into a string.
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
// The word in double quotes.
std::string in_quotes(const std::string& word);
// ' (did you mean "x"?)' for the candidate closest to the word, when one is
// close enough; "" otherwise. Case is ignored.
std::string did_you_mean(const std::string& word, const std::vector<std::string>& candidates);

// ---------------------------------------------------------------- the game

// The line that stored the pool byte at `offset`, NO_LINE when none did.
int line_of_text(const check_context& c, uint32_t offset);
// The line that defined a record, NO_LINE when unknown.
int line_in(const std::vector<int>& lines, int n);
// The line that set the setting whose field this is, NO_LINE when none did.
int setting_line(const check_context& c, const void* field);
// The setting whose field this is.
const system_setting& setting_of_field(const void* field);

bool location_defined(int n);
bool object_defined(int n);
// "location 4 (Wine Cellar)", "object 2 (a lit lamp)".
std::string location_named(int n);
std::string object_named(int n);
std::vector<std::string> verb_words();
std::vector<std::string> noun_words();
std::vector<std::string> variable_names();

// ---------------------------------------------------------------- the checks

// Watches the reader fill the context while the source is read.
void start_watching(check_context& c);
void stop_watching();

void explain_diagnostics(check_context& c);
void check_rules(check_context& c);
void check_world(check_context& c);
void check_texts(check_context& c);
void check_pictures(check_context& c, const std::string& game_folder);
