// SPDX-License-Identifier: GPL-2.0-or-later
// Message boxes and the code page conversion every text leaving the screen uses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "database/code_page.h"
#include "platform/platform.h"

namespace {

// Checks what message_box prints when there is no display, and the conversions between code page
// 437, UTF-8 and Unicode. The box text goes through the same conversion, so byte 0x82 reaches
// standard error as C3 A9.
TEST(MessageBox, WithoutADisplayItIsOneLineOnStandardError) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    testing::internal::CaptureStderr();
    message_box("Error", "File caf\x82.adv not found!");
    message_box("Abort", "This will abort the program\nare you sure?");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Error: File caf\xC3\xA9.adv not found!\n"
              "Abort: This will abort the program\nare you sure?\n");
}

TEST(CodePage437, ToUtf8) {
    const struct {
        const char* cp437;
        const char* kept;        // tab, line feed and carriage return as themselves
        const char* as_symbols;  // every control byte as the symbol the font draws
    } cases[] = {
        {"plain", "plain", "plain"},
        {"\x01\x7F", "\xE2\x98\xBA\xE2\x8C\x82", "\xE2\x98\xBA\xE2\x8C\x82"},  // smiley, house
        {"\x9B\x9D\xAF\xE1", "\xC2\xA2\xC2\xA5\xC2\xBB\xC3\x9F", "\xC2\xA2\xC2\xA5\xC2\xBB\xC3\x9F"},
        {"a\nb\tc\r", "a\nb\tc\r", "a\xE2\x97\x99" "b\xE2\x97\x8B" "c\xE2\x99\xAA"},
        {"\xB0\xDB\xFF", "\xE2\x96\x91\xE2\x96\x88\xC2\xA0", "\xE2\x96\x91\xE2\x96\x88\xC2\xA0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf8_from_cp437(c.cp437, LAYOUT_KEPT), c.kept);
        EXPECT_EQ(utf8_from_cp437(c.cp437, LAYOUT_AS_SYMBOLS), c.as_symbols);
    }
    EXPECT_EQ(utf8_from_cp437(nullptr, LAYOUT_KEPT), "");
}

TEST(CodePage437, FromUnicode) {
    EXPECT_EQ(cp437_of_unicode('A'), 'A');
    EXPECT_EQ(cp437_of_unicode(0xE9), 0x82);
    EXPECT_EQ(cp437_of_unicode(0x263A), 0x01);
    EXPECT_EQ(cp437_of_unicode(0x20AC), -1);  // the euro sign came later
    for (int code = 1; code < 256; ++code)
        EXPECT_EQ(cp437_of_unicode(unicode_of_cp437(static_cast<unsigned char>(code))), code);
}

// The one UTF-8 reader every input goes through: well-formed characters only,
// and never a byte past the ones it is given.
TEST(Utf8, ReadsWellFormedCharactersOnly) {
    const struct {
        const char* bytes;
        size_t size;
        int length;  // 0: no UTF-8 there
        uint32_t value;
    } cases[] = {
        {"A", 1, 1, 'A'},
        {"\xC3\xA9", 2, 2, 0xE9},
        {"\xE2\x98\xBA", 3, 3, 0x263A},
        {"\xF0\x9F\x98\x80", 4, 4, 0x1F600},
        {"\xC3\xA9", 1, 0, 0},              // cut short by the size given
        {"\xE2\x98", 2, 0, 0},              // cut short by the text's end
        {"\xA9", 1, 0, 0},                  // a stray continuation byte
        {"\xC1\x81", 2, 0, 0},              // overlong "A"
        {"\xE0\x80\xAF", 3, 0, 0},          // overlong "/"
        {"\xED\xA0\x80", 3, 0, 0},          // a surrogate
        {"\xF4\x90\x80\x80", 4, 0, 0},      // past U+10FFFF
        {"", 0, 0, 0},
    };
    for (const auto& c : cases) {
        uint32_t value = 0;
        EXPECT_EQ(utf8_sequence(reinterpret_cast<const unsigned char*>(c.bytes), c.size, &value), c.length)
            << testing::PrintToString(c.bytes);
        EXPECT_EQ(value, c.value);  // untouched when there is no character
    }
}

}  // namespace
