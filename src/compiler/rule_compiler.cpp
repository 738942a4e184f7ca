// SPDX-License-Identifier: GPL-2.0-or-later
// The rule compiler: one line of [Events] or [Actions] becomes one statement
// record. It is forgiving on purpose: unknown words are skipped without a
// word, and only a full table or a line without words is reported.
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "compiler.h"
#include "source_lines.h"

namespace {

rule_table* rules_of(int table) {
    if (table == EVENTS_TABLE) return &db.events;
    if (table == ACTIONS_TABLE) return &db.actions;
    return nullptr;
}

// Whether the table has room for one more record.
bool has_room(const rule_table& records) { return records.size() < size_t(LIST_TABLE_LIMIT); }

// Appends a fresh record of the kind (all opcodes blank, all arguments 0);
// false when the table is full.
bool append_record(rule_table& records, char kind) {
    if (!has_room(records)) return false;
    statement_record record;
    record.line_kind = kind;
    records.push_back(record);
    return true;
}

// The words of one rule line, cut apart in place: the line's copy with a
// zero after each word, and where each word begins.
struct line_words {
    std::vector<char> text;
    std::vector<const char*> words;
};

// Words are separated by runs of blanks; a tab is part of its word. The
// buffers are kept from line to line, so a line costs no allocation.
line_words& split_words(const char* text, size_t length) {
    static line_words cut;
    cut.text.assign(text, text + length);
    cut.text.push_back(0);
    cut.words.clear();
    char* p = cut.text.data();
    char* end = p + length;
    while (p < end) {
        while (p < end && *p == ' ') *p++ = 0;
        if (p == end) break;
        cut.words.push_back(p);
        while (p < end && *p != ' ') ++p;
    }
    return cut;
}

// A-Z lowered, every other byte as it is: the case rule of every comparison
// here, as a table because the compiler looks up every byte of every word.
constexpr std::array<unsigned char, 256> LOWERED = [] {
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 256; ++c) table[size_t(c)] = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    return table;
}();

int lower(unsigned char c) { return LOWERED[c]; }

// Whether the first `length` bytes of text are `word`, case ignored.
bool same_nocase(const char* text, std::string_view word, size_t length) {
    for (size_t i = 0; i < length; ++i)
        if (lower(static_cast<unsigned char>(text[i])) != lower(static_cast<unsigned char>(word[i]))) return false;
    return true;
}

// compare_nocase(a, b) == 0, inline: the rule compiler asks it of every word.
bool equal_nocase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        if (lower(static_cast<unsigned char>(*a)) != lower(static_cast<unsigned char>(*b))) return false;
        if (*a == 0) return true;
    }
}

// A keyword table's entries by the lowered first letter of their word, each
// letter's in table order: entries order[start[c]] .. order[start[c + 1] - 1].
struct keyword_letters {
    int start[257] = {};
    int order[64] = {};
};

keyword_letters letters_of(keyword_table table) {
    keyword_letters l;
    for (int i = 0; i < table.count; ++i) ++l.start[lower(static_cast<unsigned char>(table.keywords[i].word[0])) + 1];
    for (int c = 0; c < 256; ++c) l.start[c + 1] += l.start[c];
    int placed[256] = {};
    for (int i = 0; i < table.count; ++i) {
        int c = lower(static_cast<unsigned char>(table.keywords[i].word[0]));
        l.order[l.start[c] + placed[c]++] = i;
    }
    return l;
}

// The first keyword of the table that the word is, in any case; only the
// keywords with the word's first letter are compared.
const rule_keyword* find_keyword(keyword_table table, const char* word) {
    static const keyword_letters conditions = letters_of(keywords_of_kind(KIND_IF));
    static const keyword_letters actions = letters_of(keywords_of_kind(KIND_ACTION));
    static_assert(sizeof CONDITION_KEYWORDS / sizeof CONDITION_KEYWORDS[0] <= 64 &&
                  sizeof ACTION_KEYWORDS / sizeof ACTION_KEYWORDS[0] <= 64);
    const keyword_letters* l = table.keywords == CONDITION_KEYWORDS ? &conditions
                               : table.keywords == ACTION_KEYWORDS  ? &actions
                                                                    : nullptr;
    if (!l) {
        for (int i = 0; i < table.count; ++i)
            if (compare_nocase(word, table.keywords[i].word) == 0) return &table.keywords[i];
        return nullptr;
    }
    int c = lower(static_cast<unsigned char>(word[0]));
    for (int j = l->start[c]; j < l->start[c + 1]; ++j) {
        const rule_keyword& keyword = table.keywords[l->order[j]];
        if (equal_nocase(word, keyword.word)) return &keyword;
    }
    return nullptr;
}

