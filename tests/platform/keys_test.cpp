// SPDX-License-Identifier: GPL-2.0-or-later
// The key queue and headless key scripts.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace {

// Drives the keyboard input and the headless clock through the platform's free functions. Most
// script tests write their text to a file in QUV_SCRATCH, load it with platform_set_key_script and
// compare what key_read then returns; the last test feeds whole lines through a callback instead.
// Queue, script, line source and clock belong to the process, so what one test leaves behind is
// there for the next. Reads expected to end the run sit inside EXPECT_EXIT, whose child process
// exits in place of the test program.
std::string write_script(const std::string& name, const std::string& text) {
    std::filesystem::create_directories(QUV_SCRATCH);
    std::string path = std::string(QUV_SCRATCH) + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    return path;
}

// Asks for exactly `count` keys. key_read does not return once its sources are used up but ends
// the process, so a count beyond what was supplied stops the whole test program.
std::vector<int> read_keys(size_t count) {
    std::vector<int> keys;
    while (keys.size() < count) keys.push_back(key_read());
    return keys;
}

TEST(Keys, QueueKeepsTheNewest128) {
    EXPECT_EQ(key_pressed(), 0);
    // Two pushes more than the queue holds: the oldest keys, 1 and 2, are dropped, leaving 3 to
    // 130, which is 128 keys.
    for (int code = 1; code <= 130; ++code) key_push(code);
    EXPECT_EQ(key_pressed(), 1);
    std::vector<int> expected;
    for (int code = 3; code <= 130; ++code) expected.push_back(code);
    EXPECT_EQ(read_keys(128), expected);
    EXPECT_EQ(key_pressed(), 0);
    key_push(KEY_F12);
    EXPECT_EQ(key_pressed(), 1) << "looking does not take the key";
    EXPECT_EQ(key_read(), KEY_F12);
}

TEST(Keys, NothingToReadEndsTheRun) {
    EXPECT_EXIT(key_read(), testing::ExitedWithCode(2), "^quv: the key script ended\n$");
}

TEST(KeyScript, EscapesAndLineEnds) {
    // Codes are decimal even with leading zeros: {0390} is 390. "{{" types one brace and what
    // follows is plain text, so "{{Enter}" gives seven keys. An accent in braces is UTF-8: C3 A9
    // becomes code page byte 0x82 on top of KEY_TYPED_CHARACTER, while a bare byte 0x82 stays
    // 0x82.
    const struct {
        const char* what;
        std::string text;
        std::vector<int> keys;
    } cases[] = {
        {"plain bytes", "take lamp", {'t', 'a', 'k', 'e', ' ', 'l', 'a', 'm', 'p'}},
        {"line feed is Enter", "n\ns\n", {'n', 13, 's', 13}},
        {"carriage return dropped", "n\r\ns\r", {'n', 13, 's'}},
        {"named keys", "{Enter}{Esc}{Backspace}{Up}{Down}{F12}{PrtSc}{Undo}",
         {13, 27, 8, 328, 336, 390, 370, 26}},
        {"case ignored", "{ENTER}{esc}{bAcKsPaCe}{UP}{dOwN}{f12}{PRTSC}{UNDO}",
         {13, 27, 8, 328, 336, 390, 370, 26}},
        {"decimal codes", "{65}{0390}{1}{65535}{0000013}", {65, 390, 1, 65535, 13}},
        {"double brace", "{{Enter}", {'{', 'E', 'n', 't', 'e', 'r', '}'}},
        {"closing brace alone", "a}b", {'a', '}', 'b'}},
        {"bytes above 127 unchanged", "caf\x82", {'c', 'a', 'f', 0x82}},
        {"an accent in braces is typed text", "caf{\xC3\xA9}{\xC2\xBD}{\xC3\x89}",
         {'c', 'a', 'f', KEY_TYPED_CHARACTER + 0x82, KEY_TYPED_CHARACTER + 0xAB, KEY_TYPED_CHARACTER + 0x90}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // ASSERT, not EXPECT: without a loaded script the reads below would run dry and end the
        // process.
        ASSERT_EQ(platform_set_key_script(write_script("good.keys", c.text).c_str()), 0);
        EXPECT_EQ(platform_headless(), 1);
        EXPECT_EQ(key_pressed(), 0) << "script keys are typed only when read";
        EXPECT_EQ(read_keys(c.keys.size()), c.keys);
    }
}

TEST(KeyScript, BadEscapesAreNamedBeforeAnythingRuns) {
    // Each message follows the script's path, and its line number is where the brace opens:
    // "a\n\n{Enter" gives 3. Codes run from 1 to 65535, so 0 and 65536 are refused, and a number
    // too long for 64 bits must not wrap round into that range. A line feed before the closing
    // brace leaves the escape unclosed.
    const struct {
        std::string text;
        const char* message;
    } cases[] = {
        {"look\n{Foo}", ":2: unknown key {Foo}"},
        {"{}", ":1: unknown key {}"},
        {"{ Enter}", ":1: unknown key { Enter}"},
        {"{0}", ":1: unknown key {0}"},
        {"{65536}", ":1: unknown key {65536}"},
        {"{99999999999999999999}", ":1: unknown key {99999999999999999999}"},
        {"{-1}", ":1: unknown key {-1}"},
        {"{F11}", ":1: unknown key {F11}"},
        {"{\xC5\xB1}", ":1: unknown key {\xC5\xB1}"},           // a character the font lacks
        {"{\xC3\xA9\xC3\xA9}", ":1: unknown key {\xC3\xA9\xC3\xA9}"},  // one character a brace
        {"{\xC3}", ":1: unknown key {\xC3}"},                   // no UTF-8
        {"a\n\n{Enter", ":3: \"{\" without \"}\""},
        {"{Ent\ner}", ":1: \"{\" without \"}\""},
    };
    std::string path = write_script("bad.keys", "");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        write_script("bad.keys", c.text);
        EXPECT_EQ(platform_set_key_script(path.c_str()), -1);
        std::string said = failure_reason();
        // A search, not a comparison, so the reason may have other words around this part.
        EXPECT_NE(said.find(path + c.message), std::string::npos) << said;
    }
    EXPECT_EQ(platform_set_key_script("/nonexistent/walkthrough.keys"), -1);
    EXPECT_NE(std::string(failure_reason())
                  .find("cannot read the key script /nonexistent/walkthrough.keys: No such file"),
              std::string::npos);
}

