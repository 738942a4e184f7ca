// SPDX-License-Identifier: GPL-2.0-or-later
// Rule records back into rule lines. A line is written in the most readable
// form that compiles to the very same record: names for variables, verbs and
// nouns, arguments left out where the compiler would fill them in anyway.
// Where that form would be read differently (a word taken for an argument of
// the keyword before it, a name that finds another entry first), every
// argument is written out, and then everything as numbers.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <span>

#include "../compiler/compiler.h"
#include "decompiler.h"

namespace {

enum line_form { READABLE, EXPLICIT, NUMERIC };

// The game's words as the printer asks after them, gathered once for all the
// lines it writes: the database's lookups by name through indexes (the same
// answers), and the entries of each verb and noun number in table order.
class printer_words {
public:
    printer_words() {
        verbs_.catch_up(db.verbs, &vocabulary_entry::word);
        nouns_.catch_up(db.nouns, &vocabulary_entry::word);
        variables_.catch_up(db.variables, &variable_record::name);
        verbs_by_number_ = by_number(db.verbs);
        nouns_by_number_ = by_number(db.nouns);
    }

    int16_t variable(const std::string& word) const {
        int position = variables_.find(word.c_str());
        return position < 0 ? 0 : int16_t(position);
    }
    int16_t verb(const std::string& word) const { return number_of(verbs_, db.verbs, word); }
    int16_t noun(const std::string& word) const { return number_of(nouns_, db.nouns, word); }

    // Positions in db.verbs (nouns: db.nouns) of the entries with `number`,
    // in table order.
    std::span<const int> entries(bool nouns, int number) const {
        const std::vector<int>& positions = nouns ? nouns_by_number_ : verbs_by_number_;
        const std::vector<vocabulary_entry>& table = nouns ? db.nouns : db.verbs;
        auto first = std::lower_bound(positions.begin(), positions.end(), number,
                                      [&](int position, int n) { return table[size_t(position)].number < n; });
        auto last = first;
        while (last != positions.end() && table[size_t(*last)].number == number) ++last;
        return {positions.data() + (first - positions.begin()), size_t(last - first)};
    }

private:
    static std::vector<int> by_number(const std::vector<vocabulary_entry>& table) {
        std::vector<int> positions(table.size());
        for (size_t i = 0; i < table.size(); ++i) positions[i] = int(i);
        std::stable_sort(positions.begin(), positions.end(),
                         [&](int a, int b) { return table[size_t(a)].number < table[size_t(b)].number; });
        return positions;
    }
    static int16_t number_of(const word_index& index, const std::vector<vocabulary_entry>& table,
                             const std::string& word) {
        int position = index.find(word.c_str());
        return position < 0 ? 0 : table[size_t(position)].number;
    }

    word_index verbs_, nouns_, variables_;
    std::vector<int> verbs_by_number_, nouns_by_number_;
};

// A word of the line must stay one word and reach the compiler whole.
bool usable_word(const std::string& word) {
    return !word.empty() && word.find_first_of(" |") == std::string::npos &&
           compare_nocase(word.c_str(), NOT_WORD.data()) != 0;
}

// Whether the compiler would read `word` as a number before any name.
bool starts_with_number(const std::string& word) {
    size_t i = word[0] == '+' || word[0] == '-' ? 1 : 0;
    return i < word.size() && word[i] >= '0' && word[i] <= '9';
}

// The name the compiler resolves to `value` for a first argument of this
// keyword, trying the lookups in its order; "" when there is none.
std::string name_for(const printer_words& words, const rule_keyword& keyword, int value) {
    auto resolves = [&](const std::string& word) {
        if (!usable_word(word) || starts_with_number(word)) return false;
        int found = 0;
        if (keyword.first_arg & ARG_VARIABLE) found = words.variable(word);
        if (!found && (keyword.first_arg & ARG_VERB)) found = words.verb(word);
        if (!found && (keyword.first_arg & ARG_NOUN)) found = words.noun(word);
        return found == value;
    };
    if (value == 0) return "";
    if (keyword.first_means == MEANS_VARIABLE && value > 0 && value < variable_count()) {
        std::string name = field_text(db.variables[size_t(value)].name);
        if (resolves(name)) return name;
    }
    if (keyword.first_means != MEANS_VERB && keyword.first_means != MEANS_NOUN) return "";
    bool nouns = keyword.first_means == MEANS_NOUN;
    const std::vector<vocabulary_entry>& table = nouns ? db.nouns : db.verbs;
    for (int position : words.entries(nouns, value)) {
        std::string word = field_text(table[size_t(position)].word);
        if (resolves(word)) return word;
    }
    return "";
}

// A word that stands for 0 and nothing else: it begins with "0" (so that
// "set x 0" still writes its 0) and names no variable.
std::string zero_word(const printer_words& words) {
    std::string word = "0";
    while (word.size() < 8 && words.variable(word)) word += '0';
    return word;
}

// A word the compiler passes over: no keyword, no variable, no number.
std::string filler_word(const printer_words& words, char kind) {
    std::string word = is_condition_kind(kind) ? "true" : "nothing";
    for (const char* other : {"-", "--", "---"})
        if (words.variable(word)) word = other;
    return word;
}

// One opcode slot as words, or false when no words make it.
bool slot_words(const printer_words& words, const rule_view& record, int slot, keyword_table table,
                line_form form, std::string* out) {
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
        if (!usable_word(name) || words.variable(name) != a1) return false;
        *out = prefix + name;
        return true;
    }
    if (negated && !keyword->negatable) return false;
    std::string first = form == NUMERIC ? "" : name_for(words, *keyword, a1);
    if (first.empty()) first = a1 == 0 ? zero_word(words) : std::to_string(a1);
    int written = 2;
    if (form == READABLE && a2 == keyword->second_arg) written = a1 == 0 ? 0 : 1;
    *out = prefix + keyword->word;
    if (written >= 1) *out += " " + first;
    if (written == 2) *out += " " + (a2 == 0 ? zero_word(words) : std::to_string(a2));
    return true;
}

