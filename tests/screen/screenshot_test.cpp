// SPDX-License-Identifier: GPL-2.0-or-later
// The screenshot: "scrshot.bmp" holds the whole screen as a 24-bit BMP in
// its true colours, bottom row first, and replaces any earlier file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "database/file_size_limit.h"
#include "screen/screen.h"

namespace {

namespace fs = std::filesystem;

// Saves the screen with save_screenshot and checks the file byte by byte, or what is left behind
// when the save fails. The file name is relative, so the fixture makes a freshly emptied folder
// the working directory for each test. The byte helpers index without bounds checks, so tests
// assert the full size of 1440054 bytes before using them. Colours plotted on the screen are then
// found again in the file through pixel_offset.
std::vector<unsigned char> read_all(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t le32(const std::vector<unsigned char>& b, size_t at) {
    // The casts come before the shifts so that a top byte of 128 or more is not shifted into the
    // sign bit of an int. Bytes 36 F9 15 00 (hex) give 0x15F936, which is 1440054.
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
           uint32_t(b[at + 3]) << 24;
}

uint32_t le16(const std::vector<unsigned char>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8;
}

// Where pixel (x, y) of the screen starts in the file.
size_t pixel_offset(int x, int y) { return 54 + size_t(599 - y) * 2400 + size_t(x) * 3; }

// The colour stored for pixel (x, y), read back from blue, green, red.
gfx_color stored_colour(const std::vector<unsigned char>& b, int x, int y) {
    // A row takes 800 * 3 = 2400 bytes, already a multiple of four, so no padding enters the sum.
    // Pixel (0, 599) starts at 54 and (799, 0) at 1440051, three bytes before the end.
    size_t at = pixel_offset(x, y);
    return gfx_alloc_color(b[at + 2], b[at + 1], b[at]);
}

class Screenshot : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::path(QUV_SCRATCH) / "screenshot";
        // Leftovers of an earlier run would change the outcome, above all the folder named
        // scrshot.bmp that one test creates.
        fs::remove_all(folder);
        fs::create_directories(folder);
        // Must be read before the change of folder below, or TearDown would return to the scratch
        // folder.
        saved_cwd = fs::current_path();
        fs::current_path(folder);
        gfx_set_context(nullptr);
        gfx_clear_screen(gfx_alloc_color(32, 32, 136));
    }
    void TearDown() override {
        gfx_set_context(nullptr);
        fs::current_path(saved_cwd);
    }
    fs::path folder;
    fs::path saved_cwd;
};

TEST_F(Screenshot, HeadersDescribeAWholeScreen24BitFile) {
    ASSERT_EQ(save_screenshot(), 0);
    std::vector<unsigned char> b = read_all("scrshot.bmp");
    ASSERT_EQ(b.size(), 1440054u);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    struct field {
        size_t offset;
        int size;
        uint32_t value;
        const char* name;
    };
    const field fields[] = {
        {2, 4, 1440054, "file size"},     {6, 4, 0, "reserved"},
        {10, 4, 54, "pixel data offset"}, {14, 4, 40, "information header size"},
        {18, 4, 800, "width"},            {22, 4, 600, "height"},
        {26, 2, 1, "planes"},             {28, 2, 24, "bits per pixel"},
        {30, 4, 0, "compression"},        {34, 4, 1440000, "image size"},
        {38, 4, 3396, "horizontal resolution"}, {42, 4, 3396, "vertical resolution"},
        {46, 4, 0, "colours used"},       {50, 4, 0, "important colours"},
    };
    // Two-byte fields need le16: four bytes read at 26 would take in the bits per pixel too and
    // give 1 + 24 * 65536.
    for (const field& f : fields)
        EXPECT_EQ(f.size == 4 ? le32(b, f.offset) : le16(b, f.offset), f.value) << f.name;
}

