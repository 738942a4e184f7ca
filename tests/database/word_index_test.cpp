// SPDX-License-Identifier: GPL-2.0-or-later
// The word index answers every lookup exactly as a walk through the table in
// order does: synonyms, a word defined twice, case, names cut at 8
// characters, empty and non-ASCII names, fields filled to the last byte.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "database/word_index.h"
#include "database_fixture.h"

namespace {

using WordIndex = FreshDatabase;

const char* const NAMES[] = {"lamp", "LAMP", "Lantern", "lanterns", "lanternX", "lanter", "", "key",
                             "\x84pfel", "\xc4PFEL", "lamp", "abcdefgh", "ABCDEFGHI", "a", "b c", "keys"};
const char* const QUERIES[] = {"lamp", "Lamp", "lantern", "LANTERNS", "lanternsz", "lanternxyz", "lante",
                               "", "key", "keys", "\x84PFEL", "\xc4pfel", "abcdefgh", "abcdefghijk",
                               "ABCDEFG", "a", "A", "b c", "missing", "^foobar^", "lamp "};

TEST_F(WordIndex, FindsWhatTheTableWalkFinds) {
    for (int n = 0; n < int(sizeof NAMES / sizeof NAMES[0]); ++n) {
        add_word(db.nouns, NAMES[n], int16_t(100 + n));
        add_variable(NAMES[n]);
    }
    vocabulary_entry full;  // all eight bytes used, no terminator
    std::memcpy(full.word, "EIGHTCHR", 8);
    full.number = 7;
    db.nouns.push_back(full);

    word_index nouns, variables;
    nouns.catch_up(db.nouns, &vocabulary_entry::word);
    variables.catch_up(db.variables, &variable_record::name);
    for (const char* query : QUERIES) {
        SCOPED_TRACE(testing::Message() << "\"" << query << "\"");
        int noun = nouns.find(query);
        EXPECT_EQ(noun < 0 ? 0 : db.nouns[size_t(noun)].number, find_noun_number(query));
        int slot = variables.find(query);
        EXPECT_EQ(slot < 0 ? 0 : slot, find_variable(query));
    }
    EXPECT_EQ(db.nouns[size_t(nouns.find("eightchrs"))].number, find_noun_number("eightchrs"));
}

// Entries added after the index was made are taken in on the next catch-up;
// an earlier entry keeps its word.
TEST_F(WordIndex, TakesInWhatTheTableGrewBy) {
    word_index index;
    add_word(db.verbs, "open", 1);
    index.catch_up(db.verbs, &vocabulary_entry::word);
    add_word(db.verbs, "OPEN", 2);
    add_word(db.verbs, "close", 3);
    index.catch_up(db.verbs, &vocabulary_entry::word);
    EXPECT_EQ(db.verbs[size_t(index.find("Open"))].number, 1);
    EXPECT_EQ(db.verbs[size_t(index.find("close"))].number, 3);
    db.verbs.clear();
    add_word(db.verbs, "shut", 4);
    index.catch_up(db.verbs, &vocabulary_entry::word);  // shorter than before: indexed afresh
    EXPECT_EQ(index.find("open"), -1);
    EXPECT_EQ(index.find("shut"), 0);
}

}  // namespace
