// SPDX-License-Identifier: GPL-2.0-or-later
// A freshly reset database with its pool, for every database test.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "database/database.h"

struct FreshDatabase : ::testing::Test {
    void SetUp() override {
        if (!db.pool) {
            ASSERT_TRUE(pool_allocate());
        }
        reset_database();
        std::memset(db.pool, 0, POOL_SIZE);
        std::memset(db.directions, 0, sizeof db.directions);
    }
};

// Appends a variable the way the variables section does: the placeholder
// first, then the named slot.
inline int add_variable(const char* name) {
    if (db.variables.empty()) {
        variable_record placeholder;
        std::memcpy(placeholder.name, "^foobar^", 8);
        db.variables.push_back(placeholder);
    }
    variable_record v;
    copy_word(v.name, name, 8);
    db.variables.push_back(v);
    return int(db.variables.size()) - 1;
}

inline void add_word(std::vector<vocabulary_entry>& table, const char* word, int16_t number) {
    vocabulary_entry e;
    copy_word(e.word, word, 8);
    e.number = number;
    table.push_back(e);
}