// The line in one form; false when some slot has no words.
bool line_in_form(const printer_words& words, const rule_view& record, const std::string& lead,
                  line_form form, std::string* out) {
    keyword_table table = keywords_of_kind(record.line_kind);
    *out = lead;
    int used = 0;
    while (used < record.count && record.opcodes[used] != OPCODE_UNUSED) ++used;
    for (int slot = used; slot < record.count; ++slot)  // every slot past count is unused
        if (record.opcodes[slot] != OPCODE_UNUSED) return false;  // a gap the compiler never leaves
    for (int slot = 0; slot < used; ++slot) {
        std::string slot_text;
        if (!slot_words(words, record, slot, table, form, &slot_text)) return false;
        *out += " " + slot_text;
    }
    if (used == 0) *out += " " + filler_word(words, record.line_kind);
    return true;
}

bool same_record(const rule_view& a, const rule_view& b) {
    if (a.line_kind != b.line_kind) return false;
    int held = std::max(a.count, b.count);  // past both, every slot is unused in each
    for (int slot = 0; slot < held; ++slot)
        if (a.opcodes[slot] != b.opcodes[slot] || a.arg1[slot] != b.arg1[slot] || a.arg2[slot] != b.arg2[slot])
            return false;
    return true;
}

// Compiles the line into the (emptied) events table and compares.
bool compiles_back(const std::string& line, const rule_view& record) {
    db.events.clear();
    bool same = compile_rule_line(line.c_str(), EVENTS_TABLE) == 0 && db.events.size() == 1 &&
                same_record(db.events[0], record);
    db.events.clear();
    return same;
}

// The word a record's line starts with: a loop's body is written with its
// own prefix ("do"), every other line with its kind's word.
std::string lead_word(char kind, char chain_head) {
    if (kind == KIND_ACTION && chain_head == KIND_WHILE)
        for (const line_prefix& prefix : LINE_PREFIXES)
            if (prefix.kind == KIND_ACTION && prefix.loop_body) return std::string(prefix.text.substr(0, prefix.text.size() - 1));
    for (const line_kind_form& form : LINE_KINDS)
        if (form.kind == kind) return form.word;
    return "";
}

}  // namespace

namespace {

// The line of one record; compiling it back for comparison uses the events
// table, which the caller has emptied.
rule_source_line line_of(const printer_words& words, const rule_view& record, char chain_head) {
    rule_source_line out;
    std::string lead = lead_word(record.line_kind, chain_head);
    if (lead.empty()) return out;
    if (is_block_kind(record.line_kind)) {
        out.text = lead;
        out.exact = compiles_back(out.text, record);
        return out;
    }
    for (line_form form : {READABLE, EXPLICIT, NUMERIC}) {
        if (line_in_form(words, record, lead, form, &out.text) && compiles_back(out.text, record)) {
            out.exact = true;
            return out;
        }
    }
    if (!line_in_form(words, record, lead, EXPLICIT, &out.text)) out.text = lead;
    return out;
}

// Runs `print` with both rule tables moved aside (the compiler appends to
// them), and puts them back after. The word tables stay as they are, so the
// lines compiled back look their words up through indexes.
template <typename Print>
auto with_tables_aside(Print print) {
    rule_table events = std::move(db.events);
    rule_table actions = std::move(db.actions);
    db.events.clear();
    db.actions.clear();
    auto result = [&] {
        indexed_word_lookups indexed;
        return print(events, actions);
    }();
    db.events = std::move(events);
    db.actions = std::move(actions);
    return result;
}

}  // namespace

rule_source_line rule_source_of(const rule_view& record, char chain_head) {
    return with_tables_aside([&](const auto&, const auto&) { return line_of(printer_words(), record, chain_head); });
}

std::vector<rule_source_line> rule_source(int table) {
    return with_tables_aside([&](const auto& events, const auto& actions) {
        const rule_table& records = table == EVENTS_TABLE ? events : actions;
        printer_words words;
        std::vector<rule_source_line> lines;
        int depth = 0;
        char chain_head = 0;
        for (const rule_view& record : records) {
            if (record.line_kind == KIND_END && depth > 0) --depth;
            if (record.line_kind == KIND_IF || record.line_kind == KIND_WHILE) chain_head = record.line_kind;
            rule_source_line line = line_of(words, record, chain_head);
            line.depth = depth;
            lines.push_back(line);
            if (is_opener_kind(record.line_kind)) ++depth;
        }
        return lines;
    });
}
