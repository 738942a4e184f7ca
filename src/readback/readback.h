// The read-back layer: a loaded game written back as a source file, and
// walkthrough test files run against a game. Built on the database and the
// compiler; nothing here draws or plays.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "../database/database.h"

// ---------------------------------------------------------------- decompiler

// Writes the loaded game as source text: [System], the sections with texts in
// the order their texts lie in the string pool (so compiling the source lays
// the pool out again byte for byte), the word lists, then the rules. Needs
// the pool; leaves the database as it was. Returns the count of records that
// could not be written back exactly (each is marked by a comment).
int write_source(FILE* out, const char* origin);

// Writes GAME.adv (source_name) from the loaded game. An existing file is
// kept unless `overwrite`; the file appears only once it is complete.
// 0 written, 1 the file exists, -1 it could not be written.
int decompile_to_file(const char* source_name, const char* origin, bool overwrite);

// The source lines that give back `text` when read as the first line and the
// continuation lines of a record: breaks go where a join puts back what was
// there (a blank that joining restores, or right after a backslash), never
// before a character that would make the next line something else. The
// first line is `first_width` characters narrower.
std::vector<std::string> text_lines(const char* text, int first_width);

// One rule record written as a source line (without indentation). Sets
// *exact to whether compiling the line gives the record back. Uses the
// events table as scratch space: the caller has moved the tables aside.
std::string rule_line(const statement_record& record, char previous_kind, bool* exact);
