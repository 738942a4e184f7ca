// SPDX-License-Identifier: GPL-2.0-or-later
// The rule language in one place: the kinds of a statement record, the
// words that start each kind of line, the condition and action opcodes, and
// one table per kind of line that names each opcode's keyword and what its
// arguments are. The rule compiler turns words into opcodes with these
// tables, the interpreter dispatches on these names, the compiled game reader
// converts older kinds with them, and the checker and the read-back tools
// read and print rules back from them; nothing else spells a kind, a line
// word or a code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// ---------------------------------------------------------------- line kinds

constexpr char KIND_IF = 'c';      // "if ..."
constexpr char KIND_WHILE = 'w';   // "while ..."
constexpr char KIND_OR = '|';      // "or ..."
constexpr char KIND_AND = '&';     // "and ..."
constexpr char KIND_ACTION = 'o';  // "then ...", "do ..." or any other line
constexpr char KIND_BEGIN = '{';   // plain block opener: "{", "begin"
constexpr char KIND_FBEGIN = '/';  // fbegin block opener: "{/", "fbegin"
constexpr char KIND_SBEGIN = '+';  // sbegin block opener: "{+", "sbegin"
constexpr char KIND_END = '}';     // block closer: "}", "end"

// Condition lines hold condition opcodes; action lines hold action opcodes;
// openers and closers hold none.
constexpr bool is_condition_kind(char kind) {
    return kind == KIND_IF || kind == KIND_WHILE || kind == KIND_OR || kind == KIND_AND;
}
constexpr bool is_opener_kind(char kind) {
    return kind == KIND_BEGIN || kind == KIND_FBEGIN || kind == KIND_SBEGIN;
}
constexpr bool is_block_kind(char kind) { return is_opener_kind(kind) || kind == KIND_END; }

// Every kind with the word that starts its line when a rule is written out
// (the shortest of its source forms) and what it is called in messages.
struct line_kind_form {
    char kind;
    const char* word;
    const char* name;
};

inline constexpr line_kind_form LINE_KINDS[] = {
    {KIND_IF, "if", "if line"},
    {KIND_WHILE, "while", "while line"},
    {KIND_OR, "or", "or line"},
    {KIND_AND, "and", "and line"},
    {KIND_ACTION, "then", "action line"},
    {KIND_BEGIN, "{", "block opener"},
    {KIND_FBEGIN, "{/", "fbegin block opener"},
    {KIND_SBEGIN, "{+", "sbegin block opener"},
    {KIND_END, "}", "block closer"},
};

// Blocks that can be open at once; an opener past them is ignored.
constexpr int MAX_BLOCK_DEPTH = 15;

// ---------------------------------------------------------------- line words

struct block_form {
    std::string_view text;
    char kind;
    bool exact;  // brace forms match exactly, word forms ignore case
};

// Whole lines that open or close a block. The forms with "then" or "do" have
// exactly one blank before the brace or word.
inline constexpr block_form BLOCK_FORMS[] = {
    {"{", KIND_BEGIN, true},           {"then {", KIND_BEGIN, true},
    {"do {", KIND_BEGIN, true},        {"begin", KIND_BEGIN, false},
    {"then begin", KIND_BEGIN, false}, {"do begin", KIND_BEGIN, false},
    {"{/", KIND_FBEGIN, true},         {"then {/", KIND_FBEGIN, true},
    {"do {/", KIND_FBEGIN, true},      {"fbegin", KIND_FBEGIN, false},
    {"then fbegin", KIND_FBEGIN, false}, {"do fbegin", KIND_FBEGIN, false},
    {"{+", KIND_SBEGIN, true},         {"then {+", KIND_SBEGIN, true},
    {"do {+", KIND_SBEGIN, true},      {"sbegin", KIND_SBEGIN, false},
    {"then sbegin", KIND_SBEGIN, false}, {"do sbegin", KIND_SBEGIN, false},
    {"}", KIND_END, true},             {"end", KIND_END, false},
};

constexpr size_t longest_block_form() {
    size_t longest = 0;
    for (const block_form& form : BLOCK_FORMS) longest = form.text.size() > longest ? form.text.size() : longest;
    return longest;
}
constexpr size_t LONGEST_BLOCK_FORM = longest_block_form();

