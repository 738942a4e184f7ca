// SPDX-License-Identifier: GPL-2.0-or-later
// The case-insensitive compares and the field splitter every parser leans on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "database/database.h"

namespace {

// The terminator takes part as a 0 byte, so "ABC" against "abcd" gives 0 - 100 = -100. Folding
// must be limited to A-Z: '[' is 91 and '{' is 123, and setting the lower-case bit blindly would
// make them equal instead of -32 apart.
TEST(CompareNocase, ResultIsTheDifferenceOfTheFirstLoweredPair) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    } cases[] = {
        {"abc", "ABC", 0},
        {"", "", 0},
        {"abc", "ABD", 'c' - 'd'},
        {"ABC", "abcd", -'d'},          // the shorter string ends first
        {"a", "", 'a'},
        {"[", "{", '[' - '{'},          // only A-Z are folded
        {"\xE9", "a", -23 - 'a'},       // bytes compare as signed 8-bit values
        {"--HELP", "--help", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(compare_nocase(c.a, c.b), c.expected) << c.a << " / " << c.b;
}

// With n = 0 nothing is compared and the result is 0. With n = 100 the compare must stop at the
// common terminator, or it would read past both literals.
TEST(CompareNocaseN, StopsAfterNCharactersOrWhereBothEnd) {
    struct Case {
        const char* a;
        const char* b;
        int n;
        int expected;
    } cases[] = {
        {"[system] x", "[System]", 8, 0},  // a prefix test
        {"lanterns1", "lanterns", 8, 0},
        {"lamp", "lamps", 8, -'s'},
        {"la", "lamp", 8, -'m'},
        {"abc", "xyz", 0, 0},
        {"ABC", "abc", 3, 0},
        {"ab", "abc", 3, -'c'},
        {"same", "SAME", 100, 0},          // both end before n
        {"abc", "abd", 2, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(compare_nocase_n(c.a, c.b, c.n), c.expected) << c.a << " / " << c.b << " n=" << c.n;
}

std::vector<std::string> split(const char* text) {
    // next_field takes a writable cursor and splits in place, so it works on a copy of the
    // literal. Each field is copied out again before the buffer goes away.
    std::string buffer = text;
    char* cursor = buffer.data();
    std::vector<std::string> fields;
    while (char* field = next_field(&cursor, ',')) fields.push_back(field);
    // One call more after the null result: a finished cursor must stay finished.
    EXPECT_EQ(next_field(&cursor, ','), nullptr) << "stays finished";
    return fields;
}

// Fields number one more than the commas, so ",," gives three empty fields and an empty text gives
// one.
TEST(NextField, SplitsInPlaceAndKeepsEmptyFields) {
    using V = std::vector<std::string>;
    EXPECT_EQ(split("5,north,,x"), (V{"5", "north", "", "x"}));
    EXPECT_EQ(split("a,"), (V{"a", ""}));
    EXPECT_EQ(split(""), (V{""}));
    EXPECT_EQ(split(",,"), (V{"", "", ""}));
    char* none = nullptr;
    EXPECT_EQ(next_field(&none, ','), nullptr);
}

// read_atoi is strtol's answer cut to int, overflow and odd input included.
TEST(ReadAtoi, GivesWhatStrtolGives) {
    // The last but one literal is written in two pieces because "\xa05" would be read as a single
    // hex escape.
    const char* cases[] = {"", "12", "  -7x", "+3", "\t\n 42", "\v5", " \f-0", "-", "+-1", "0x10", "007",
                           "2147483648", "4294967297", "-2147483649", "9223372036854775807",
                           "9223372036854775808", "-9223372036854775808", "-9223372036854775809",
                           "99999999999999999999999", "-99999999999999999999999", ("\xa0" "5"), "1 2"};
    // Where long has 64 bits, 4294967297 is cut to 1, and 9223372036854775808 is first clamped to
    // the largest long and then cut to -1.
    for (const char* c : cases) EXPECT_EQ(read_atoi(c), int(std::strtol(c, nullptr, 10))) << "\"" << c << "\"";
    const char alphabet[] = " \t+-0123456789x9";
    // A fixed seed gives the same 20000 texts on every run, so a failure can be repeated.
    unsigned seed = 7;
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        // Lengths run from 0 to 23, enough digits to overflow a 64-bit long.
        int length = int(seed % 24);
        for (int i = 0; i < length; ++i) {
            seed = seed * 1103515245u + 12345u;
            text += alphabet[(seed >> 16) % (sizeof alphabet - 1)];
        }
        // Moves the seed on even when the text was empty. Without this step a round of length 0
        // would leave the seed as it was, and every later round would be empty too.
        seed = seed * 1103515245u + 12345u;
        ASSERT_EQ(read_atoi(text.c_str()), int(std::strtol(text.c_str(), nullptr, 10))) << "\"" << text << "\"";
    }
}

}  // namespace
