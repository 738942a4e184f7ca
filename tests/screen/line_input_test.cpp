// SPDX-License-Identifier: GPL-2.0-or-later
// The command line: typing and editing, the width and length limits, the
// history keys, and the keys that act at once.
#include <unistd.h>

#include "screen/text_screen.h"

namespace {

using namespace text_test;

struct LineInput : TextScreen {
    char buffer[128] = {};

    std::string command(const char* keys, int limit = 127) {
        push_keys(keys);
        EXPECT_EQ(read_command(buffer, limit), 0);
        EXPECT_FALSE(key_pressed()) << "keys left over";
        return buffer;
    }
};

TEST_F(LineInput, TypingAndBackspace) {
    const struct {
        const char* keys;
        const char* line;
    } cases[] = {
        {"look\n", "look"},
        {"lokk\b\bok\n", "look"},
        {"\b\bgo\n", "go"},  // Backspace on an empty line does nothing
        {"ab\b\b\b\n", ""},
        {"\n", ""},
        {"~\x7F!\n", "~\x7F!"},  // 127 is typed like any character
        {"caf\x82 \x85\xFF\n", "caf "},  // plain codes 128-255 are no characters
    };
    for (const auto& c : cases) EXPECT_EQ(command(c.keys), c.line) << c.keys;
}

TEST_F(LineInput, OtherKeysAreIgnored) {
    for (int key : {27, 9, 0, 128, 130, 255, 300, 383, 1000, KEY_TYPED_CHARACTER + 'a', KEY_TYPED_CHARACTER + 0x100})
        key_push(key);
    EXPECT_EQ(command("x\n"), "x");
}

// Accented characters typed as text come as KEY_TYPED_CHARACTER + the font's
// byte, and the line holds that byte; they count against both limits.
TEST_F(LineInput, TypedCharactersEnterTheirFontBytes) {
    for (int byte : {0x82, 0x85, 0xFF}) key_push(typed_character_key(byte));
    EXPECT_EQ(command("s\n"), "\x82\x85\xFFs");
    for (int i = 0; i < 6; ++i) key_push(typed_character_key(0x82));
    EXPECT_EQ(command("\n", 4), "\x82\x82\x82\x82");
    std::string keys(93, 'k');
    push_keys(keys.c_str());
    key_push(typed_character_key(0x82));
    key_push(typed_character_key(0x85));
    EXPECT_EQ(command("\n"), keys + "\x82") << "the 95th character is refused";
}

TEST_F(LineInput, PromptScrollsInAndTheFinishedLineStays) {
    say("before");
    std::strcpy(db.Prompt, "What? ");
    command("go north\n");
    EXPECT_EQ(text_at(4, ABOVE_BOTTOM_Y), "before");
    EXPECT_EQ(text_at(4, BOTTOM_Y), "What? go north");  // no cursor mark after Enter
    EXPECT_EQ(output_flags, DRAW_EDIT_LINE);
}

TEST_F(LineInput, DisplayedLineMustLeaveRoomForTheCursor) {
    const struct {
        const char* prompt;
        size_t longest;
    } cases[] = {
        {">", 94},     // the 95th character is refused
        {"12345", 90},  // the 91st
        {"", 95},
    };
    for (const auto& c : cases) {
        std::strcpy(db.Prompt, c.prompt);
        std::string keys(120, 'k');
        EXPECT_EQ(command((keys + "\n").c_str()).size(), c.longest) << c.prompt;
    }
}

TEST_F(LineInput, LengthLimitOfTheCaller) {
    EXPECT_EQ(command("abcdefgh\n", 5), "abcde");
    char small[4] = {'x', 'x', 'x', 'x'};
    push_keys("abcdef\n");
    read_command(small, 3);
    EXPECT_STREQ(small, "abc");
}

// Substitution hides everything after an unclosed "%", cursor included, so
// the width test lets the line grow past what would otherwise fit.
TEST_F(LineInput, PercentInTheTypedLine) {
    add_variable("score", 5);
    EXPECT_EQ(command("%score%\n"), "%score%");
    EXPECT_EQ(text_at(4, BOTTOM_Y), ">5");
    std::string keys = "%" + std::string(110, 'p') + "\n";  // the key queue holds 128
    EXPECT_EQ(command(keys.c_str()).size(), 111u);
    EXPECT_EQ(text_at(4, BOTTOM_Y), ">");
}

TEST_F(LineInput, HistoryRecallsFifteenLines) {
    for (int i = 1; i <= 20; ++i) history_add(("command " + std::to_string(i)).c_str());
    char line[128];
    for (int i = 20; i >= 6; --i) {
        history_older(line);
        EXPECT_STREQ(line, ("command " + std::to_string(i)).c_str());
    }
    EXPECT_EQ(history_older(line), 9);  // the oldest line shows again
    EXPECT_STREQ(line, "command 6");
    history_newer(line);
    EXPECT_STREQ(line, "command 7");
    for (int i = 0; i < 13; ++i) history_newer(line);
    EXPECT_STREQ(line, "command 20");
    EXPECT_EQ(history_newer(line), 0);  // past the newest: an empty line
    EXPECT_STREQ(line, "");
    EXPECT_EQ(history_newer(line), 0);
}

TEST_F(LineInput, HistoryEdges) {
    char line[128] = "junk";
    EXPECT_EQ(history_older(line), 0);  // nothing typed yet
    EXPECT_STREQ(line, "");
    std::strcpy(line, "junk");
    EXPECT_EQ(history_newer(line), 0);
    EXPECT_STREQ(line, "");

    std::string long_line(200, 'L');
    EXPECT_EQ(history_add(long_line.c_str()), 127);
    EXPECT_EQ(history_older(line), 127);
    EXPECT_EQ(std::string(line), std::string(127, 'L'));

    history_reset();
    EXPECT_EQ(history_older(line), 0);
}

TEST_F(LineInput, UpAndDownInTheCommandLine) {
    command("take lamp\n");
    command("\n");  // an empty line is stored too
    key_push(KEY_UP);
    key_push(KEY_UP);
    key_push(KEY_BACKSPACE);  // edits the recalled line at its end
    EXPECT_EQ(command("s\n"), "take lams");

    key_push(KEY_UP);
    key_push(KEY_DOWN);
    EXPECT_EQ(command("x\n"), "x");  // Down past the newest gives an empty line

    key_push(KEY_UP);
    EXPECT_EQ(command("\n", 4), "x");
    history_add("a long command line");
    key_push(KEY_UP);
    EXPECT_EQ(command("\n", 4), "a lo");  // a recalled line is cut to the caller's limit
}

TEST_F(LineInput, F12FlipsThePictureDisplay) {
    key_push(KEY_F12);
    EXPECT_EQ(command("a\n"), "a");
    EXPECT_EQ(picture_display, 0);
    key_push(KEY_F12);
    key_push(KEY_F12);
    key_push(KEY_F12);
    command("\n");
    EXPECT_EQ(picture_display, 1);
}

TEST_F(LineInput, ScreenshotKeyWritesTheFileAndTypingGoesOn) {
    std::string folder = scratch_path("screenshot_key");
    std::filesystem::create_directories(folder);
    std::filesystem::remove(folder + "/scrshot.bmp");
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(chdir(folder.c_str()), 0);
    push_keys("ab");
    key_push(KEY_CTRL_PRTSC);
    std::string line = command("c\n");
    ASSERT_EQ(chdir(here), 0);
    EXPECT_EQ(line, "abc");
    EXPECT_TRUE(std::filesystem::exists(folder + "/scrshot.bmp"));
}

}  // namespace