struct line_prefix {
    std::string_view text;  // each includes its one blank
    char kind;
    bool loop_body;  // the form written for the action line after a while chain
};

// Tried in this order, case ignored; a line with none is an action line.
inline constexpr line_prefix LINE_PREFIXES[] = {
    {"while ", KIND_WHILE, false}, {"if ", KIND_IF, false},       {"or ", KIND_OR, false},
    {"and ", KIND_AND, false},     {"then ", KIND_ACTION, false}, {"do ", KIND_ACTION, true},
};

// The word that negates the next condition (or does nothing before an action).
constexpr std::string_view NOT_WORD = "not";

// ---------------------------------------------------------------- opcodes

// Condition opcodes. A negated condition stores the negative of its code.
constexpr int8_t COND_BEGIN = 'b';
constexpr int8_t COND_VERB = 'v';
constexpr int8_t COND_NOUN = 'n';
constexpr int8_t COND_NOUN2 = '2';
constexpr int8_t COND_NOUN3 = '3';
constexpr int8_t COND_ANYNOUN = 'y';
constexpr int8_t COND_MOVE = 'm';
constexpr int8_t COND_AT = 'a';
constexpr int8_t COND_EXIST = 'e';
constexpr int8_t COND_ISIN = 'i';
constexpr int8_t COND_CARRIED = 'c';
constexpr int8_t COND_WORN = 'w';
constexpr int8_t COND_OWNED = 'o';
constexpr int8_t COND_HERE = 'h';
constexpr int8_t COND_PRESENT = 'p';
constexpr int8_t COND_DARK = 'd';
constexpr int8_t COND_EQ = '=';
constexpr int8_t COND_GT = '>';  // also the bare variable test
constexpr int8_t COND_LT = '<';
constexpr int8_t COND_FREE = 'f';
constexpr int8_t COND_RANDOM = 'r';
constexpr int8_t COND_CONTINUED = '+';

// Action opcodes. A negated action stores the negative of its code and does
// nothing.
constexpr int8_t ACT_CREATE = 'c';
constexpr int8_t ACT_DESTROY = 'd';
constexpr int8_t ACT_GET = 'g';
constexpr int8_t ACT_WEAR = 'w';
constexpr int8_t ACT_PUT = 'p';
constexpr int8_t ACT_MOVEALL = 'v';
constexpr int8_t ACT_SWAP = 's';
constexpr int8_t ACT_GO = 'l';
constexpr int8_t ACT_AT = 'a';
constexpr int8_t ACT_EXIT = 'e';
constexpr int8_t ACT_SUBST = 't';
constexpr int8_t ACT_LIGHT = 'i';
constexpr int8_t ACT_MESSAGE = 'm';
constexpr int8_t ACT_SYSMSG = 'y';
constexpr int8_t ACT_SHOW = 'b';
constexpr int8_t ACT_PAUSE = 'u';
constexpr int8_t ACT_QUIT = 'q';
constexpr int8_t ACT_SET = '=';  // also what "reset" is stored as
constexpr int8_t ACT_ADD = '+';
constexpr int8_t ACT_SUB = '-';
constexpr int8_t ACT_MCHOICE = '9';
constexpr int8_t ACT_BCHOICE = '2';
constexpr int8_t ACT_REDESC = 'r';
constexpr int8_t ACT_CLS = '_';
constexpr int8_t ACT_HALT = 'h';
constexpr int8_t ACT_CONTINUE = 'o';
constexpr int8_t ACT_BREAK = '}';

// Opcodes are signed bytes, so a code is 0..127.
constexpr int OPCODE_CODES = 128;

// ---------------------------------------------------------------- keywords

// What the first word after a keyword may name besides a number, tried in
// this order: a variable, a verb word, a noun word.
constexpr int ARG_VARIABLE = 1;
constexpr int ARG_VERB = 2;
constexpr int ARG_NOUN = 4;

