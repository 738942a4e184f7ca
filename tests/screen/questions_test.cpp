// SPDX-License-Identifier: GPL-2.0-or-later
// The one-key questions with their echoes, and the three kinds of pause.
#include "screen/text_screen.h"

namespace {

using namespace text_test;

struct Questions : TextScreen {
    static void push_codes(std::initializer_list<int> codes) {
        for (int code : codes) key_push(code);
    }
};

TEST_F(Questions, YesNo) {
    const struct {
        char yes, no;
        const char* question;
        std::initializer_list<int> keys;
        int answer;
        const char* line;
    } cases[] = {
        {'y', 'n', nullptr, {'y'}, 1, "(y/n)? y"},
        {'y', 'n', nullptr, {'Y'}, 1, "(y/n)? Y"},  // accepted and echoed as typed
        {'y', 'n', nullptr, {27, 'q', 13, 'y' + 256, 'N'}, 0, "(y/n)? N"},
        {'J', 'N', nullptr, {'x', 'n'}, 0, "(j/n)? n"},
        {'x', 'x', "Same? ", {'X'}, 1, "Same? X"},  // the yes letter is tested first
        {'y', 'n', "Really? ", {'n'}, 0, "Really? n"},
        // A character typed as text means nothing to a question; the plain code does.
        {'\x82', 'n', nullptr, {KEY_TYPED_CHARACTER + 0x82, 0x82}, 1, "(\x82/n)? \x82"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        db.yes_letter = c.yes;
        db.no_letter = c.no;
        push_codes(c.keys);
        EXPECT_EQ(ask_yes_no(c.question), c.answer);
        EXPECT_FALSE(key_pressed());
        EXPECT_EQ(text_at(4, BOTTOM_Y), c.line);
    }
}

TEST_F(Questions, QuestionScrollsInAndTheEchoFollowsItsLastLine) {
    say("earlier");
    std::string question = std::string(95, 'q') + " tail? ";
    key_push('y');
    ask_yes_no(question.c_str());
    EXPECT_EQ(text_at(4, BOTTOM_Y - 32), "earlier");
    EXPECT_EQ(text_at(4, ABOVE_BOTTOM_Y), std::string(95, 'q'));
    EXPECT_EQ(text_at(4, BOTTOM_Y), "tail? y");
    EXPECT_EQ(output_flags, DRAW_EDIT_LINE);
}

// The echo is word-wrapped like every text: with less than a character's
// width left on the line it is cut to nothing.
TEST_F(Questions, EchoNeedsRoomOnTheLine) {
    const struct {
        int length;
        const char* echo;
    } cases[] = {{98, "y"}, {99, ""}};
    for (const auto& c : cases) {
        std::string question(size_t(c.length), 'q');
        key_push('y');
        EXPECT_EQ(ask_yes_no(question.c_str()), 1);
        EXPECT_EQ(text_at(4, BOTTOM_Y), question + c.echo);
    }
}

TEST_F(Questions, NumberedChoice) {
    const struct {
        const char* question;
        int count;
        std::initializer_list<int> keys;
        int answer;
        const char* line;
    } cases[] = {
        {nullptr, 3, {'0', '4', 'a', '3'}, 3, "(1:3): 3"},
        {nullptr, 0, {'3', '2'}, 2, "(1:2): 2"},
        {nullptr, 1, {'1'}, 1, "(1:2): 1"},
        {nullptr, -5, {27, '6', '5'}, 5, "(1:5): 5"},  // negative: Escape is not allowed
        {nullptr, 12, {'0', '9'}, 9, "(1:9): 9"},
        {nullptr, 4, {'x', 27}, 0, "(1:4): "},  // Escape answers 0 and echoes nothing
        {"Slot? ", 9, {'7'}, 7, "Slot? 7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        push_codes(c.keys);
        EXPECT_EQ(ask_number(c.question, c.count), c.answer);
        EXPECT_FALSE(key_pressed());
        EXPECT_EQ(text_at(4, BOTTOM_Y), c.line);
    }
}

TEST_F(Questions, PausesAgainstTheClock) {
    uint32_t start = clock_ms();
    EXPECT_EQ(pause_wait(250), 250);  // no key: the whole time
    EXPECT_EQ(clock_ms() - start, 250u);

    key_push('k');
    start = clock_ms();
    EXPECT_EQ(pause_wait(250), 'k');  // a key ends it and is taken
    EXPECT_EQ(clock_ms() - start, 0u);
    EXPECT_FALSE(key_pressed());

    // The mouse wheel is no key: its notches neither end a timed pause nor
    // wait for the next prompt.
    key_push(KEY_WHEEL_UP);
    key_push(KEY_WHEEL_DOWN);
    start = clock_ms();
    EXPECT_EQ(pause_wait(250), 250);
    EXPECT_EQ(clock_ms() - start, 250u);
    EXPECT_FALSE(key_pressed());

    key_push('q');
    start = clock_ms();
    EXPECT_EQ(pause_wait(-300), 300);  // the keyboard is not looked at
    EXPECT_EQ(clock_ms() - start, 300u);
    EXPECT_TRUE(key_pressed());
    EXPECT_EQ(pause_wait(0), 'q');  // waits for a key and takes it
    EXPECT_FALSE(key_pressed());
}

TEST_F(Questions, KeysTypedDuringAnUninterruptiblePauseReachTheCommandLine) {
    push_keys("look\n");
    pause_wait(-100);
    char line[128];
    read_command(line, 127);
    EXPECT_STREQ(line, "look");
}

}  // namespace
