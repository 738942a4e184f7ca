// SPDX-License-Identifier: GPL-2.0-or-later
// The one game database of a run and its string pool.
#include "database.h"

#include <cstdlib>
#include <cstring>
#include <utility>

game_database db;

// Every pool byte from here on is zero: clearing the rest of the pool for a
// loaded game then touches only what earlier texts used.
static uint32_t pool_zero_from = 1;

bool pool_allocate() {
    db.pool = static_cast<unsigned char*>(std::calloc(POOL_SIZE, 1));
    db.pool_cursor = 1;
    pool_zero_from = 1;
    return db.pool != nullptr;
}

void pool_release() {
    std::free(db.pool);
    db.pool = nullptr;
}

// The join rule: the terminator of the last text becomes a blank; after a
// backslash the new text overwrites that blank (the backslash stays, to break
// the line later), after a 0xFF marker it overwrites both marker and blank.
text_ref pool_append(const char* text, int join) {
    if (!db.pool || !text) return 0;
    uint32_t cursor = db.pool_cursor;
    bool joining = join == 1 && cursor > 1;
    uint32_t blank = 0;  // where the join's blank goes
    if (joining) {
        blank = cursor - 1;
        unsigned char before = db.pool[blank - 1];
        if (before == '\\')
            cursor -= 1;
        else if (before == 0xFF)
            cursor -= 2;
    }
    size_t length = std::strlen(text);
    if (cursor + length >= POOL_SIZE) return 0;  // nothing changes, not even the blank
    if (joining) db.pool[blank] = ' ';
    std::memcpy(db.pool + cursor, text, length + 1);
    db.pool_cursor = cursor + uint32_t(length) + 1;
    if (db.pool_cursor > pool_zero_from) pool_zero_from = db.pool_cursor;
    return cursor;
}

void pool_install(const unsigned char* bytes, uint32_t length) {
    std::memcpy(db.pool, bytes, length);
    if (pool_zero_from > length) std::memset(db.pool + length, 0, pool_zero_from - length);
    pool_zero_from = length;
    db.pool_cursor = length;
}

// The defaults are the struct's own initialisers, so they live in one place.
int reset_database() {
    game_database fresh;
    fresh.pool = db.pool;
    std::memcpy(fresh.directions, db.directions, sizeof fresh.directions);
    db = std::move(fresh);
    if (db.pool) db.pool[0] = 0;
    return 0;
}
