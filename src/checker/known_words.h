// SPDX-License-Identifier: GPL-2.0-or-later
// The game's words (verbs, nouns, variables and the rule keywords), looked up
// and suggested for a misspelt word quickly however many the game defines.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "database/word_index.h"

// Suggests the word of a list closest to a given one. Short lists are
// compared word by word; a long one is indexed once, on first use, by the
// words each of its words becomes with one or two letters taken out.
class word_suggester {
public:
    word_suggester() = default;
    explicit word_suggester(std::vector<std::string> words) : words_(std::move(words)) {}
    // ' (did you mean "x"?)' or "".
    std::string suggest(const std::string& word) const;

private:
    const std::string* closest(const std::string& word, int limit) const;
    void build_index() const;

    std::vector<std::string> words_;
    mutable std::vector<std::pair<uint64_t, int>> variants_;  // (key of a variant, word), sorted
    mutable bool indexed_ = false;
};

struct known_words {
    word_index verb_index, noun_index, variable_index;
    word_suggester verbs, nouns, variables, nouns_and_variables, conditions, actions;

    std::vector<int> object_of_noun;  // by noun number: the first object named by it, 0 for none

    // Built from the database once it is read.
    void take_in();
    // The same answers as find_verb_number, find_noun_number and
    // find_variable, through the indexes.
    int16_t verb_number(const std::string& word) const;
    int16_t noun_number(const std::string& word) const;
    int16_t variable_slot(const std::string& word) const;
};
