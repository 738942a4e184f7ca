// The compiler's word lookups. While a source is read, its tables only grow,
// so the per-read indexes take in new entries as they come and a rule line
// costs the same however large the vocabulary is.
#include "compiler.h"

int16_t source_find_variable(const char* word) {
    if (source_read.reads_active == 0) return find_variable(word);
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
    if (source_read.reads_active == 0) return find_verb_number(word);
    return find_in(source_read.verbs, db.verbs, word);
}

int16_t source_find_noun(const char* word) {
    if (source_read.reads_active == 0) return find_noun_number(word);
    return find_in(source_read.nouns, db.nouns, word);
}
