// SPDX-License-Identifier: GPL-2.0-or-later
// The sections that list words: [Verbs], [Nouns] and [Vars].
#include "../database/language_surface.h"
#include "compiler.h"

namespace {

// The placeholder that keeps variable slot 0 from ever being found.
constexpr char VARIABLE_PLACEHOLDER[] = "^foobar^";

}  // namespace

// "#n,word1,word2,...": every word becomes an entry with number n (1..32766).
// An empty field adds an entry with an empty word. A full table is the one
// error (-1); the words added before it stay.
int parse_vocabulary_line(char* line, int nouns) {
    std::vector<vocabulary_entry>& table = nouns ? db.nouns : db.verbs;
    if (line[0] != '#') return WARNING_REFUSED;
    char* cursor = line + 1;
    int number = read_atoi(next_field(&cursor, ','));
    const record_format& f = *record_format_of(nouns ? SECTION_NOUNS : SECTION_VERBS);
    if (number < f.lowest || number > f.highest) return WARNING_REFUSED;
    if (!cursor) return WARNING_FIELD_MISSING;
    while (cursor) {
        const char* word = next_field(&cursor, ',');
        if (table.size() >= size_t(LIST_TABLE_LIMIT)) return ERROR_REFUSED;
        vocabulary_entry entry;
        copy_word(entry.word, word, sizeof entry.word);
        entry.number = int16_t(number);
        table.push_back(entry);
    }
    return LINE_ACCEPTED;
}

// Every line, whatever it begins with, lists variable names separated by ",".
// Slot 0 is the placeholder, written with the first variable. A full table
// stops silently.
int parse_variables_line(char* line) {
    if (db.variables.empty()) {
        variable_record placeholder;
        copy_word(placeholder.name, VARIABLE_PLACEHOLDER, sizeof placeholder.name);
        db.variables.push_back(placeholder);
    }
    char* cursor = line;
    while (cursor) {
        const char* name = next_field(&cursor, ',');
        if (db.variables.size() >= size_t(LIST_TABLE_LIMIT)) break;
        variable_record variable;
        copy_word(variable.name, name, sizeof variable.name);
        db.variables.push_back(variable);
    }
    return LINE_ACCEPTED;
}