// The decimal number a word begins with (an optional sign, then digits, as
// far as they go), 0 when it does not begin so. Only its low 16 bits are ever
// stored, so the digits are summed modulo 2^16; whether it is 0 is told by the
// digits themselves, as 65536 is a number and a used-up argument too.
struct word_number {
    uint16_t low_bits = 0;
    bool nonzero = false;
};

word_number leading_number(const char* word) {
    const char* p = word;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    word_number n;
    for (; *p >= '0' && *p <= '9'; ++p) {
        n.low_bits = uint16_t(n.low_bits * 10u + unsigned(*p - '0'));
        n.nonzero = n.nonzero || *p != '0';
    }
    if (negative) n.low_bits = uint16_t(0u - n.low_bits);
    return n;
}

// Resolves the first (which = 1) or second (which = 2) word after a keyword
// and stores a nonzero value, cut to 16 bits, as that argument of the slot.
// A first argument that is no number may name what the keyword's table entry
// allows. Returns whether the word was used up (a nonzero value), although
// "set x 0" still overwrites the default second argument of set.
bool resolve_argument(const char* word, const rule_keyword* keyword, int which,
                      statement_record& record, int slot, rule_word_value* how) {
    word_number number = leading_number(word);
    int16_t* argument = which == 1 ? &record.arg1[slot] : &record.arg2[slot];
    *how = VALUE_NUMBER;
    if (number.nonzero) {
        *argument = int16_t(number.low_bits);
        return true;
    }
    int16_t value = 0;
    if (which == 1 && keyword) {
        if (keyword->first_arg & ARG_VARIABLE) value = source_find_variable(word), *how = VALUE_VARIABLE;
        if (value == 0 && (keyword->first_arg & ARG_VERB)) value = source_find_verb(word), *how = VALUE_VERB;
        if (value == 0 && (keyword->first_arg & ARG_NOUN)) value = source_find_noun(word), *how = VALUE_NOUN;
    }
    if (value != 0)
        *argument = value;
    else if (which == 2 && keyword && keyword->code == ACT_SET && word[0] == '0')
        *argument = 0;
    return value != 0;
}

void store_opcode(statement_record& record, int slot, int code, int16_t first, int16_t second) {
    record.opcodes[slot] = int8_t(code);
    record.arg1[slot] = first;
    record.arg2[slot] = second;
}

// Whether the line (length bytes, no terminator needed) is the block form.
bool is_block_form(const char* line, size_t length, const block_form& form) {
    if (form.text.size() != length) return false;
    return form.exact ? std::memcmp(line, form.text.data(), length) == 0 : same_nocase(line, form.text, length);
}

int compile_words(const char* text, size_t length, char kind, int table);

// Whether a word is written as a number: an optional sign, then a digit.
bool is_number_word(const char* word) {
    if (*word == '+' || *word == '-') ++word;
    return *word >= '0' && *word <= '9';
}

// The word just handled, for the trace; null while no one watches.
rule_word* trace_word(const char* word) {
    if (!trace_rule_line) return nullptr;
    trace_rule_line->words.emplace_back();
    trace_rule_line->words.back().text = word;
    return &trace_rule_line->words.back();
}

void trace_kind(char kind) {
    if (!trace_rule_line) return;
    trace_rule_line->kind = kind;
    trace_rule_line->words.clear();
}

}  // namespace

rule_line_trace* trace_rule_line = nullptr;

// Splits a line into its kind and words; see the header for the results.
// Leading and trailing blanks and tabs do not count.
int compile_rule_line(const char* text, int table) {
    if (!text) text = "";
    while (*text == ' ' || *text == '\t') ++text;
    size_t length = std::strlen(text);
    while (length > 0 && (text[length - 1] == ' ' || text[length - 1] == '\t')) --length;

    if (length <= LONGEST_BLOCK_FORM) {
        for (const block_form& form : BLOCK_FORMS)
            if (is_block_form(text, length, form)) {
                trace_kind(form.kind);
                return append_block_record(form.kind, table);
            }
    }
    for (const line_prefix& prefix : LINE_PREFIXES) {
        size_t prefix_length = prefix.text.size();
        if (length >= prefix_length && lower(static_cast<unsigned char>(text[0])) == prefix.text[0] &&
            same_nocase(text, prefix.text, prefix_length)) {
            trace_kind(prefix.kind);
            return compile_words(text + prefix_length, length - prefix_length, prefix.kind, table);
        }
    }
    trace_kind(KIND_ACTION);
    return compile_words(text, length, KIND_ACTION, table);
}

