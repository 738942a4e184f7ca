// The source compiler: the source file reader, the section parsers and the
// rule compiler. It fills the game database and reports numbered diagnostics
// on standard output; it never touches the screen.
#pragma once

#include <cstdio>

#include "../database/database.h"

constexpr int EVENTS_TABLE = 0;
constexpr int ACTIONS_TABLE = 1;

constexpr int MAX_INCLUDE_DEPTH = 32;

// ---------------------------------------------------------------- reader

// Reads an open source file to its end. 0 clean, 1 warnings only, -1 errors.
int read_source(FILE* file, const char* name);
// Opens and reads an included file: its result, or -3 when it cannot be opened.
int include_source(const char* name);
// Prints the two diagnostic lines for a nonzero code.
void report_diagnostic(const char* line, int code, int line_number, const char* file_name);

// ---------------------------------------------------------------- section parsers

// Each takes one processed line (modifiable) and returns 0, a warning n or an
// error -n. The settings parser also switches the reader's translation.
int parse_system_line(char* line, int* translation);
int parse_sysmsg_line(char* line);
int parse_direction_line(char* line);
int parse_show_line(char* line);
int parse_location_line(char* line);
int parse_object_line(char* line);
int parse_message_line(char* line);
int parse_vocabulary_line(char* line, int nouns);  // nouns: 0 verbs table, 1 nouns table
int parse_variables_line(char* line);
// Forgets the parsers' continuation state (current show, location, object).
void reset_section_parsers();

// ---------------------------------------------------------------- rule compiler

int compile_rule_line(const char* text, int table);
int append_block_record(char kind, int table);
int compile_statement(const char* text, char kind, int table);
