// Message boxes and the code page conversion every text leaving the screen uses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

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
        const char* utf8;
    } cases[] = {
        {"plain", "plain"},
        {"\x01\x7F", "\xE2\x98\xBA\xE2\x8C\x82"},        // smiley, house
        {"\x9B\x9D\xAF\xE1", "\xC2\xA2\xC2\xA5\xC2\xBB\xC3\x9F"},
        {"a\nb\tc\r", "a\nb\tc\r"},
        {"\xB0\xDB\xFF", "\xE2\x96\x91\xE2\x96\x88\xC2\xA0"},
    };
    for (const auto& c : cases) {
        char out[64];
        cp437_to_utf8(c.cp437, out, sizeof out);
        EXPECT_STREQ(out, c.utf8);
    }
    // A character that does not fit is left out whole.
    char small[4];
    // "a", the two bytes of the first accent and the closing NUL fill all four bytes; the result,
    // 3, leaves the NUL out.
    EXPECT_EQ(cp437_to_utf8("a\x82\x82", small, sizeof small), 3);
    EXPECT_STREQ(small, "a\xC3\xA9");
}

TEST(CodePage437, FromUnicode) {
    EXPECT_EQ(unicode_to_cp437('A'), 'A');
    EXPECT_EQ(unicode_to_cp437(0xE9), 0x82);
    EXPECT_EQ(unicode_to_cp437(0x263A), 0x01);
    EXPECT_EQ(unicode_to_cp437(0x20AC), -1);  // the euro sign came later
    // The round trip also shows that no two codes from 1 to 255 share a Unicode character.
    for (int code = 1; code < 256; ++code)
        EXPECT_EQ(unicode_to_cp437(cp437_to_unicode(static_cast<unsigned char>(code))), code);
}

}  // namespace
