// SPDX-License-Identifier: GPL-2.0-or-later
// quvpic end to end: PNG files of several kinds go in, and what comes out
// must be read by the player's own picture reader with the expected pixels.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "screen/screen.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;

// Most tests here write a PNG into one scratch folder, run the converter on it as a child process,
// then load its output in this process with load_picture and compare pixels read from the screen
// buffer. The folder, the screen and picture_display are shared by the whole test program, so the
// fixture empties the folder and repaints the screen before its tests. The error test looks at
// exit status, messages and the absence of an output file, and the last test skips the converter
// and loads pictures from the source tree.
const fs::path folder = QUV_SCRATCH;

gfx_color screen_at(int x, int y) { return gfx_screen_pixels()[y * SCREEN_WIDTH + x]; }

// Runs quvpic in the scratch folder with the arguments as they are.
program_run quvpic(const std::vector<std::string>& arguments) {
    // The child's working directory is this folder, so a bare name such as text.png in the error
    // cases is looked up here.
    return run_program(QUVPIC_BINARY, folder, arguments);
}

void write_rgb(const fs::path& path, int width, int height, const std::vector<unsigned char>& rgb) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGB;
    // Row stride 0 tells libpng the rows are packed, so rgb must hold width * height * 3 bytes,
    // 294912 for 384x256.
    ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr));
}

// libpng requires that an error handler does not return; aborting ends the whole test program, so
// the writer below needs no setjmp.
[[noreturn]] void png_failed(png_structp, png_const_charp message) {
    std::fprintf(stderr, "libpng: %s\n", message);
    std::abort();
}

// A 16-bit RGBA interlaced PNG, which the simple libpng interface cannot
// write: the left half opaque red, the right half fully transparent green.
void write_interlaced_rgba16(const fs::path& path, int width, int height) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, png_failed, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 16, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_ADAM7, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Four 16-bit samples take 8 bytes a pixel, 1600 bytes for a row of 200.
    std::vector<std::vector<unsigned char>> rows(size_t(height), std::vector<unsigned char>(size_t(width) * 8));
    for (auto& row : rows)
        for (int x = 0; x < width; ++x) {
            bool left = x < width / 2;
            unsigned samples[4] = {left ? 65535u : 0u, left ? 0u : 65535u, 0u, left ? 65535u : 0u};
            for (int k = 0; k < 4; ++k) {
                // PNG stores the high byte of a 16-bit sample first, and the identity transform
                // used below swaps nothing.
                row[size_t(x) * 8 + size_t(k) * 2] = (unsigned char)(samples[k] >> 8);
                row[size_t(x) * 8 + size_t(k) * 2 + 1] = (unsigned char)(samples[k] & 255);
            }
        }
    std::vector<png_bytep> pointers;
    // libpng gets pointers into rows, so rows must stay unchanged in size until the write is done.
    for (auto& row : rows) pointers.push_back(row.data());
    png_set_rows(png, info, pointers.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

class Quvpic : public ::testing::Test {
protected:
    void SetUp() override {
        fs::remove_all(folder);
        fs::create_directories(folder);
        // The pool outlives a single test, so it is allocated only when no earlier test has done
        // so.
        if (!db.pool) {
            ASSERT_TRUE(pool_allocate());
        }
        picture_display = 1;
        gfx_set_context(nullptr);
        gfx_clear_screen(0x123456);
    }
};

TEST_F(Quvpic, TrueColourPicturePlainAndScrambled) {
    std::vector<unsigned char> rgb;
    // x wraps at 256 and y * 3 takes 256 different byte values, which gives 65536 colours, far
    // more than a palette can hold. Pixel (300, 100) becomes 44, 44, 72.
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 384; ++x)
            rgb.insert(rgb.end(), {(unsigned char)x, (unsigned char)(y * 3), (unsigned char)(x ^ y)});
    write_rgb(folder / "in.png", 384, 256, rgb);
    auto expected = [&](int x, int y) {
        const unsigned char* p = &rgb[(size_t(y) * 384 + size_t(x)) * 3];
        return gfx_alloc_color(p[0], p[1], p[2]);
    };
    for (bool scramble : {false, true}) {
        SCOPED_TRACE(scramble);
        fs::path out = folder / (scramble ? "scrambled.png" : "plain.png");
        std::vector<std::string> arguments = {(folder / "in.png").string(), out.string()};
        if (scramble) arguments.insert(arguments.begin(), "--scramble");
        program_run r = quvpic(arguments);
        ASSERT_EQ(r.status, 0) << r.err;
        // Without this the second round could pass on pixels left by the first.
        gfx_clear_screen(0x123456);
        ASSERT_EQ(load_picture(out.c_str(), 0, 0), 0);
        EXPECT_STREQ(picture_problem(), "");
        int wrong = 0;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 384; ++x) wrong += screen_at(x, y) != expected(x, y);
        EXPECT_EQ(wrong, 0);
        // Other readers refuse the scrambled file: its marker is a critical chunk.
        png_image image;
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        // The begin call fills in the size and format. The buffer is sized only if it succeeded,
        // and RGB is chosen after it because it would overwrite an earlier choice.
        bool other_reader_ok = png_image_begin_read_from_file(&image, out.c_str()) &&
                               [&] {
                                   image.format = PNG_FORMAT_RGB;
                                   std::vector<unsigned char> buffer(PNG_IMAGE_SIZE(image));
                                   return png_image_finish_read(&image, nullptr, buffer.data(), 0,
                                                                nullptr) != 0;
                               }();
        png_image_free(&image);
        EXPECT_EQ(other_reader_ok, !scramble);
    }
}

