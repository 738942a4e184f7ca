// SPDX-License-Identifier: GPL-2.0-or-later
// An index over a table of names significant to 8 characters (verbs, nouns,
// variables): each name, case-folded as the lookups compare it, maps to the
// first entry of the table that has it. A lookup through the index therefore
// finds exactly the entry a walk through the table in order finds, synonyms
// and names defined twice included.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "database.h"

// The first 8 characters of a name up to its end, A-Z lowered, as one number.
uint64_t word_key(const char* word);
// The same for a zero-padded 8-character field (no terminator needed).
uint64_t field_key(const char (&field)[8]);

struct word_index {
    std::unordered_map<uint64_t, int> first;  // key -> position of the first entry with it
    size_t indexed = 0;                       // entries [0, indexed) are in

    // Takes in the entries added since the last call. Expects the table to
    // have only grown since; a shorter one is indexed afresh.
    template <class Entry, class Name>
    void catch_up(const std::vector<Entry>& table, Name Entry::*name) {
        if (table.size() < indexed) {
            first.clear();
            indexed = 0;
        }
        for (; indexed < table.size(); ++indexed) first.emplace(field_key(table[indexed].*name), int(indexed));
    }

    // The position of the first entry named `word`, or -1.
    int find(const char* word) const {
        auto it = first.find(word_key(word));
        return it == first.end() ? -1 : it->second;
    }
};
