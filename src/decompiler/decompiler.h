// SPDX-License-Identifier: GPL-2.0-or-later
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
// the pool; leaves the database as it was. Returns the count of rule records
// and texts that could not be written back exactly (each is marked by a
// comment); *report, when given, tells them apart and names the texts.
struct decompile_report {
    int inexact_records = 0;
    std::vector<std::string> inexact_texts;  // "the name of object 3", in source order
};
int write_source(FILE* out, const char* origin, decompile_report* report = nullptr);

// The texts of the loaded game that write_source cannot write exactly,
// named as its report names them.
std::vector<std::string> inexact_texts();

// Writes GAME.adv (source_name) from the loaded game. An existing file is
// kept unless `overwrite`; the file appears only once it is complete.
// 0 written (*report, when given, says what was not written exactly), 1 the
// file exists, -1 it could not be written.
int decompile_to_file(const char* source_name, const char* origin, bool overwrite,
                      decompile_report* report = nullptr);

// How one text is to be written: its first piece goes on a definition line
// (after what comes before it there, and before what follows it) or starts
// a text line; the lines after it are joined back on to it.
struct text_layout {
    std::size_t first_room = 510;  // the most bytes the first piece may take
    std::size_t first_aim = 76;    // the width the first piece aims at, when wrapped
    bool wrap = false;             // lines aim at 76 characters; else only a line too long breaks
    bool in_field = false;         // the first piece is a field: it ends before the text's first comma
    bool starts_line = false;      // the first piece begins a text line: it must read as text
};

// The lines of one text: every line fits the reader's line, holds no line
// end or "|", and no line after the first begins like a definition, a
// header, an include or a comment. Breaks go where a join puts back what
// was there (a blank that joining restores, or right after a backslash), and
// where there is no such place, the line ends in the byte 0xFF, which the
// join drops. `exact` is false when the text holds bytes no line can hold
// (line ends, "|", a text line that would begin as something else, or
// nothing at all): each is written as "?".
struct written_text {
    std::vector<std::string> lines;
    bool exact = true;
};
written_text text_pieces(const char* text, const text_layout& layout);

// The source lines that give back `text` when read as the first line and the
// continuation lines of a record, wrapped; the first line is `first_width`
// characters narrower.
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
rule_source_line rule_source_of(const rule_view& record, char chain_head);
