// SPDX-License-Identifier: GPL-2.0-or-later
// The string pool and its join rule.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "database_fixture.h"

namespace {

using Pool = FreshDatabase;

TEST_F(Pool, FirstTextLandsAtOffsetOneAfterReset) {
    EXPECT_EQ(highest_location(), -1);
    EXPECT_EQ(highest_object(), -1);
    EXPECT_EQ(verb_count(), 0);
    EXPECT_EQ(pool_append("hello", 0), 1u);
    EXPECT_STREQ(pool_text(1), "hello");
    EXPECT_EQ(db.pool_cursor, 7u);
}

TEST_F(Pool, JoinRule) {
    struct Case {
        const char* first;
        const char* second;
        const char* joined;
    } cases[] = {
        {"Hello", "world", "Hello world"},
        {"Hello\\", "world", "Hello\\world"},
        {"Hello\xFF", "world", "Helloworld"},
    };
    for (const Case& c : cases) {
        SetUp();
        text_ref r = pool_append(c.first, 0);
        pool_append(c.second, 1);
        EXPECT_STREQ(pool_text(r), c.joined) << c.first;
        EXPECT_EQ(db.pool_cursor, r + std::strlen(c.joined) + 1);
    }
}

TEST_F(Pool, JoinWithEmptyPoolStoresNewText) {
    EXPECT_EQ(pool_append("text", 1), 1u);
    EXPECT_EQ(db.pool[0], 0);
    EXPECT_STREQ(pool_text(1), "text");
}

TEST_F(Pool, TextEndingOnLastByteFitsOneMoreDoesNot) {
    std::string big(POOL_SIZE - 2 - 10, 'a');
    ASSERT_NE(pool_append(big.c_str(), 0), 0u);
    uint32_t cursor = db.pool_cursor;  // POOL_SIZE - 10
    std::string rest(POOL_SIZE - 1 - cursor, 'b');  // terminator lands on the last byte
    std::string too_long = rest + "b";
    EXPECT_EQ(pool_append(too_long.c_str(), 1), 0u);
    EXPECT_EQ(db.pool_cursor, cursor);
    EXPECT_EQ(db.pool[cursor - 1], 0) << "a failed join leaves the terminator";
    EXPECT_NE(pool_append(rest.c_str(), 0), 0u);
    EXPECT_EQ(db.pool_cursor, POOL_SIZE);
}

// The join's step back over a backslash or 0xFF marker gains the new text
// a byte or two; when it still does not fit, marker and terminator stay.
TEST_F(Pool, FailedJoinAfterAMarkerChangesNothing) {
    for (const char* last : {"end\\", "end\xFF", "end"}) {
        SetUp();
        std::string filler(POOL_SIZE - 20, 'a');
        ASSERT_NE(pool_append(filler.c_str(), 0), 0u);
        text_ref r = pool_append(last, 0);
        uint32_t cursor = db.pool_cursor;
        size_t room = POOL_SIZE - cursor;  // bytes left after the last terminator
        std::string too_long(room + std::strlen(last) + 1, 'b');
        EXPECT_EQ(pool_append(too_long.c_str(), 1), 0u) << last;
        EXPECT_EQ(db.pool_cursor, cursor) << last;
        EXPECT_STREQ(pool_text(r), last);
    }
}

// A loaded game's pool replaces every earlier text, even those a reset left
// behind in the arena: nothing of them can be read past the new texts.
TEST_F(Pool, InstalledTextsLeaveNothingOfEarlierOnesBehind) {
    std::string long_text(5000, 'x');
    pool_append(long_text.c_str(), 0);
    reset_database();
    pool_append("short", 0);
    const unsigned char loaded[] = {0, 'h', 'i', 0};
    pool_install(loaded, sizeof loaded);
    EXPECT_EQ(db.pool_cursor, 4u);
    EXPECT_STREQ(pool_text(1), "hi");
    for (uint32_t i = 4; i < POOL_SIZE; ++i) ASSERT_EQ(db.pool[i], 0) << "byte " << i;
}

}  // namespace