TEST_F(Screenshot, PixelsAreTrueColourBottomRowFirst) {
    struct known {
        int x, y;
        gfx_color colour;
    };
    const known pixels[] = {
        {0, 599, gfx_alloc_color(1, 2, 3)},    // the first pixel in the file
        {799, 0, gfx_alloc_color(4, 5, 6)},    // the last
        {799, 599, gfx_alloc_color(7, 8, 9)},  {0, 0, gfx_alloc_color(240, 240, 240)},
        {123, 456, gfx_alloc_color(200, 100, 50)},
    };
    for (const known& p : pixels) gfx_plot(p.x, p.y, p.colour);
    // The screen is written whatever the drawing target is.
    gfx_context* elsewhere = gfx_create_context(384, 256);
    gfx_set_context(elsewhere);
    // A colour used nowhere else here, on a target smaller than the screen: saving the current
    // target instead would fail both the size and the colour checks.
    gfx_clear_context(gfx_alloc_color(255, 0, 255));
    ASSERT_EQ(save_screenshot(), 0);
    // Deselects the other context before it is destroyed, so the drawing target does not dangle.
    gfx_set_context(nullptr);
    gfx_destroy_context(elsewhere);

    std::vector<unsigned char> b = read_all("scrshot.bmp");
    ASSERT_EQ(b.size(), 1440054u);
    EXPECT_EQ((std::vector<unsigned char>(b.begin() + 54, b.begin() + 57)),
              (std::vector<unsigned char>{3, 2, 1}));
    EXPECT_EQ((std::vector<unsigned char>(b.end() - 3, b.end())),
              (std::vector<unsigned char>{6, 5, 4}));
    for (const known& p : pixels) EXPECT_EQ(stored_colour(b, p.x, p.y), p.colour) << p.x << "," << p.y;
    // A pixel no test step plotted still has the colour SetUp cleared the screen to.
    EXPECT_EQ(stored_colour(b, 400, 300), gfx_alloc_color(32, 32, 136));
}

TEST_F(Screenshot, ReplacesAnEarlierFile) {
    // Longer than a screenshot, so writing over it without cutting it would leave 2000000 bytes.
    std::ofstream("scrshot.bmp", std::ios::binary) << std::string(2000000, 'x');
    ASSERT_EQ(save_screenshot(), 0);
    EXPECT_EQ(fs::file_size("scrshot.bmp"), 1440054u);
    gfx_plot(10, 10, gfx_alloc_color(9, 9, 9));
    ASSERT_EQ(save_screenshot(), 0);
    std::vector<unsigned char> b = read_all("scrshot.bmp");
    ASSERT_EQ(b.size(), 1440054u);
    EXPECT_EQ(stored_colour(b, 10, 10), gfx_alloc_color(9, 9, 9));
}

// A screenshot that cannot be written completely leaves the earlier file as
// it was, and no cut-short file beside it.
TEST_F(Screenshot, AFailedWriteKeepsTheEarlierFile) {
    std::ofstream("scrshot.bmp", std::ios::binary) << "earlier";
    {
        // Far below the 1440054 bytes needed, so the write fails partway. The block ends the
        // limit's lifetime before the checks.
        file_size_limit limit(4096);
        EXPECT_EQ(save_screenshot(), -1);
    }
    EXPECT_EQ(read_all("scrshot.bmp"), (std::vector<unsigned char>{'e', 'a', 'r', 'l', 'i', 'e', 'r'}));
    // The trailing dot in the pattern lets scrshot.bmp itself pass and catches names that continue
    // after it.
    for (const auto& entry : fs::directory_iterator("."))
        EXPECT_EQ(entry.path().filename().string().find("scrshot.bmp."), std::string::npos) << entry.path();
}

TEST_F(Screenshot, UnwritableFileGivesMinusOneAndDrawsNothing) {
    fs::create_directory("scrshot.bmp");  // a folder cannot be opened as a file
    // A copy, since gfx_screen_pixels points at the live screen and would otherwise be compared
    // with itself.
    std::vector<gfx_color> before(gfx_screen_pixels(), gfx_screen_pixels() + 800 * 600);
    EXPECT_EQ(save_screenshot(), -1);
    EXPECT_TRUE(fs::is_directory("scrshot.bmp"));
    EXPECT_TRUE(std::equal(before.begin(), before.end(), gfx_screen_pixels()));
}

}  // namespace
