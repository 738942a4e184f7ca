// SPDX-License-Identifier: GPL-2.0-or-later
// What the pieces of the game index look up again and again (the words of a
// number, the objects that start in a place or answer to a noun), gathered
// once, so that a game at the table limits is indexed in time proportional
// to its size.
#include "index_page.h"

namespace {

index_lookups lookups;

// Entry numbers are int16: anything below 0 has no slot.
constexpr size_t NUMBER_SLOTS = 32768;

void gather_words(const std::vector<vocabulary_entry>& table, std::vector<std::vector<std::string>>* words) {
    words->assign(NUMBER_SLOTS, {});
    for (const vocabulary_entry& entry : table)
        if (entry.number >= 0) (*words)[size_t(entry.number)].push_back(html_escape(utf8_from_cp437(field_text(entry.word, 8).c_str(), LAYOUT_AS_SYMBOLS)));
}

}  // namespace

void prepare_index_lookups() {
    gather_words(db.verbs, &lookups.verb_words);
    gather_words(db.nouns, &lookups.noun_words);
    lookups.objects_at.assign(NUMBER_SLOTS, {});
    lookups.objects_by_noun.assign(NUMBER_SLOTS, {});
    for (size_t o = 1; o < db.objects.size(); ++o) {
        const object_record& object = db.objects[o];
        if (!object.name) continue;
        if (object.initial_location > 0) lookups.objects_at[size_t(object.initial_location)].push_back(int(o));
        if (object.noun >= 0) lookups.objects_by_noun[size_t(object.noun)].push_back(int(o));
    }
}

const index_lookups& index_lookup() { return lookups; }

const std::vector<std::string>& words_of_number(index_entity kind, int number) {
    static const std::vector<std::string> none;
    const auto& words = kind == ENTITY_VERB ? lookups.verb_words : lookups.noun_words;
    if (number < 0 || size_t(number) >= words.size()) return none;
    return words[size_t(number)];
}
