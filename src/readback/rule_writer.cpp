// Rule records back into rule lines. A line is written in the most readable
// form that compiles to the very same record: names for variables, verbs and
// nouns, arguments left out where the compiler would fill them in anyway.
// Where that form would be read differently (a word taken for an argument of
// the keyword before it, a name that finds another entry first), every
// argument is written out, and then everything as numbers.
#include <cstdlib>
#include <cstring>

#include "../compiler/compiler.h"
#include "readback.h"

namespace {

enum line_form { READABLE, EXPLICIT, NUMERIC };

std::string field_text(const char (&field)[8]) { return std::string(field, strnlen(field, 8)); }

// A word of the line must stay one word and reach the compiler whole.
bool usable_word(const std::string& word) {
    return !word.empty() && word.find_first_of(" |") == std::string::npos &&
           compare_nocase(word.c_str(), "not") != 0;
}

// Whether the compiler would read `word` as a number before any name.
bool starts_with_number(const std::string& word) {
    size_t i = word[0] == '+' || word[0] == '-' ? 1 : 0;
    return i < word.size() && word[i] >= '0' && word[i] <= '9';
}

// The name the compiler resolves to `value` for a first argument of this
// keyword, trying the lookups in its order; "" when there is none.
std::string name_for(const rule_keyword& keyword, int value) {
    auto resolves = [&](const std::string& word) {
        if (!usable_word(word) || starts_with_number(word)) return false;
        int found = 0;
        if (keyword.first_arg & ARG_VARIABLE) found = find_variable(word.c_str());
        if (!found && (keyword.first_arg & ARG_VERB)) found = find_verb_number(word.c_str());
        if (!found && (keyword.first_arg & ARG_NOUN)) found = find_noun_number(word.c_str());
        return found == value;
    };
    if (value == 0) return "";
    if (keyword.first_means == MEANS_VARIABLE && value > 0 && value < variable_count()) {
        std::string name = field_text(db.variables[size_t(value)].name);
        if (resolves(name)) return name;
    }
    const std::vector<vocabulary_entry>* words = nullptr;
    if (keyword.first_means == MEANS_VERB) words = &db.verbs;
    if (keyword.first_means == MEANS_NOUN) words = &db.nouns;
    if (words)
        for (const vocabulary_entry& entry : *words)
            if (entry.number == value && resolves(field_text(entry.word))) return field_text(entry.word);
    return "";
}

// A word that stands for 0 and nothing else: it begins with "0" (so that
// "set x 0" still writes its 0) and names no variable.
std::string zero_word() {
    std::string word = "0";
    while (word.size() < 8 && find_variable(word.c_str())) word += '0';
    return word;
}

// A word the compiler passes over: no keyword, no variable, no number.
std::string filler_word(char kind) {
    std::string word = is_condition_kind(kind) ? "true" : "nothing";
    for (const char* other : {"-", "--", "---"})
        if (find_variable(word.c_str())) word = other;
    return word;
}

// One opcode slot as words, or false when no words make it.
bool slot_words(const statement_record& record, int slot, keyword_table table, line_form form,
                std::string* out) {
    int code = record.opcodes[slot];
    bool negated = code < 0;
    if (negated) code = -code;
    int a1 = record.arg1[slot];
    int a2 = record.arg2[slot];
    const rule_keyword* keyword = keyword_of_code(table, code);
    std::string prefix = negated ? "not " : "";
    if (!keyword) {
        // A bare variable test, which no action keyword spells.
        if (code != COND_GT || a2 != 0 || a1 <= 0 || a1 >= variable_count()) return false;
        std::string name = field_text(db.variables[size_t(a1)].name);
        if (!usable_word(name) || find_variable(name.c_str()) != a1) return false;
        *out = prefix + name;
        return true;
    }
    if (negated && !keyword->negatable) return false;
    std::string first = form == NUMERIC ? "" : name_for(*keyword, a1);
    if (first.empty()) first = a1 == 0 ? zero_word() : std::to_string(a1);
    int written = 2;
    if (form == READABLE && a2 == keyword->second_arg) written = a1 == 0 ? 0 : 1;
    *out = prefix + keyword->word;
    if (written >= 1) *out += " " + first;
    if (written == 2) *out += " " + (a2 == 0 ? zero_word() : std::to_string(a2));
    return true;
}

// The line in one form; false when some slot has no words.
bool line_in_form(const statement_record& record, const char* lead, line_form form,
                  std::string* out) {
    keyword_table table = keywords_of_kind(record.line_kind);
    *out = lead;
    int used = 0;
    while (used < OPCODE_SLOTS && record.opcodes[used] != OPCODE_UNUSED) ++used;
    for (int slot = used; slot < OPCODE_SLOTS; ++slot)
        if (record.opcodes[slot] != OPCODE_UNUSED) return false;  // a gap the compiler never leaves
    for (int slot = 0; slot < used; ++slot) {
        std::string words;
        if (!slot_words(record, slot, table, form, &words)) return false;
        *out += " " + words;
    }
    if (used == 0) *out += " " + filler_word(record.line_kind);
    return true;
}

bool same_record(const statement_record& a, const statement_record& b) {
    return a.line_kind == b.line_kind && std::memcmp(a.opcodes, b.opcodes, sizeof a.opcodes) == 0 &&
           std::memcmp(a.arg1, b.arg1, sizeof a.arg1) == 0 &&
           std::memcmp(a.arg2, b.arg2, sizeof a.arg2) == 0;
}

// Compiles the line into the (emptied) events table and compares.
bool compiles_back(const std::string& line, const statement_record& record) {
    db.events.clear();
    bool same = compile_rule_line(line.c_str(), EVENTS_TABLE) == 0 && db.events.size() == 1 &&
                same_record(db.events[0], record);
    db.events.clear();
    return same;
}

const char* lead_word(char kind, char chain_head) {
    if (kind == KIND_ACTION && chain_head == KIND_WHILE) return "do";
    for (const line_kind_form& form : LINE_KINDS)
        if (form.kind == kind) return form.word;
    return nullptr;
}

}  // namespace