TEST_F(Quvpic, FewColoursBecomeASmallPalettePicture) {
    std::vector<unsigned char> rgb;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 384; ++x) {
            // Squares of 16 pixels alternate: (16, 0) gives 1 + 0, odd, so on; (383, 255) gives 23
            // + 15, even, so off.
            bool on = (x / 16 + y / 16) % 2;
            rgb.insert(rgb.end(), {(unsigned char)(on ? 240 : 10), 20, (unsigned char)(on ? 30 : 200)});
        }
    write_rgb(folder / "in.png", 384, 256, rgb);
    ASSERT_EQ(quvpic({(folder / "in.png").string(), (folder / "out.png").string()}).status, 0);
    std::string png = read_text(folder / "out.png");
    ASSERT_GT(png.size(), 26u);
    // The signature, the chunk's length and type, and the width and height take 24 bytes, so bit
    // depth is byte 24 and colour type byte 25. Two colours need 1 bit, and type 3 is a palette.
    EXPECT_EQ(png[24], 1) << "bit depth";
    EXPECT_EQ(png[25], 3) << "colour type";
    ASSERT_EQ(load_picture((folder / "out.png").c_str(), 0, 0), 0);
    EXPECT_EQ(screen_at(0, 0), gfx_alloc_color(10, 20, 200));
    EXPECT_EQ(screen_at(16, 0), gfx_alloc_color(240, 20, 30));
    EXPECT_EQ(screen_at(383, 255), gfx_alloc_color(10, 20, 200));
}

TEST_F(Quvpic, AnyPngIsResizedAndItsTransparencyFlattenedOntoBlack) {
    write_interlaced_rgba16(folder / "in.png", 200, 100);
    program_run r = quvpic({(folder / "in.png").string(), (folder / "out.png").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(load_picture((folder / "out.png").c_str(), 0, 0), 0);
    // The colour edge moves from x = 100 to 192, and these points keep clear of it, where resizing
    // may blend. Red at (180, 250) shows that the picture fills the height, and black on the right
    // that alpha was applied, since ignoring it would leave green.
    EXPECT_EQ(screen_at(10, 10), gfx_alloc_color(255, 0, 0));
    EXPECT_EQ(screen_at(180, 250), gfx_alloc_color(255, 0, 0));
    EXPECT_EQ(screen_at(210, 5), gfx_alloc_color(0, 0, 0));
    EXPECT_EQ(screen_at(383, 255), gfx_alloc_color(0, 0, 0));
}

TEST_F(Quvpic, UsageAndErrors) {
    struct error_case {
        const char* name;
        std::vector<std::string> arguments;
        int status;
        const char* message;
    };
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the program runs.
    std::ofstream(folder / "text.png") << "not a picture";
    error_case cases[] = {
        {"no file names", {}, 2, "Usage: quvpic"},
        {"one file name", {"a.png"}, 2, "an input and an output file are needed"},
        {"three file names", {"a", "b", "c"}, 2, "too many file names"},
        {"unknown option", {"--fast", "a", "b"}, 2, "unknown option --fast"},
        {"missing input", {"none.png", "out.png"}, 1, "cannot read"},
        {"not a PNG", {"text.png", "out.png"}, 1, "cannot read"},
    };
    for (const error_case& c : cases) {
        SCOPED_TRACE(c.name);
        program_run r = quvpic(c.arguments);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(folder / "out.png"));
    }
    program_run help = quvpic({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--scramble"), std::string::npos);
}

TEST(DemoPictures, AllLoadAndTheHallIsScrambled) {
    for (const char* name : {"entrance.png", "hall.png", "cellar.png", "dark.png"}) {
        SCOPED_TRACE(name);
        fs::path path = fs::path(QUV_SOURCE_DIR) / "examples" / "pictures" / name;
        picture_display = 1;
        EXPECT_EQ(load_picture(path.c_str(), 0, 0), 0);
        EXPECT_STREQ(picture_problem(), "");
        // The marker is searched for as raw bytes anywhere in the file, without parsing chunks.
        bool marked = read_text(path).find("SrMBquv?") != std::string::npos;
        EXPECT_EQ(marked, std::string(name) == "hall.png");
    }
}

}  // namespace