// Nothing read without bound: an endless script is refused once it passes
// the limit, and a huge escape name is reported cut short.
TEST(KeyScript, HugeScriptsAndNamesAreRefusedBriefly) {
    // Called for the path and the folder; the file itself has to go, as create_symlink fails on an
    // existing name. Removing a link left by an earlier run leaves its target alone.
    std::string endless = write_script("endless.keys", "");
    std::filesystem::remove(endless);
    std::filesystem::create_symlink("/dev/zero", endless);
    EXPECT_EQ(platform_set_key_script(endless.c_str()), -1);
    EXPECT_EQ(std::string(failure_reason()),
              "cannot read the key script " + endless + ": it is larger than 16 MB");

    // Exactly KEY_SCRIPT_LIMIT bytes still load: the limit itself is allowed.
    std::string at_limit = write_script("at_limit.keys", std::string(size_t(KEY_SCRIPT_LIMIT), 'a'));
    EXPECT_EQ(platform_set_key_script(at_limit.c_str()), 0);

    std::string long_name = write_script("long_name.keys", "{" + std::string(1000000, 'x') + "}");
    EXPECT_EQ(platform_set_key_script(long_name.c_str()), -1);
    EXPECT_EQ(std::string(failure_reason()),
              long_name + ":1: unknown key {" + std::string(40, 'x') + "...}");
}

// Queued keys come before the script's; when both are used up the run ends.
TEST(KeyScript, QueueFirstThenScriptThenTheEnd) {
    ASSERT_EQ(platform_set_key_script(write_script("short.keys", "y").c_str()), 0);
    key_push(KEY_DOWN);
    EXPECT_EQ(key_pressed(), 1);
    EXPECT_EQ(key_read(), KEY_DOWN);
    // The script still holds "y", but key_pressed counts only queued keys.
    EXPECT_EQ(key_pressed(), 0);
    EXPECT_EQ(key_read(), 'y');
    EXPECT_EXIT(key_read(), testing::ExitedWithCode(2), "quv: the key script ended");
}

