// SPDX-License-Identifier: GPL-2.0-or-later
// The suggestions for misspelt words: a long list is searched through an
// index of its words with letters taken out, and must suggest exactly what
// comparing the word with every word of the list suggests.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "checker/check_context.h"
#include "checker/known_words.h"

namespace {

// The list repeated in front of enough words that match nothing, so that
// the suggester indexes it; the first copy still comes first on a tie.
std::vector<std::string> long_list(const std::vector<std::string>& words) {
    std::vector<std::string> list = words;
    for (int i = 0; i < 1000; ++i) list.push_back("zq" + std::to_string(100000 + i));
    return list;
}

}  // namespace

TEST(Suggestions, ALongListSuggestsWhatAShortOneDoes) {
    const std::vector<std::string> words = {"take", "lantern", "lamp", "examine", "north", "inventory",
                                            "ring", "rings", "swim", "MESSAGE", "carried", "x"};
    word_suggester indexed(long_list(words));
    struct typo {
        const char* word;
        const char* expected;  // "" for no suggestion
    } cases[] = {
        {"tkae", " (did you mean \"take\"?)"},           // two letters swapped
        {"lanter", " (did you mean \"lantern\"?)"},      // one left out
        {"lanterns", " (did you mean \"lantern\"?)"},    // one too many
        {"lamb", " (did you mean \"lamp\"?)"},           // one replaced
        {"exmaine", " (did you mean \"examine\"?)"},     // swapped, in a long word
        {"invntry", " (did you mean \"inventory\"?)"},   // two left out of a word past 8 letters
        {"message", " (did you mean \"MESSAGE\"?)"},     // case ignored
        {"rimg", " (did you mean \"ring\"?)"},           // first of a tie: ring before rings
        {"xx", ""},                                      // too short to guess
        {"banana", ""},                                  // nothing close
        {"carriedcarriedcarriedcarriedcarried", ""},     // too long for any word
    };
    for (const typo& t : cases) {
        SCOPED_TRACE(t.word);
        EXPECT_EQ(did_you_mean(t.word, words), t.expected);
        EXPECT_EQ(indexed.suggest(t.word), t.expected);
    }
}

TEST(Suggestions, RandomTyposAgreeBetweenTheIndexAndTheWordByWordSearch) {
    std::mt19937 random(7);
    auto letters = [&](int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += char('a' + random() % 5);  // few letters: many near neighbours
        return s;
    };
    std::vector<std::string> vocabulary;
    for (int i = 0; i < 200; ++i) vocabulary.push_back(letters(3 + int(random() % 6)));
    word_suggester indexed(long_list(vocabulary));
    int suggested = 0;
    for (int i = 0; i < 500; ++i) {
        std::string word = letters(3 + int(random() % 7));
        std::string expected = did_you_mean(word, vocabulary);
        EXPECT_EQ(indexed.suggest(word), expected) << word;
        suggested += !expected.empty();
    }
    EXPECT_GT(suggested, 100);  // the typos are near enough to test something
}