// What an argument's number stands for when the game runs.
enum arg_meaning : uint8_t {
    MEANS_NOTHING,     // not looked at
    MEANS_NUMBER,     // a plain number (a count, a chance, milliseconds, a light value)
    MEANS_OBJECT,     // an object number
    MEANS_LOCATION,   // a location number
    MEANS_PLACE,      // 0 for the player's location, else a location number
    MEANS_PLACE_OR_OWNED,  // as MEANS_PLACE, or -1 carried, -2 worn (what moveall compares positions with)
    MEANS_POSITION,   // a location, 0 nowhere, -1 carried, -2 worn
    MEANS_VARIABLE,   // a variable's slot
    MEANS_VERB,       // a verb number
    MEANS_NOUN,       // a noun number
    MEANS_DIRECTION,  // a direction 1..10
    MEANS_MESSAGE,    // a game message number
    MEANS_SYSMSG,     // a system message slot
    MEANS_SHOW,       // a show number
    MEANS_MOVE_WAY,   // 0 any direction, 1 one with a way out, 2 one without
};

// One word of the rule language. Each kind of line has one table, searched in
// order by the compiler.
struct rule_keyword {
    const char* word;
    int8_t code;          // stored in the opcode slot (times -1 when negated)
    int first_arg;        // ARG_* bits: what the first word may name
    int16_t second_arg;   // second argument before any is written
    bool negatable;       // false: a "not" in front is ignored
    arg_meaning first_means;   // what the two arguments stand for
    arg_meaning second_means;
};

// Condition keywords: the opcodes of while, if, or and and lines.
inline constexpr rule_keyword CONDITION_KEYWORDS[] = {
    {"begin", COND_BEGIN, 0, 0, true, MEANS_NOTHING, MEANS_NOTHING},
    {"verb", COND_VERB, ARG_VERB, 0, true, MEANS_VERB, MEANS_NOTHING},
    {"noun", COND_NOUN, ARG_NOUN, 0, true, MEANS_NOUN, MEANS_NOTHING},
    // A variable's name is tried before a noun word, like every code that
    // takes a variable in the other table.
    {"noun2", COND_NOUN2, ARG_VARIABLE | ARG_NOUN, 0, true, MEANS_NOUN, MEANS_NOTHING},
    {"noun3", COND_NOUN3, ARG_NOUN, 0, true, MEANS_NOUN, MEANS_NOTHING},
    {"anynoun", COND_ANYNOUN, ARG_NOUN, 0, true, MEANS_NOUN, MEANS_NOTHING},
    {"move", COND_MOVE, 0, 0, true, MEANS_MOVE_WAY, MEANS_NOTHING},
    {"at", COND_AT, 0, 0, true, MEANS_LOCATION, MEANS_NOTHING},
    {"exist", COND_EXIST, 0, 0, true, MEANS_OBJECT, MEANS_NOTHING},
    {"isin", COND_ISIN, 0, 0, true, MEANS_OBJECT, MEANS_POSITION},
    {"carried", COND_CARRIED, 0, 0, true, MEANS_OBJECT, MEANS_NOTHING},
    {"worn", COND_WORN, 0, 0, true, MEANS_OBJECT, MEANS_NOTHING},
    {"owned", COND_OWNED, 0, 0, true, MEANS_OBJECT, MEANS_NOTHING},
    {"here", COND_HERE, 0, 0, true, MEANS_OBJECT, MEANS_NOTHING},
    {"present", COND_PRESENT, 0, 0, true, MEANS_OBJECT, MEANS_NOTHING},
    {"dark", COND_DARK, 0, 0, true, MEANS_PLACE, MEANS_NOTHING},
    {"eq", COND_EQ, ARG_VARIABLE, 0, true, MEANS_VARIABLE, MEANS_NUMBER},
    {"gt", COND_GT, ARG_VARIABLE, 0, true, MEANS_VARIABLE, MEANS_NUMBER},
    {"lt", COND_LT, ARG_VARIABLE, 0, true, MEANS_VARIABLE, MEANS_NUMBER},
    {"free", COND_FREE, 0, 0, true, MEANS_NOTHING, MEANS_NOTHING},
    {"random", COND_RANDOM, 0, 0, true, MEANS_NUMBER, MEANS_NUMBER},
    {"continued", COND_CONTINUED, ARG_VARIABLE, 0, true, MEANS_NOTHING, MEANS_NOTHING},
};