TEST(KeyScript, StandardInput) {
    std::string path = write_script("stdin.keys", "go{Up}\n");
    // Standard input is replaced in the child only. Its exit code tells which step failed: 3
    // reopening the input, 4 loading the script, 5 a wrong key.
    EXPECT_EXIT(
        {
            if (!std::freopen(path.c_str(), "rb", stdin)) std::exit(3);
            if (platform_set_key_script("-") != 0) std::exit(4);
            bool right = key_read() == 'g' && key_read() == 'o' && key_read() == KEY_UP &&
                         key_read() == KEY_ENTER;
            std::exit(right ? 0 : 5);
        },
        testing::ExitedWithCode(0), "");
}

// Headless, graphics mode opens nothing but still gives a black screen to draw on.
TEST(KeyScript, GraphicsModeStaysInTheFramebuffer) {
    ASSERT_EQ(platform_set_key_script(write_script("empty.keys", "").c_str()), 0);
    // Painted green first, so that the black pixel read below shows the mode change cleared the
    // screen.
    gfx_clear_screen(0x00FF00);
    EXPECT_EQ(gfx_set_mode(GFX_GRAPHICS_MODE), 0);
    EXPECT_EQ(gfx_read_pixel(400, 300), 0u);
    gfx_set_window_title("The Castle");
    EXPECT_EQ(gfx_set_mode(GFX_TEXT_MODE), 0);
}

TEST(Clock, OnlyIdlingMovesTheVirtualClock) {
    // Measured from the current reading, as earlier idling in the same process may have moved the
    // clock.
    uint32_t start = clock_ms();
    EXPECT_EQ(clock_ms(), start);
    platform_idle(250);
    EXPECT_EQ(clock_ms(), start + 250);
    platform_idle(0);
    // A negative wait counts as none; the clock never runs backwards.
    platform_idle(-40);
    EXPECT_EQ(clock_ms(), start + 250);
    platform_idle(1);
    EXPECT_EQ(clock_ms(), start + 251);
}

// Scripted lines, read as in the terminal: the command line is handed each
// line whole (however long: no key is lost to the queue), a one-key wait takes
// only its first key; Escape alone, the word for it and a key name in braces
// are one key.
TEST(ScriptedLines, ALineWholeForTheCommandLineItsFirstKeyForAWait) {
    // Static, so that the lambda below can use them without a capture. It hands out one line a
    // call and a null pointer after the last.
    static std::vector<std::string> script;
    static size_t next = 0;
    script = {"inventory " + std::string(290, 'x'), "y es", "", "\x1B", " Cancel ", "{Undo}", "caf\xC3\xA9"};
    next = 0;
    platform_set_line_source([]() -> const char* { return next < script.size() ? script[next++].c_str() : nullptr; },
                             {});
    ASSERT_EQ(platform_reads_lines(), 1);
    std::vector<int> keys;
    ASSERT_EQ(platform_read_line({}, &keys), 1);
    // "inventory " is 10 keys, the x's 290 and Enter one more: 301, far beyond the queue's 128.
    ASSERT_EQ(keys.size(), 301u);
    EXPECT_EQ(std::string(keys.begin(), keys.begin() + 9), "inventory");
    EXPECT_EQ(keys.back(), KEY_ENTER);
    // Four reads use up four lines: "y es" gives only its y, the empty line Enter, and the escape
    // byte and " Cancel " one Escape each.
    EXPECT_EQ(read_keys(4), (std::vector<int>{'y', KEY_ENTER, KEY_ESCAPE, KEY_ESCAPE}));
    ASSERT_EQ(platform_read_line({}, &keys), 1);
    // A key name alone on its line comes without an Enter after it.
    EXPECT_EQ(keys, std::vector<int>{KEY_CTRL_Z});
    ASSERT_EQ(platform_read_line({}, &keys), 1);
    EXPECT_EQ(keys, (std::vector<int>{'c', 'a', 'f', KEY_TYPED_CHARACTER + 0x82, KEY_ENTER}));
    key_push('q');
    EXPECT_EQ(platform_read_line({}, &keys), 0) << "a queued key comes first";
    EXPECT_EQ(key_read(), 'q');
    // All seven lines are spent by now. Running out of lines exits with 0, where a used-up key
    // script exits with 2.
    EXPECT_EXIT(key_read(), testing::ExitedWithCode(0), "") << "the end of the lines ends the run";
}

}  // namespace