namespace {

// The line of one record; compiling it back for comparison uses the events
// table, which the caller has emptied.
rule_source_line line_of(const statement_record& record, char chain_head) {
    rule_source_line out;
    const char* lead = lead_word(record.line_kind, chain_head);
    if (!lead) return out;
    if (is_block_kind(record.line_kind)) {
        out.text = lead;
        out.exact = compiles_back(out.text, record);
        return out;
    }
    for (line_form form : {READABLE, EXPLICIT, NUMERIC}) {
        if (line_in_form(record, lead, form, &out.text) && compiles_back(out.text, record)) {
            out.exact = true;
            return out;
        }
    }
    if (!line_in_form(record, lead, EXPLICIT, &out.text)) out.text = lead;
    return out;
}

// Runs `print` with both rule tables moved aside (the compiler appends to
// them), and puts them back after.
template <typename Print>
auto with_tables_aside(Print print) {
    std::vector<statement_record> events = std::move(db.events);
    std::vector<statement_record> actions = std::move(db.actions);
    db.events.clear();
    db.actions.clear();
    auto result = print(events, actions);
    db.events = std::move(events);
    db.actions = std::move(actions);
    return result;
}

}  // namespace

rule_source_line rule_source_of(const statement_record& record, char chain_head) {
    return with_tables_aside([&](const auto&, const auto&) { return line_of(record, chain_head); });
}

std::vector<rule_source_line> rule_source(int table) {
    return with_tables_aside([&](const auto& events, const auto& actions) {
        const std::vector<statement_record>& records = table == EVENTS_TABLE ? events : actions;
        std::vector<rule_source_line> lines;
        int depth = 0;
        char chain_head = 0;
        for (const statement_record& record : records) {
            if (record.line_kind == KIND_END && depth > 0) --depth;
            if (record.line_kind == KIND_IF || record.line_kind == KIND_WHILE) chain_head = record.line_kind;
            rule_source_line line = line_of(record, chain_head);
            line.depth = depth;
            lines.push_back(line);
            if (is_opener_kind(record.line_kind)) ++depth;
        }
        return lines;
    });
}
