// SPDX-License-Identifier: GPL-2.0-or-later
// The compiler's word lookups. While a source is read, its tables only grow,
// so the per-read indexes take in new entries as they come and a rule line
// costs the same however large the vocabulary is.
#include "compiler.h"

static bool indexed() { return source_read.reads_active > 0 || source_read.lookups_held > 0; }

int16_t source_find_variable(const char* word) {
    if (!indexed()) return find_variable(word);
    source_read.variables.catch_up(db.variables, &variable_record::name);
    int position = source_read.variables.find(word);
    return position < 0 ? 0 : int16_t(position);
}

static int16_t find_in(word_index& index, const std::vector<vocabulary_entry>& table, const char* word) {
    index.catch_up(table, &vocabulary_entry::word);
    int position = index.find(word);
    return position < 0 ? 0 : table[size_t(position)].number;
}

int16_t source_find_verb(const char* word) {
    if (!indexed()) return find_verb_number(word);
    return find_in(source_read.verbs, db.verbs, word);
}

int16_t source_find_noun(const char* word) {
    if (!indexed()) return find_noun_number(word);
    return find_in(source_read.nouns, db.nouns, word);
}

// The indexes may hold the tables of an earlier read or game: the first
// hold starts them afresh.
indexed_word_lookups::indexed_word_lookups() {
    if (source_read.lookups_held++ > 0) return;
    source_read.verbs = word_index();
    source_read.nouns = word_index();
    source_read.variables = word_index();
}

indexed_word_lookups::~indexed_word_lookups() {
    if (source_read.lookups_held > 0) --source_read.lookups_held;
}
