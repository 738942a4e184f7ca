// The decompiler: a loaded game written back as a source file, and its
// rules as source lines. Built on the database and the compiler; nothing
// here draws or plays.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "../compiler/compiler.h"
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

// ------------------------------------------------------------- rule printer
//
// The rule tables of the loaded game as source lines, for the decompiler and
// for anything else that shows rules to an author. Each line is written in
// the most readable form that compiles back to the very same record: names
// for variables, verbs and nouns, arguments left out where the compiler
// fills them in. Both functions leave the database as they found it.

// One record of a rule table as its source line.
struct rule_source_line {
    std::string text;  // the line without indentation ("if verb get noun lamp")
    int depth = 0;     // blocks open around it: indent by two blanks each
    bool exact = false;  // false: no line compiles to this record; `text`
                         // is the nearest reading (empty when there is none)
};

// Every record of db.events (EVENTS_TABLE) or db.actions (ACTIONS_TABLE), in
// table order: element i is record i.
std::vector<rule_source_line> rule_source(int table);

// One record on its own; `chain_head` is the kind of the if or while line
// whose chain it belongs to (a while's action lines read "do"), 0 for none.
rule_source_line rule_source_of(const statement_record& record, char chain_head);
