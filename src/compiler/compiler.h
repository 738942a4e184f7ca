// SPDX-License-Identifier: GPL-2.0-or-later
// The source compiler: the source file reader, the section parsers and the
// rule compiler. It fills the game database and reports numbered diagnostics
// on standard output; it never touches the screen.
#pragma once

#include <cstdio>
#include <string>

#include "../database/database.h"
#include "../database/word_index.h"

// What a line handler answers; the reader reports a positive code n as
// warning n and a negative code -n as error n.
constexpr int LINE_ACCEPTED = 0;
constexpr int WARNING_REFUSED = 1;        // the line is refused: a number out of range, no "#", no known key
constexpr int WARNING_FIELD_MISSING = 2;  // a required field or word is missing (the fields before it stay)
constexpr int ERROR_REFUSED = -1;         // a full table; a "[" line that is no section header
constexpr int ERROR_POOL_FULL = -2;       // the string pool cannot hold the text
constexpr int ERROR_NO_INCLUDE = -3;      // an include file cannot be read

// What read_source answers for a whole file.
constexpr int SOURCE_CLEAN = 0;
constexpr int SOURCE_WARNINGS = 1;  // warnings but no errors
constexpr int SOURCE_ERRORS = -1;

constexpr int EVENTS_TABLE = 0;
constexpr int ACTIONS_TABLE = 1;

constexpr int MAX_INCLUDE_DEPTH = 32;     // include files nested deeper are refused (error 3)
constexpr int MAX_INCLUDE_FILES = 4096;   // include files opened by one read of a source; more are refused
constexpr int SOURCE_LINE_BUFFER = 512;   // the reader's line buffer
constexpr int SOURCE_LINE_PIECE = 510;    // longest piece of a physical line handled as one line
// Bytes one read of a source may take, its include files with it: far above
// any game the tables can hold, and few enough lines for an int to count.
constexpr long long MAX_SOURCE_BYTES = 64LL * 1024 * 1024;

// The reader's character translation of a file, switched by "CharSet=".
constexpr int CHARSET_NONE = 0;
constexpr int CHARSET_WINDOWS = 1;  // "w": the Windows accented letters to their font bytes
constexpr int CHARSET_UTF8 = 2;     // "u": UTF-8, each character as its font byte

// ---------------------------------------------------------------- per-read state

// Which record the text lines of a section belong to, and whether its text
// has been started. A text line at the top of an included file continues
// the record defined last before the include.
struct text_continuation {
    int current;        // the record's number, or `none` when there is none
    int none;           // shows and objects start at 1, locations at 0
    bool text_started;  // set: the next text line is joined to the text stored last
};

// Everything the compiler keeps from line to line while it reads one source
// file and the files it includes. The outermost read_source starts it afresh,
// so nothing carries over from one read to the next.
struct source_read_state {
    int include_depth = 0;    // include files open right now
    int reads_active = 0;     // read_source calls under way (the outermost file and its includes)
    int lookups_held = 0;     // indexed_word_lookups alive: the word tables stay as they are
    int includes_opened = 0;  // include files opened since the outermost read began
    long long bytes_read = 0; // bytes read since the outermost read began, at most MAX_SOURCE_BYTES
    bool over_bound = false;  // a file went past MAX_SOURCE_BYTES: the whole read has stopped
    const char* reading = nullptr;  // the name of the file being read, for include lines
    text_continuation show = {0, 0, false};
    text_continuation location = {-1, -1, false};
    text_continuation object = {0, 0, false};
    // The word tables as read so far, for the lookups of rule lines and objects.
    word_index verbs;
    word_index nouns;
    word_index variables;
};

extern source_read_state source_read;

// Starts the per-read state afresh, as the outermost read_source does. For
// callers that hand lines to the section parsers themselves.
void reset_source_read();

// The lookups of the database (find_variable, find_verb_number,
// find_noun_number) with the same answers: through the per-read indexes while
// a source is read or an indexed_word_lookups is alive, otherwise by the
// database itself.
int16_t source_find_variable(const char* word);
int16_t source_find_verb(const char* word);
int16_t source_find_noun(const char* word);

// For a caller that compiles many rule lines outside a read (the rule
// printer compiles each line it writes back): while one is alive, the word
// lookups go through indexes taken afresh from the tables, which must not
// change meanwhile. The rule tables may.
class indexed_word_lookups {
public:
    indexed_word_lookups();
    ~indexed_word_lookups();
    indexed_word_lookups(const indexed_word_lookups&) = delete;
    indexed_word_lookups& operator=(const indexed_word_lookups&) = delete;
};

// ---------------------------------------------------------------- reader

// Reads an open source file to its end. 0 clean, 1 warnings only, -1 errors.
int read_source(FILE* file, const char* name);
// Opens and reads an included file: its result, or -3 when it cannot be opened.
int include_source(const char* name);
// The file an include line "@name" in the file `including` opens: the name
// as written when it is an ordinary file from the working folder; else, for
// a relative name, the same name in the folder of `including`; "" when
// neither is there.
std::string find_include_file(const char* name, const char* including);
// Prints the two diagnostic lines for a nonzero code.
void report_diagnostic(const char* line, int code, int line_number, const char* file_name);
// The section headers the reader knows ("[System]", ...), in the order they
// are tried: header `index`, or nullptr past the last. For tools that list
// the language.
const char* section_header_text(int index);

// ---------------------------------------------------------------- section parsers

// Each takes one processed line (modifiable) and returns 0, a warning n or an
// error -n. The settings parser also switches the reader's translation.
int parse_system_line(char* line, int* translation);
// The [System] keys with their "=" ("Title=", ...), in the order they are
// tried: key `index`, or nullptr past the last.
const char* system_setting_key(int index);
int parse_sysmsg_line(char* line);
int parse_direction_line(char* line);
int parse_show_line(char* line);
int parse_location_line(char* line);
int parse_object_line(char* line);
int parse_message_line(char* line);
int parse_vocabulary_line(char* line, int nouns);  // nouns: 0 verbs table, 1 nouns table
int parse_variables_line(char* line);

// ---------------------------------------------------------------- rule compiler

// Compiles one line of [Events] (EVENTS_TABLE) or [Actions] (ACTIONS_TABLE):
// 0 appended, 2 no words after the prefix (nothing appended), -1 table full.
int compile_rule_line(const char* text, int table);
// Appends a block opener or closer (KIND_BEGIN, KIND_FBEGIN, KIND_SBEGIN,
// KIND_END): 0, or -1 when the table is full or the kind is not one of these.
int append_block_record(char kind, int table);
// Compiles the words of a condition line (is_condition_kind) or an action
// line (KIND_ACTION) into a new record: 0, 2 or -1 as compile_rule_line.
int compile_statement(const char* text, char kind, int table);
