// The rule compiler: one line of [Events] or [Actions] becomes one statement
// record. It is forgiving on purpose: unknown words are skipped without a
// word, and only a full table or a line without words is reported.
#include <cstring>
#include <string>
#include <vector>

#include "compiler.h"

namespace {

struct block_form {
    const char* text;
    char kind;
    bool exact;  // brace forms match exactly, word forms ignore case
};

// Whole lines that open or close a block. The forms with "then" or "do" have
// exactly one blank before the brace or word.
constexpr block_form BLOCK_FORMS[] = {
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

struct line_prefix {
    const char* text;  // each includes its one blank
    char kind;
};

// Tried in this order, case ignored; a line with none is an action line.
constexpr line_prefix LINE_PREFIXES[] = {
    {"while ", KIND_WHILE}, {"if ", KIND_IF},       {"or ", KIND_OR},
    {"and ", KIND_AND},     {"then ", KIND_ACTION}, {"do ", KIND_ACTION},
};

std::vector<statement_record>* rule_table(int table) {
    if (table == EVENTS_TABLE) return &db.events;
    if (table == ACTIONS_TABLE) return &db.actions;
    return nullptr;
}

// Appends a fresh record of the kind (all opcodes blank, all arguments 0);
// nullptr when the table is full.
statement_record* append_record(std::vector<statement_record>& records, char kind) {
    if (records.size() >= size_t(LIST_TABLE_LIMIT)) return nullptr;
    statement_record record;
    record.line_kind = kind;
    records.push_back(record);
    return &records.back();
}

// Words are separated by runs of blanks; a tab is part of its word.
std::vector<std::string> split_words(const char* text) {
    std::vector<std::string> words;
    const char* p = text;
    while (*p) {
        while (*p == ' ') ++p;
        const char* start = p;
        while (*p && *p != ' ') ++p;
        if (p > start) words.emplace_back(start, p);
    }
    return words;
}

const rule_keyword* find_keyword(keyword_table table, const char* word) {
    for (int i = 0; i < table.count; ++i)
        if (compare_nocase(word, table.keywords[i].word) == 0) return &table.keywords[i];
    return nullptr;
}

// The decimal number a word begins with (an optional sign, then digits, as
// far as they go), 0 when it does not begin so. Digits wrap silently: only
// the low 16 bits are ever stored.
int64_t leading_number(const char* word) {
    const char* p = word;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    uint64_t value = 0;
    while (*p >= '0' && *p <= '9') value = value * 10 + uint64_t(*p++ - '0');
    return int64_t(negative ? 0 - value : value);
}

// Resolves the first (which = 1) or second (which = 2) word after a keyword
// and stores a nonzero value, cut to 16 bits, as that argument of the slot.
// A first argument that is no number may name what the keyword's table entry
// allows. Returns the value: 0 means the word was not used up, although
// "set x 0" still overwrites the default second argument of set.
int64_t resolve_argument(const char* word, const rule_keyword* keyword, int which,
                         statement_record& record, int slot) {
    int64_t value = leading_number(word);
    if (which == 1 && value == 0 && keyword) {
        if (keyword->first_arg & ARG_VARIABLE) value = find_variable(word);
        if (value == 0 && (keyword->first_arg & ARG_VERB)) value = find_verb_number(word);
        if (value == 0 && (keyword->first_arg & ARG_NOUN)) value = find_noun_number(word);
    }
    int16_t* argument = which == 1 ? &record.arg1[slot] : &record.arg2[slot];
    if (value != 0)
        *argument = int16_t(uint16_t(uint64_t(value)));
    else if (which == 2 && keyword && keyword->code == ACT_SET && word[0] == '0')
        *argument = 0;
    return value;
}

void store_opcode(statement_record& record, int slot, int code, int16_t first, int16_t second) {
    record.opcodes[slot] = int8_t(code);
    record.arg1[slot] = first;
    record.arg2[slot] = second;
}

}  // namespace

// Splits a line into its kind and words; see the header for the results.
// Leading and trailing blanks and tabs do not count.
int compile_rule_line(const char* text, int table) {
    if (!text) text = "";
    while (*text == ' ' || *text == '\t') ++text;
    std::string line(text);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();

    for (const block_form& form : BLOCK_FORMS) {
        bool same = form.exact ? line == form.text : compare_nocase(line.c_str(), form.text) == 0;
        if (same) return append_block_record(form.kind, table);
    }
    for (const line_prefix& prefix : LINE_PREFIXES) {
        int length = int(std::strlen(prefix.text));
        if (compare_nocase_n(line.c_str(), prefix.text, length) == 0)
            return compile_statement(line.c_str() + length, prefix.kind, table);
    }
    return compile_statement(line.c_str(), KIND_ACTION, table);
}

int append_block_record(char kind, int table) {
    std::vector<statement_record>* records = rule_table(table);
    if (!records) return ERROR_REFUSED;
    if (!is_block_kind(kind)) return ERROR_REFUSED;
    return append_record(*records, kind) ? LINE_ACCEPTED : ERROR_REFUSED;
}

// Compiles the words into a new record. A "not" negates the next keyword or
// bare variable test only; any word in between cancels it. A word that names
// a variable where no keyword fits becomes a bare test "> variable 0". Words
// beyond the sixteenth opcode are dropped with everything that belongs to them.
int compile_statement(const char* text, char kind, int table) {
    std::vector<std::string> words = split_words(text ? text : "");
    if (words.empty()) return WARNING_FIELD_MISSING;
    keyword_table keywords = keywords_of_kind(kind);
    if (keywords.count == 0) return ERROR_REFUSED;
    std::vector<statement_record>* records = rule_table(table);
    if (!records) return ERROR_REFUSED;
    statement_record* appended = append_record(*records, kind);
    if (!appended) return ERROR_REFUSED;
    statement_record& record = *appended;

    int sign = 1;
    int slot = -1;  // the slot in use; OPCODE_SLOTS once the record is full
    int argument_count = 0;
    const rule_keyword* current = nullptr;
    for (const std::string& w : words) {
        const char* word = w.c_str();
        if (compare_nocase(word, "not") == 0) {
            sign = -1;
            continue;
        }
        ++argument_count;
        int64_t value = 0;
        if (slot >= 0 && slot < OPCODE_SLOTS && argument_count <= 2)
            value = resolve_argument(word, current, argument_count, record, slot);
        if (value == 0) {
            const rule_keyword* keyword = find_keyword(keywords, word);
            if (keyword) {
                if (slot < OPCODE_SLOTS) ++slot;
                if (slot < OPCODE_SLOTS) {
                    int code = keyword->negatable ? keyword->code * sign : keyword->code;
                    store_opcode(record, slot, code, 0, keyword->second_arg);
                    current = keyword;
                    argument_count = 0;
                }
            } else {
                int16_t variable = find_variable(word);
                if (variable > 0 && slot < OPCODE_SLOTS - 1) {
                    ++slot;
                    store_opcode(record, slot, COND_GT * sign, variable, 0);
                    argument_count = 2;  // a bare test takes no arguments
                }
            }
        }
        sign = 1;
    }
    return LINE_ACCEPTED;
}
