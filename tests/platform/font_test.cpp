// SPDX-License-Identifier: GPL-2.0-or-later
// The built-in code page 437 font and fonts loaded from PSF files.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/psf.h"

namespace {

using Bytes = std::vector<unsigned char>;

// The directory is created if it is not there yet, so the tests can run in any order. Only the
// path is built here, which lets the last check of the bad-file test name a file that does not
// exist.
std::string scratch(const std::string& name) {
    std::filesystem::create_directories(QUV_SCRATCH);
    return std::string(QUV_SCRATCH) + "/" + name;
}

// Writes `data` over any earlier file of that name and returns its path. With `gzip` the bytes
// pass through zlib; without it they land exactly as given, so data that is already gzip is not
// packed twice.
std::string write_file(const std::string& name, const Bytes& data, bool gzip = false) {
    std::string path = scratch(name);
    if (gzip) {
        gzFile f = gzopen(path.c_str(), "wb");
        gzwrite(f, data.data(), unsigned(data.size()));
        gzclose(f);
    } else {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        // An empty vector may have a null data pointer, so the write is skipped; fopen has already
        // made the zero-length file.
        if (!data.empty()) std::fwrite(data.data(), 1, data.size(), f);
        std::fclose(f);
    }
    return path;
}

// Copies the 14 rows, one byte each, so the result outlives a later font load. The fixed stride
// suits 8x14 fonts only: code 0x82 starts at byte 130 * 14 = 1820.
Bytes glyph_rows(const gfx_font* font, int code) {
    return Bytes(font->glyphs + code * 14, font->glyphs + code * 14 + 14);
}

// The glyphs that tell code page 437 from its neighbours (865 has o-slash,
// O-slash and the currency sign at 0x9B, 0x9D, 0xAF; 850 has the section sign
// at 0xF5), and the smiley, row by row.
TEST(Font, BuiltInGlyphsAreCodePage437) {
    struct {
        int code;
        Bytes rows;
    } known[] = {
        {0x01, {0x00, 0x00, 0x00, 0x7E, 0x81, 0xA5, 0x81, 0x81, 0xBD, 0x99, 0x81, 0x7E, 0x00, 0x00}},
        {0x9B, {0x00, 0x00, 0x00, 0x10, 0x7C, 0xD6, 0xD0, 0xD0, 0xD6, 0x7C, 0x10, 0x00, 0x00, 0x00}},
        {0x9D, {0x00, 0x00, 0x66, 0x66, 0x3C, 0x18, 0x7E, 0x18, 0x3C, 0x18, 0x18, 0x00, 0x00, 0x00}},
        {0xAF, {0x00, 0x00, 0x00, 0x00, 0xD8, 0x6C, 0x36, 0x6C, 0xD8, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {0xF5, {0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0xD8, 0xD8, 0x70, 0x00, 0x00, 0x00}},
    };
    // A null path selects the built-in font. Asking for it first keeps a font loaded by another
    // test out of this one.
    ASSERT_EQ(platform_load_font(nullptr), 0);
    const gfx_font* font = gfx_default_font();
    EXPECT_EQ(font->width, 8);
    EXPECT_EQ(font->height, 14);
    for (const auto& k : known) EXPECT_EQ(glyph_rows(font, k.code), k.rows) << "code " << k.code;
}

// Every other glyph is the console font's, at the same place.
TEST(Font, BuiltInFontDiffersFromCodePage865InThreePlacesOnly) {
    std::vector<unsigned char> data;
    std::string error;
    psf_font cp865;
    ASSERT_EQ(psf_read_file("/usr/share/consolefonts/cp865-8x14.psf.gz", 1 << 20, &data, &error), 0)
        << error;
    ASSERT_EQ(psf_decode(data.data(), data.size(), &cp865, &error), 0) << error;
    ASSERT_EQ(platform_load_font(nullptr), 0);
    std::vector<int> different;
    // A code is listed once however many of its rows differ, and in rising order, which the
    // comparison below relies on.
    for (int code = 0; code < 256; ++code)
        if (std::memcmp(gfx_default_font()->glyphs + code * 14, cp865.glyphs.data() + code * 14, 14))
            different.push_back(code);
    EXPECT_EQ(different, (std::vector<int>{0x9B, 0x9D, 0xAF}));
}

// A PSF1 file of 256 glyphs of `height` rows; glyph n's first row is n.
Bytes psf1(int height, int mode = 0, int glyphs = 256) {
    // The four header bytes are the two-byte magic, the mode and the height. `glyphs` is not
    // matched to the mode, so a caller can announce 512 glyphs with mode 1 and supply only 256.
    // First-row values wrap at a byte: glyph 256 starts with 0 again.
    Bytes b = {0x36, 0x04, static_cast<unsigned char>(mode), static_cast<unsigned char>(height)};
    for (int g = 0; g < glyphs; ++g)
        for (int r = 0; r < height; ++r) b.push_back(static_cast<unsigned char>(r == 0 ? g : 0x5A));
    return b;
}

// Low byte first, as PSF2 stores its numbers: 14 becomes 0E 00 00 00.
void put32(Bytes* b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b->push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// A PSF2 file; `table` follows the glyphs when not empty.
Bytes psf2(uint32_t width, uint32_t height, uint32_t count, const Bytes& table = {}) {
    Bytes b = {0x72, 0xB5, 0x4A, 0x86};
    // Rows are padded to whole bytes, so a 9x14 glyph takes 14 * 2 = 28 bytes.
    uint32_t glyph_size = height * ((width + 7) / 8);
    // The order of these seven fields is fixed by the format. With the magic they make the 32
    // bytes given as the header size, and the glyph count falls at offset 16, where the bad-file
    // test overwrites it.
    put32(&b, 0);
    put32(&b, 32);
    put32(&b, table.empty() ? 0 : 1);
    put32(&b, count);
    put32(&b, glyph_size);
    put32(&b, height);
    put32(&b, width);
    // The first byte is the glyph number plus one, so glyph 0 can be told from a blank one.
    for (uint32_t g = 0; g < count; ++g)
        for (uint32_t r = 0; r < glyph_size; ++r) b.push_back(static_cast<unsigned char>(r == 0 ? g + 1 : 0));
    b.insert(b.end(), table.begin(), table.end());
    return b;
}

TEST(Font, LoadsPsfFilesPlainOrGzipped) {
    for (bool gzip : {false, true}) {
        SCOPED_TRACE(gzip ? "gzip'd" : "plain");
        std::string path = write_file(gzip ? "good.psf.gz" : "good.psf", psf1(14, 1, 512), gzip);
        ASSERT_EQ(platform_load_font(path.c_str()), 0);
        EXPECT_EQ(gfx_default_font()->glyphs[0x41 * 14], 0x41);
        EXPECT_EQ(gfx_default_font()->glyphs[0x41 * 14 + 1], 0x5A);
    }
    // The loaded font is shared by the whole process, so the built-in one is put back for later
    // tests.
    ASSERT_EQ(platform_load_font(nullptr), 0);
}

// With a Unicode table the glyphs are put where code page 437 has their
// characters; characters the font lacks show its replacement glyph.
TEST(Font, UnicodeTablePlacesGlyphsByCharacter) {
    Bytes table;
    // Entries belong to glyphs by position: the nth call describes glyph n, and 0xFF closes its
    // list.
    auto entry = [&](std::initializer_list<unsigned char> utf8) {
        table.insert(table.end(), utf8);
        table.push_back(0xFF);
    };
    entry({0xC2, 0xA2});                    // glyph 0: U+00A2, the cent sign
    entry({'A'});                           // glyph 1: A
    entry({0xEF, 0xBF, 0xBD});              // glyph 2: U+FFFD
    entry({'B', 0xFE, 'C', 0xCC, 0x81});    // glyph 3: B, then a sequence to ignore
    std::string path = write_file("unicode.psfu", psf2(8, 14, 4, table));
    ASSERT_EQ(platform_load_font(path.c_str()), 0);
    const unsigned char* g = gfx_default_font()->glyphs;
    // Expected values are glyph numbers plus one: B belongs to glyph 3 and reads 4, while the
    // replacement, glyph 2, reads 3.
    EXPECT_EQ(g[0x9B * 14], 1);  // glyph 0 (first row 1)
    EXPECT_EQ(g['A' * 14], 2);
    EXPECT_EQ(g['B' * 14], 4);
    EXPECT_EQ(g['C' * 14], 3) << "only in a sequence: the replacement glyph";
    EXPECT_EQ(g['z' * 14], 3);

    // The console font in Latin-1 order lands in code page 437 order: its
    // glyph 0xE9 (e acute) shows at 0x82, its cent sign at 0x9B.
    const char* latin1 = "/usr/share/consolefonts/lat1u-14.psf.gz";
    std::vector<unsigned char> data;
    std::string error;
    // Decoded separately to keep the glyphs in file order, as a reference for the reordered font.
    psf_font raw;
    ASSERT_EQ(psf_read_file(latin1, 1 << 20, &data, &error), 0) << error;
    ASSERT_EQ(psf_decode(data.data(), data.size(), &raw, &error), 0) << error;
    ASSERT_EQ(platform_load_font(latin1), 0);
    EXPECT_EQ(glyph_rows(gfx_default_font(), 0x82), Bytes(&raw.glyphs[0xE9 * 14], &raw.glyphs[0xEA * 14]));
    // Taken as a copy before the built-in font is loaded again; the last check needs both fonts to
    // draw the cent sign alike.
    Bytes cent = glyph_rows(gfx_default_font(), 0x9B);
    ASSERT_EQ(platform_load_font(nullptr), 0);
    EXPECT_EQ(cent, glyph_rows(gfx_default_font(), 0x9B));
}

TEST(Font, BadFontFilesAreRefusedWithAReason) {
    Bytes truncated_gzip;
    {
        std::string whole = write_file("whole.psf.gz", psf1(14), true);
        std::FILE* f = std::fopen(whole.c_str(), "rb");
        unsigned char buffer[8192];
        size_t n = std::fread(buffer, 1, sizeof buffer, f);
        std::fclose(f);
        // Half the packed file keeps the gzip header but ends in mid-stream. The unpacked font is
        // only 4 + 256 * 14 = 3588 bytes, so the buffer holds the whole packed file.
        truncated_gzip.assign(buffer, buffer + n / 2);
    }
    Bytes psf1_cut = psf1(14);
    // Leaves 100 of the 256 glyphs the header promises.
    psf1_cut.resize(4 + 100 * 14);
    // 0x80 is a UTF-8 continuation byte and cannot begin a character.
    Bytes bad_utf8_table = psf2(8, 14, 256, Bytes{0x80, 0xFF});
    // The entry lacks its closing 0xFF.
    Bytes cut_table = psf2(8, 14, 256, Bytes{'A'});
    // Mode 2 announces a table of 16-bit values, and the single byte added is half of one.
    Bytes psf1_cut_table = psf1(14, 2);
    psf1_cut_table.push_back(0x41);
    Bytes huge_count = psf2(8, 14, 1);
    // The count becomes 0x00FFFFFF, or 16777215 glyphs, about 235 million bytes at 14 each, in a
    // file that holds one glyph.
    huge_count[16] = huge_count[17] = huge_count[18] = 0xFF;
    huge_count[19] = 0x00;

    // Each reason is only a part of the message, so the wording around it may change.
    const struct {
        const char* name;
        Bytes data;
        const char* reason;
    } cases[] = {
        {"empty.psf", {}, "not a PSF font"},
        {"text.psf", {'h', 'e', 'l', 'l', 'o'}, "not a PSF font"},
        {"cut.psf", psf1_cut, "cut short"},
        {"cut512.psf", psf1(14, 1, 256), "cut short"},
        {"tall.psf", psf1(16), "8x16, not 8x14"},
        {"wide.psf", psf2(9, 14, 256), "9x14, not 8x14"},
        {"few.psf", psf2(8, 14, 100), "only 100 glyphs"},
        {"zero.psf", psf1(0), "height is 0"},
        {"huge.psf", huge_count, "unusable size"},
        {"badutf8.psf", bad_utf8_table, "bad UTF-8"},
        {"cuttable.psf", cut_table, "cut short"},
        {"cuttable1.psf", psf1_cut_table, "cut short"},
        {"cut.psf.gz", truncated_gzip, "cut short"},
    };
    ASSERT_EQ(platform_load_font(nullptr), 0);
    const gfx_font* before = gfx_default_font();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = write_file(c.name, c.data);
        EXPECT_EQ(platform_load_font(path.c_str()), -1);
        std::string said = failure_reason();
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix.
        EXPECT_EQ(said.rfind("cannot use the font " + path + ": ", 0), 0u) << said;
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        // A refused file must leave the font in use, down to the same pointer.
        EXPECT_EQ(gfx_default_font(), before);
    }
    EXPECT_EQ(platform_load_font(scratch("no such font").c_str()), -1);
    EXPECT_NE(std::string(failure_reason()).find("No such file"), std::string::npos);
}

}  // namespace