int append_block_record(char kind, int table) {
    rule_table* records = rules_of(table);
    if (!records) return ERROR_REFUSED;
    if (!is_block_kind(kind)) return ERROR_REFUSED;
    return append_record(*records, kind) ? LINE_ACCEPTED : ERROR_REFUSED;
}

// Compiles the words into a new record. A "not" negates the next keyword or
// bare variable test only; any word in between cancels it. A word that names
// a variable where no keyword fits becomes a bare test "> variable 0". Words
// beyond the sixteenth opcode are dropped with everything that belongs to them.
int compile_statement(const char* text, char kind, int table) {
    if (!text) text = "";
    return compile_words(text, std::strlen(text), kind, table);
}

namespace {

// compile_statement for the `length` bytes at text.
int compile_words(const char* text, size_t length, char kind, int table) {
    const std::vector<const char*>& words = split_words(text, length).words;
    if (words.empty()) return WARNING_FIELD_MISSING;
    keyword_table keywords = keywords_of_kind(kind);
    if (keywords.count == 0) return ERROR_REFUSED;
    rule_table* records = rules_of(table);
    if (!records) return ERROR_REFUSED;
    if (!has_room(*records)) return ERROR_REFUSED;
    statement_record record;  // appended once its words are all compiled
    record.line_kind = kind;

    int sign = 1;
    int slot = -1;  // the slot in use; OPCODE_SLOTS once the record is full
    int argument_count = 0;
    const rule_keyword* current = nullptr;
    for (const char* word : words) {
        rule_word* traced = trace_word(word);
        if (equal_nocase(word, NOT_WORD.data())) {
            sign = -1;
            if (traced) traced->role = WORD_NOT;
            continue;
        }
        ++argument_count;
        bool used = false;
        if (slot >= 0 && slot < OPCODE_SLOTS && argument_count <= 2) {
            rule_word_value how = VALUE_NONE;
            used = resolve_argument(word, current, argument_count, record, slot, &how);
            if (traced) {
                traced->slot = slot;
                traced->argument = argument_count;
                traced->keyword = current;
                if (used || is_number_word(word)) {
                    traced->role = WORD_ARGUMENT;
                    traced->value = used ? how : VALUE_NUMBER;
                }
            }
        }
        if (!used) {
            const rule_keyword* keyword = find_keyword(keywords, word);
            if (keyword) {
                if (slot < OPCODE_SLOTS) ++slot;
                if (slot < OPCODE_SLOTS) {
                    int code = keyword->negatable ? keyword->code * sign : keyword->code;
                    store_opcode(record, slot, code, 0, keyword->second_arg);
                    current = keyword;
                    argument_count = 0;
                }
                if (traced) {
                    traced->role = slot < OPCODE_SLOTS ? WORD_KEYWORD : WORD_DROPPED;
                    traced->slot = slot;
                    traced->argument = 0;
                    traced->keyword = keyword;
                    traced->value = VALUE_NONE;
                }
            } else {
                int16_t variable = source_find_variable(word);
                if (variable > 0 && slot < OPCODE_SLOTS - 1) {
                    ++slot;
                    store_opcode(record, slot, COND_GT * sign, variable, 0);
                    argument_count = 2;  // a bare test takes no arguments
                    if (traced) {
                        traced->role = WORD_VARIABLE_TEST;
                        traced->slot = slot;
                        traced->argument = 0;
                        traced->keyword = nullptr;
                        traced->value = VALUE_VARIABLE;
                    }
                } else if (traced && slot >= OPCODE_SLOTS - 1 && (variable > 0 || slot >= OPCODE_SLOTS)) {
                    traced->role = WORD_DROPPED;
                }
            }
        }
        sign = 1;
    }
    records->push_back(record, slot < OPCODE_SLOTS ? slot + 1 : OPCODE_SLOTS);
    return LINE_ACCEPTED;
}

}  // namespace