// Action keywords: the opcodes of action lines. Verb and noun words are never
// resolved here; objects and locations are written as numbers.
inline constexpr rule_keyword ACTION_KEYWORDS[] = {
    {"create", ACT_CREATE, 0, 0, true, MEANS_OBJECT, MEANS_NOTHING},
    {"destroy", ACT_DESTROY, 0, 0, true, MEANS_OBJECT, MEANS_NOTHING},
    {"get", ACT_GET, 0, 0, true, MEANS_OBJECT, MEANS_NOTHING},
    {"wear", ACT_WEAR, 0, 0, true, MEANS_OBJECT, MEANS_NOTHING},
    {"put", ACT_PUT, 0, 0, true, MEANS_OBJECT, MEANS_POSITION},
    {"moveall", ACT_MOVEALL, 0, 0, true, MEANS_PLACE_OR_OWNED, MEANS_POSITION},
    {"swap", ACT_SWAP, 0, 0, true, MEANS_OBJECT, MEANS_OBJECT},
    {"go", ACT_GO, 0, 0, true, MEANS_LOCATION, MEANS_NOTHING},
    {"at", ACT_AT, 0, 0, true, MEANS_LOCATION, MEANS_NOTHING},
    {"exit", ACT_EXIT, 0, 0, true, MEANS_DIRECTION, MEANS_LOCATION},
    {"subst", ACT_SUBST, 0, 0, true, MEANS_PLACE, MEANS_LOCATION},
    {"light", ACT_LIGHT, 0, 0, true, MEANS_NUMBER, MEANS_NUMBER},
    {"message", ACT_MESSAGE, 0, 0, true, MEANS_MESSAGE, MEANS_NOTHING},
    {"sysmsg", ACT_SYSMSG, 0, 0, true, MEANS_SYSMSG, MEANS_NOTHING},
    {"show", ACT_SHOW, 0, 0, true, MEANS_SHOW, MEANS_NOTHING},
    {"pause", ACT_PAUSE, 0, 0, true, MEANS_NUMBER, MEANS_NOTHING},
    {"quit", ACT_QUIT, 0, 0, true, MEANS_NOTHING, MEANS_NOTHING},
    {"set", ACT_SET, ARG_VARIABLE, 1, true, MEANS_VARIABLE, MEANS_NUMBER},       // "set x" alone sets x to 1
    {"reset", ACT_SET, ARG_VARIABLE, 0, false, MEANS_VARIABLE, MEANS_NUMBER},    // "set x 0", never negated
    {"add", ACT_ADD, ARG_VARIABLE, 0, true, MEANS_VARIABLE, MEANS_NUMBER},
    {"sub", ACT_SUB, ARG_VARIABLE, 0, true, MEANS_VARIABLE, MEANS_NUMBER},
    {"mchoiche", ACT_MCHOICE, ARG_VARIABLE, 0, true, MEANS_VARIABLE, MEANS_NUMBER},
    {"bchoiche", ACT_BCHOICE, ARG_VARIABLE, 0, true, MEANS_VARIABLE, MEANS_NOTHING},
    {"redesc", ACT_REDESC, 0, 0, true, MEANS_NOTHING, MEANS_NOTHING},
    {"cls", ACT_CLS, 0, 0, true, MEANS_NOTHING, MEANS_NOTHING},
    {"halt", ACT_HALT, 0, 0, true, MEANS_NOTHING, MEANS_NOTHING},
    {"continue", ACT_CONTINUE, 0, 0, true, MEANS_NOTHING, MEANS_NOTHING},
    {"break", ACT_BREAK, 0, 0, true, MEANS_NOTHING, MEANS_NOTHING},
};

// The keyword table of a kind of line: the conditions for condition lines,
// the actions for action lines, nothing (count 0) for the others.
struct keyword_table {
    const rule_keyword* keywords;
    int count;
};

constexpr keyword_table keywords_of_kind(char kind) {
    if (is_condition_kind(kind))
        return {CONDITION_KEYWORDS, int(sizeof CONDITION_KEYWORDS / sizeof CONDITION_KEYWORDS[0])};
    if (kind == KIND_ACTION)
        return {ACTION_KEYWORDS, int(sizeof ACTION_KEYWORDS / sizeof ACTION_KEYWORDS[0])};
    return {nullptr, 0};
}

// The first keyword of the table with this (non-negated) code, nullptr when
// none has it.
constexpr const rule_keyword* keyword_of_code(keyword_table table, int code) {
    for (int i = 0; i < table.count; ++i)
        if (table.keywords[i].code == code) return &table.keywords[i];
    return nullptr;
}
