// SPDX-License-Identifier: GPL-2.0-or-later
// What the source reader and the rule compiler can tell a tool that watches
// them read: every line with its file, number, section and verdict, and the
// part each word of a rule line played. Nothing is recorded while no one
// watches, so reading a source costs the same as without these.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "../database/language_surface.h"
#include "../database/rule_language.h"

struct byte_translation {
    unsigned char from;
    unsigned char to;
};

// "CharSet=w": Windows-1252 letters to their places in the DOS code page.
constexpr byte_translation CHARSET_TRANSLATION[] = {
    {0xE0, 0x85}, {0xE8, 0x8A}, {0xEC, 0x8D}, {0xF2, 0x95}, {0xF9, 0x97},
    {0xE9, 0x82}, {0xE7, 0x87}, {0xB0, 0xF8}, {0xA7, 0xF5}, {0xA3, 0x9C},
};

// What a line was to the reader.
enum source_line_kind : uint8_t {
    LINE_PARSED,   // handed to its section's parser (or refused before any header)
    LINE_HEADER,   // opened a section
    LINE_BAD_HEADER,  // began with "[" but names no section
    LINE_INCLUDE,  // "@file": code is the included file's result
};

struct source_line {
    const char* file;   // the name diagnostics give the file
    int number;         // the reader's line counter (a cut line counts twice)
    source_line_kind kind;
    source_section section;  // the section the line belongs to (or opened)
    const char* text;        // the line as the parser got it
    const char* written;     // under "CharSet=u" the line before it became font bytes, else null
    int code;                // the diagnostic code: 0 accepted, n warning, -n error
    bool cut;                // the physical line went on past the reader's limit
};

// Called for every line that is not blank, a comment or a decoding marker,
// after it was handled. Null: no one watches.
using source_line_watcher = void (*)(const source_line& line);
extern source_line_watcher watch_source_line;

// ---------------------------------------------------------------- rule words

// What one word of a rule line became.
enum rule_word_role : uint8_t {
    WORD_NOT,        // "not"
    WORD_KEYWORD,    // the keyword of an opcode slot
    WORD_ARGUMENT,   // the first or second argument of the slot before it
    WORD_VARIABLE_TEST,  // a variable's name alone: "> variable 0"
    WORD_IGNORED,    // nothing: not a keyword, not a variable, not an argument
    WORD_DROPPED,    // a keyword past the sixteenth slot, with its arguments
};

// How an argument word was read.
enum rule_word_value : uint8_t {
    VALUE_NONE,
    VALUE_NUMBER,    // a number (0 included)
    VALUE_VARIABLE,  // a variable's name
    VALUE_VERB,      // a verb word
    VALUE_NOUN,      // a noun word
};

struct rule_word {
    std::string text;
    rule_word_role role = WORD_IGNORED;
    rule_word_value value = VALUE_NONE;
    int slot = -1;      // the slot the word belongs to (the one before it for an ignored word)
    int argument = 0;   // 1 or 2: the argument it is (or was tried as); 0 none
    const rule_keyword* keyword = nullptr;  // the slot's keyword
};

struct rule_line_trace {
    char kind = KIND_ACTION;  // the kind of the line compiled last
    std::vector<rule_word> words;  // empty for block lines
};

// While not null, each rule line compiled records its kind and words here.
extern rule_line_trace* trace_rule_line;
