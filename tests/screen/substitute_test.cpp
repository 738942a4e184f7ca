// SPDX-License-Identifier: GPL-2.0-or-later
// Variable values in texts, and the fixed work buffer they are put into.
#include "screen/text_screen.h"

namespace {

using namespace text_test;

struct Substitute : TextScreen {
    std::string substituted(const std::string& text) {
        char out[WORK_BUFFER_SIZE];
        EXPECT_EQ(substitute_vars(text.c_str(), out), 0);
        return out;
    }
};

TEST_F(Substitute, PercentRules) {
    add_variable("score", 7);
    add_variable("debt", -12);
    add_variable("longname", 3);  // exactly 8 characters
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"Score: %score%%%", "Score: 7%"},
        {"%SCORE% points", "7 points"},
        {"owed %debt%", "owed -12"},
        {"%nothing% here", "0 here"},
        {"%^foobar^%", "0"},  // the placeholder slot is no variable
        {"100%", "100"},
        {"a % b", "a "},
        {"%%", "%"},
        {"%%%%", "%%"},
        {"%longname%/%longnamextra%", "3/3"},  // 8 significant characters
        {"no percent at all", "no percent at all"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(substituted(c.text), c.shown) << c.text;
}

TEST_F(Substitute, WithoutVariablesEveryNameGivesZero) {
    EXPECT_EQ(substituted("%score%"), "0");
}

// The copy never passes its 2048 bytes, however far values expand the text.
TEST_F(Substitute, WorkBufferIsNeverOverrun) {
    add_variable("v", -32768);
    struct {
        char out[WORK_BUFFER_SIZE];
        char guard[64];
    } buffer;
    std::memset(buffer.guard, 'G', sizeof buffer.guard);
    std::string expanding;
    for (int i = 0; i < 1000; ++i) expanding += "%v%";
    std::string plain(5000, 'x');
    std::string doubled(5000, '%');
    for (const std::string& text : {expanding, plain, doubled}) {
        substitute_vars(text.c_str(), buffer.out);
        EXPECT_EQ(std::strlen(buffer.out), size_t(WORK_BUFFER_SIZE - 1));
        EXPECT_EQ(std::string(buffer.guard, sizeof buffer.guard), std::string(64, 'G'));
    }
    EXPECT_EQ(std::string(buffer.out, 4), "%%%%");
}

// Every text written goes through the substitution.
TEST_F(Substitute, WrittenTextsShowTheValues) {
    add_variable("score", 42);
    say("You have %score% points");
    EXPECT_EQ(text_at(4, BOTTOM_Y), "You have 42 points");
}

}  // namespace
