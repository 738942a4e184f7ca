// SPDX-License-Identifier: GPL-2.0-or-later
// Location pictures: decoding every accepted format into the picture region,
// the early ends (refused marker, cut files, damaged data), the result codes,
// and show_picture's rules for when it loads, blanks and frames.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "screen/picture_support/png_builder.h"
#include "screen/screen.h"

namespace {

constexpr gfx_color UNTOUCHED = 0x123456;  // the screen before a picture is shown

gfx_color screen_at(int x, int y) { return gfx_screen_pixels()[y * SCREEN_WIDTH + x]; }
gfx_color rgb(int r, int g, int b) { return gfx_alloc_color(r, g, b); }

// The first pixel of the picture region that differs from `expected`, as a
// readable message, or "" when all 384x256 agree.
std::string first_mismatch(const std::function<gfx_color(int, int)>& expected) {
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 384; ++x)
            if (screen_at(x, y) != expected(x, y)) {
                char text[120];
                std::snprintf(text, sizeof text, "pixel (%d, %d) is %06X, expected %06X", x, y,
                              screen_at(x, y), expected(x, y));
                return text;
            }
    return "";
}

// A true-colour pattern varied enough that every filter changes the bytes.
gfx_color pattern(int x, int y) {
    return rgb((x * 7 + y * 13) & 255, (x * x + y) & 255, (x ^ (y * 5)) & 255);
}

std::vector<bytes> pattern_rows(int height = 256) {
    std::vector<bytes> rows;
    for (int y = 0; y < height; ++y) {
        bytes row;
        for (int x = 0; x < 384; ++x) {
            int r, g, b;
            gfx_query_color(pattern(x, y), &r, &g, &b);
            row.insert(row.end(), {(unsigned char)r, (unsigned char)g, (unsigned char)b});
        }
        rows.push_back(row);
    }
    return rows;
}

// The true-colour pattern, filtered row by row, as a zlib stream cut into
// pieces after rows 100 and 200 (each piece inflates to whole rows).
std::vector<bytes> pattern_pieces(const std::vector<int>& filters = {0, 1, 2, 3, 4}) {
    bytes raw = filter_rows(pattern_rows(), filters, 3);
    size_t row_size = 1 + 384 * 3;
    return deflate_pieces(raw, {100 * row_size, 200 * row_size});
}

// Pixels a row of (depth * 384 + 7) / 8 bytes holds at 8 / depth a byte:
// fewer than 384 for depths that do not divide 8.
int pixels_in_row(int depth) { return (depth * 384 + 7) / 8 * (8 / depth); }

// Packs samples of `depth` bits, most significant first, into a row of
// (depth * 384 + 7) / 8 bytes; samples beyond what the row holds are dropped.
bytes pack(const std::vector<int>& samples, int depth) {
    bytes row(size_t((depth * 384 + 7) / 8), 0);
    int per_byte = 8 / depth;
    for (size_t x = 0; x < samples.size() && int(x) < pixels_in_row(depth); ++x) {
        int shift = 8 - depth * int(x % size_t(per_byte) + 1);
        row[x / size_t(per_byte)] |= (unsigned char)(samples[x] << shift);
    }
    return row;
}

gfx_color palette_colour(int i) { return rgb(i, 255 - i, (i * 37) & 255); }

bytes palette_data(int entries) {
    bytes d;
    for (int i = 0; i < entries; ++i) {
        int r, g, b;
        gfx_query_color(palette_colour(i & 255), &r, &g, &b);
        if (i >= 256) r = g = b = 77;  // entries the reader must drop
        d.insert(d.end(), {(unsigned char)r, (unsigned char)g, (unsigned char)b});
    }
    return d;
}

class Pictures : public ::testing::Test {
protected:
    void SetUp() override {
        if (!db.pool) {
            ASSERT_TRUE(pool_allocate());
        }
        // A folder of our own, emptied, so no file of an earlier run is found.
        std::filesystem::path folder = QUV_SCRATCH "/pictures";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "pics");
        saved_cwd = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        picture_display = 1;
        db.ImagePath[0] = 0;
        db.BgColor = 1;
        db.FgColor = 14;
        alloc_text_colors(0);
        gfx_set_context(nullptr);
        gfx_clear_screen(UNTOUCHED);
    }
    void TearDown() override { std::filesystem::current_path(saved_cwd); }

    // Writes the file and loads it at (0, 0).
    int load(const bytes& file, const char* name = "picture.png") {
        write_file(name, file);
        return load_picture(name, 0, 0);
    }

    std::filesystem::path saved_cwd;
};

TEST_F(Pictures, TrueColourWithEveryFilterIncludingUnknownOnes) {
    // 7 and 255 are not PNG filters: the reader takes them as no filter.
    png_file f;
    f.header(8, 2).image(pattern_pieces({0, 1, 2, 3, 4, 7, 4, 3, 255, 2, 1})).end();
    ASSERT_EQ(load(f.data), 0);
    EXPECT_EQ(first_mismatch(pattern), "");
    EXPECT_STREQ(picture_problem(), "");
}

TEST_F(Pictures, PaethTiesPreferLeftThenAbove) {
    // Row 1 at x = 1: left 0, above 12, upper-left 8 ties left with
    // upper-left (the left must win). At x = 3: left 12, above 0,
    // upper-left 8 ties above with upper-left (above must win).
    std::vector<bytes> rows(256, bytes(384, 0));
    rows[0][0] = 8, rows[0][1] = 12, rows[1][0] = 0, rows[1][1] = 100;
    rows[0][2] = 8, rows[0][3] = 0, rows[1][2] = 12, rows[1][3] = 200;
    png_file f;
    f.header(8, 3).add("PLTE", palette_data(256));
    f.image(deflate_pieces(filter_rows(rows, {4}, 1))).end();
    ASSERT_EQ(load(f.data), 0);
    EXPECT_EQ(screen_at(1, 1), palette_colour(100));
    EXPECT_EQ(screen_at(3, 1), palette_colour(200));
    EXPECT_EQ(first_mismatch([&](int x, int y) { return palette_colour(rows[size_t(y)][size_t(x)]); }), "");
}

TEST_F(Pictures, GreyAtEveryDepthUsesTheRamp) {
    // Depths 3 and 7 unpack like the others (two pixels and one pixel a
    // byte), with a ramp of 8 and of 128 levels; 8 bits share 128 levels.
    for (int depth : {1, 2, 3, 4, 7, 8}) {
        SCOPED_TRACE(depth);
        int levels = 1 << depth;
        auto sample = [&](int x, int y) { return (x + 3 * y) % levels; };
        auto shade = [&](int x, int y) {
            if (x >= pixels_in_row(depth)) return rgb(0, 0, 0);
            int s = sample(x, y);
            int v = depth == 8 ? (s / 2) * 255 / 127 : s * 255 / (levels - 1);
            return rgb(v, v, v);
        };
        std::vector<bytes> rows;
        for (int y = 0; y < 256; ++y) {
            std::vector<int> samples;
            for (int x = 0; x < 384; ++x) samples.push_back(sample(x, y));
            rows.push_back(pack(samples, depth));
        }
        png_file f;
        f.header(depth, 0).image(deflate_pieces(filter_rows(rows, {0, 1, 2, 3, 4}, 1))).end();
        gfx_clear_screen(UNTOUCHED);
        ASSERT_EQ(load(f.data), 0);
        EXPECT_EQ(first_mismatch(shade), "");
    }
    // 8-bit grey at 128 levels: samples 2k and 2k + 1 look alike.
    EXPECT_EQ(screen_at(0, 0), rgb(0, 0, 0));      // sample 0
    EXPECT_EQ(screen_at(1, 0), rgb(0, 0, 0));      // sample 1
    EXPECT_EQ(screen_at(254, 0), rgb(255, 255, 255));
    EXPECT_EQ(screen_at(255, 0), rgb(255, 255, 255));
}

TEST_F(Pictures, PaletteAtEveryDepthUnpacksMostSignificantBitsFirst) {
    for (int depth : {1, 2, 3, 4, 8}) {
        SCOPED_TRACE(depth);
        int per_byte = 8 / depth;
        int pixels = (depth * 384 + 7) / 8 * per_byte;  // depth 3 leaves the right part black
        auto index = [&](int x, int y) { return (x * 5 + y) % (1 << depth); };
        auto colour = [&](int x, int y) {
            return x < pixels ? palette_colour(index(x, y)) : rgb(0, 0, 0);
        };
        std::vector<bytes> rows;
        for (int y = 0; y < 256; ++y) {
            bytes row(size_t((depth * 384 + 7) / 8), 0);
            for (int x = 0; x < pixels; ++x)
                row[size_t(x / per_byte)] |=
                    (unsigned char)(index(x, y) << (8 - depth * (x % per_byte + 1)));
            rows.push_back(row);
        }
        png_file f;
        f.header(depth, 3).add("PLTE", palette_data(1 << depth));
        f.image(deflate_pieces(filter_rows(rows, {1, 2, 3, 4, 0}, 1))).end();
        gfx_clear_screen(UNTOUCHED);
        ASSERT_EQ(load(f.data), 0);
        EXPECT_EQ(first_mismatch(colour), "");
    }
}

TEST_F(Pictures, TrueColourAtAnyDepthIsThreeBytesAPixel) {
    // Depth 4 gives rows of 3 * 192 bytes: 192 pixels, the rest stays black.
    std::vector<bytes> rows;
    for (int y = 0; y < 256; ++y) {
        bytes row;
        for (int x = 0; x < 192; ++x) {
            int r, g, b;
            gfx_query_color(pattern(x, y), &r, &g, &b);
            row.insert(row.end(), {(unsigned char)r, (unsigned char)g, (unsigned char)b});
        }
        rows.push_back(row);
    }
    png_file f;
    f.header(4, 2).image(deflate_pieces(filter_rows(rows, {4, 3}, 3))).end();
    ASSERT_EQ(load(f.data), 0);
    EXPECT_EQ(first_mismatch([](int x, int y) { return x < 192 ? pattern(x, y) : 0; }), "");
}

TEST_F(Pictures, PaletteKeepsFirst256EntriesAndTheTableOutlivesAPicture) {
    std::vector<bytes> rows(256, bytes(384, 0));
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 384; ++x) rows[size_t(y)][size_t(x)] = (unsigned char)((x + y) & 255);
    // 300 entries (901 bytes: one byte after the last whole entry).
    bytes plte = palette_data(300);
    plte.push_back(99);
    png_file first;
    first.header(8, 3).add("PLTE", plte).image(deflate_pieces(filter_rows(rows, {0}, 1))).end();
    ASSERT_EQ(load(first.data), 0);
    EXPECT_EQ(first_mismatch([&](int x, int y) { return palette_colour(rows[size_t(y)][size_t(x)]); }), "");

    // A second picture with only two entries (and one with none) shows the
    // others as the first picture left them.
    bytes two = {1, 2, 3, 4, 5, 6};
    png_file second;
    second.header(8, 3).add("PLTE", two).image(deflate_pieces(filter_rows(rows, {0}, 1))).end();
    ASSERT_EQ(load(second.data), 0);
    EXPECT_EQ(screen_at(0, 0), rgb(1, 2, 3));
    EXPECT_EQ(screen_at(1, 0), rgb(4, 5, 6));
    EXPECT_EQ(screen_at(2, 0), palette_colour(2));
    EXPECT_EQ(screen_at(255, 0), palette_colour(255));
    png_file none;
    none.header(8, 3).image(deflate_pieces(filter_rows(rows, {0}, 1))).end();
    ASSERT_EQ(load(none.data), 0);
    EXPECT_EQ(screen_at(1, 0), rgb(4, 5, 6));
    EXPECT_EQ(screen_at(200, 0), palette_colour(200));
}

TEST_F(Pictures, OneStreamRunsThroughManyChunks) {
    bytes stream = join(pattern_pieces());
    for (int chunks : {2, 9, 40}) {
        SCOPED_TRACE(chunks);
        png_file f;
        f.header(8, 2).image(split_into(stream, chunks)).end();
        gfx_clear_screen(UNTOUCHED);
        ASSERT_EQ(load(f.data), 0);
        EXPECT_EQ(first_mismatch(pattern), "");
    }
}

TEST_F(Pictures, ScrambledDataWithTheKeyRestartingInEveryChunk) {
    // Chunk sizes that are not multiples of 4 show a key that runs on across
    // chunks; the chunk-type check is case blind.
    bytes stream = join(pattern_pieces());
    png_file f;
    f.header(8, 2).add("SrMB", bytes{'q', 'u', 'v', '?'});
    std::vector<bytes> chunks = split_into(stream, 7);
    for (size_t k = 0; k < chunks.size(); ++k)
        f.add(k % 2 ? "idat" : "IDAT", scrambled(chunks[k]));
    f.end();
    ASSERT_EQ(load(f.data), 0);
    EXPECT_EQ(first_mismatch(pattern), "");
    EXPECT_STREQ(picture_problem(), "");
}

TEST_F(Pictures, RefusedMarkerEndsTheReadingButShowsEarlierRows) {
    std::vector<bytes> pieces = pattern_pieces();
    auto first_hundred_rows = [](int x, int y) { return y < 100 ? pattern(x, y) : 0; };
    struct marker_case {
        const char* name;
        bool scrambled_before;  // a valid marker precedes the first piece
        bytes payload;
    };
    marker_case cases[] = {
        {"payload case differs", false, {'Q', 'U', 'V', '?'}},
        {"other payload", false, {'q', 'u', 'v', '!'}},
        {"five bytes", false, {'q', 'u', 'v', '?', '?'}},
        {"second marker", true, {'q', 'u', 'v', '?'}},
    };
    for (const marker_case& c : cases) {
        SCOPED_TRACE(c.name);
        png_file f;
        f.header(8, 2);
        if (c.scrambled_before) f.add("SrMB", bytes{'q', 'u', 'v', '?'});
        f.image({pieces[0]}, c.scrambled_before).add("SrMB", c.payload);
        f.image({pieces[1], pieces[2]}, true).end();
        gfx_clear_screen(UNTOUCHED);
        ASSERT_EQ(load(f.data), 0);
        EXPECT_EQ(first_mismatch(first_hundred_rows), "");
        EXPECT_STREQ(picture_problem(), "scramble marker refused");
    }
}

TEST_F(Pictures, CutFilesShowWhatWasDecoded) {
    std::vector<bytes> pieces = pattern_pieces();
    png_file whole;
    whole.header(8, 2).image(pieces);
    size_t no_iend = whole.data.size();
    whole.end();
    png_file two;
    two.header(8, 2).image({pieces[0], pieces[1]});
    size_t third_chunk_start = two.data.size();

    struct cut_case {
        const char* name;
        size_t length;
        int decoded_rows;  // at least this many rows are shown as written
        bool last_row_black;
    };
    cut_case cases[] = {
        {"no IEND", no_iend, 256, false},
        {"inside the last chunk's head", third_chunk_start + 5, 200, true},
        {"inside the last chunk's data", third_chunk_start + 8 + pieces[2].size() / 2, 200, true},
        {"inside the last chunk's CRC", third_chunk_start + 8 + pieces[2].size() + 2, 256, false},
    };
    for (const cut_case& c : cases) {
        SCOPED_TRACE(c.name);
        bytes file(whole.data.begin(), whole.data.begin() + long(c.length));
        gfx_clear_screen(UNTOUCHED);
        ASSERT_EQ(load(file), 0);
        EXPECT_EQ(first_mismatch([&](int x, int y) {
                      return y < c.decoded_rows ? pattern(x, y) : screen_at(x, y);
                  }),
                  "");
        if (c.last_row_black) {
            EXPECT_EQ(screen_at(10, 255), 0u);
        }
        EXPECT_STRNE(picture_problem(), "");
    }
}

TEST_F(Pictures, DamagedDataStopsAtTheDamage) {
    std::vector<bytes> pieces = pattern_pieces();
    auto first_hundred_rows = [](int x, int y) { return y < 100 ? pattern(x, y) : 0; };

    // A block header of type 3 (invalid) right where the second piece starts.
    std::vector<bytes> bad = pieces;
    bad[1][0] = 0xFF;
    png_file f;
    f.header(8, 2).image(bad).end();
    ASSERT_EQ(load(f.data), 0);
    EXPECT_EQ(first_mismatch(first_hundred_rows), "");
    EXPECT_STREQ(picture_problem(), "damaged image data");

    // Bytes after the end of the compressed stream, in its chunk or in another.
    for (bool same_chunk : {true, false}) {
        SCOPED_TRACE(same_chunk);
        std::vector<bytes> extra = pieces;
        if (same_chunk)
            extra[2].insert(extra[2].end(), {1, 2, 3});
        else
            extra.push_back({1, 2, 3});
        png_file g;
        g.header(8, 2).image(extra).end();
        gfx_clear_screen(UNTOUCHED);
        ASSERT_EQ(load(g.data), 0);
        EXPECT_EQ(first_mismatch(pattern), "");
        EXPECT_STREQ(picture_problem(), "image data after the end of the compressed stream");
    }

    // Nothing but noise: a black picture.
    png_file noise;
    noise.header(8, 2).image({bytes(5000, 0xA7)}).end();
    gfx_clear_screen(UNTOUCHED);
    ASSERT_EQ(load(noise.data), 0);
    EXPECT_EQ(first_mismatch([](int, int) { return gfx_color(0); }), "");
}

TEST_F(Pictures, ResultCodes) {
    bytes good_rest;  // everything after the header: valid image data
    {
        png_file f;
        f.image(pattern_pieces()).end();
        good_rest.assign(f.data.begin() + 8, f.data.end());
    }
    auto with_header = [&](const bytes& head_chunk) {
        bytes file = png_signature();
        file.insert(file.end(), head_chunk.begin(), head_chunk.end());
        file.insert(file.end(), good_rest.begin(), good_rest.end());
        return file;
    };
    bytes ihdr_chunk = png_chunk("IHDR", ihdr_data(384, 256, 8, 2));
    bytes short_ihdr = ihdr_chunk;
    short_ihdr.resize(8 + 7);
    bytes header_without_crc = png_signature();
    header_without_crc.insert(header_without_crc.end(), ihdr_chunk.begin(), ihdr_chunk.end() - 2);

    struct code_case {
        const char* name;
        bytes file;
        int result;
    };
    bytes signature_off = with_header(ihdr_chunk);
    signature_off[4] = 'x';
    code_case cases[] = {
        {"accepted", with_header(ihdr_chunk), 0},
        {"header types are case blind", with_header(png_chunk("ihdr", ihdr_data(384, 256, 8, 2))), 0},
        {"empty file", {}, -2},
        {"shorter than a signature", {137, 80, 78, 71}, -2},
        {"signature wrong", signature_off, -2},
        {"signature only", png_signature(), -3},
        {"first chunk not IHDR", with_header(png_chunk("PLTE", bytes(13, 0))), -3},
        {"IHDR of 12 bytes", with_header(png_chunk("IHDR", bytes(12, 0))), -3},
        {"IHDR cut short", [&] { bytes b = png_signature(); b.insert(b.end(), short_ihdr.begin(), short_ihdr.end()); return b; }(), -3},
        {"file ends inside the header's CRC", header_without_crc, -3},
        {"width 383", with_header(png_chunk("IHDR", ihdr_data(383, 256, 8, 2))), -3},
        {"height 257", with_header(png_chunk("IHDR", ihdr_data(384, 257, 8, 2))), -3},
        {"depth 0", with_header(png_chunk("IHDR", ihdr_data(384, 256, 0, 2))), -3},
        {"depth 16", with_header(png_chunk("IHDR", ihdr_data(384, 256, 16, 2))), -3},
        {"colour type 4", with_header(png_chunk("IHDR", ihdr_data(384, 256, 8, 4))), -3},
        {"colour type 6", with_header(png_chunk("IHDR", ihdr_data(384, 256, 8, 6))), -3},
        {"compression 1", with_header(png_chunk("IHDR", ihdr_data(384, 256, 8, 2, 1))), -3},
        {"filter method 1", with_header(png_chunk("IHDR", ihdr_data(384, 256, 8, 2, 0, 1))), -3},
        {"interlaced", with_header(png_chunk("IHDR", ihdr_data(384, 256, 8, 2, 0, 0, 1))), -3},
    };
    for (const code_case& c : cases) {
        SCOPED_TRACE(c.name);
        gfx_clear_screen(UNTOUCHED);
        EXPECT_EQ(load(c.file), c.result);
        // Only an accepted header reaches the screen.
        EXPECT_EQ(screen_at(0, 0), c.result == 0 ? pattern(0, 0) : UNTOUCHED);
        EXPECT_EQ(picture_problem()[0] != 0, c.result != 0);
    }

    // Missing, a folder, a FIFO no one writes to (opening it must not wait
    // for a writer) and a device: all files that cannot be opened.
    std::filesystem::create_directory("folder.png");
    ASSERT_EQ(mkfifo("fifo.png", 0600), 0);
    for (const char* name : {"no such file.png", "folder.png", "fifo.png", "/dev/zero"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(load_picture(name, 0, 0), -1);
        EXPECT_STREQ(picture_problem(), "the file cannot be opened");
    }
    EXPECT_EQ(screen_at(0, 0), UNTOUCHED);
    picture_display = 0;
    EXPECT_EQ(load(with_header(ihdr_chunk)), -1);
    EXPECT_EQ(screen_at(0, 0), UNTOUCHED);
}

TEST_F(Pictures, ChunksClaimingGigabytesStopAtABound) {
    // Sparse files of 2 GB, nearly all of it a hole: a palette chunk that
    // claims all of it, and a file whose hole reads as chunks of no length.
    // Either way the reading stops after a bounded part of the file; the
    // rows decoded before stay.
    std::vector<bytes> pieces = pattern_pieces();
    auto first_hundred_rows = [](int x, int y) { return y < 100 ? pattern(x, y) : 0; };
    constexpr uint32_t huge = 0x7FFFFFF0;
    for (bool claims_all : {true, false}) {
        SCOPED_TRACE(claims_all);
        png_file f;
        f.header(8, 2).image({pieces[0]});
        if (claims_all) {
            put_be32(f.data, huge);
            f.data.insert(f.data.end(), {'P', 'L', 'T', 'E'});
        } else {
            f.add("teXt", bytes(10, 'x'));
        }
        write_file("sparse.png", f.data);
        ASSERT_EQ(truncate("sparse.png", off_t(huge) + 4096), 0);
        gfx_clear_screen(UNTOUCHED);
        ASSERT_EQ(load_picture("sparse.png", 0, 0), 0);
        EXPECT_EQ(first_mismatch(first_hundred_rows), "");
        EXPECT_STREQ(picture_problem(), "the file goes on past what a picture needs");
    }

    // A chunk that runs past the end of a small file: its data are read as
    // far as they go.
    png_file cut;
    cut.header(8, 2).image({pieces[0]});
    put_be32(cut.data, huge);
    cut.data.insert(cut.data.end(), {'I', 'D', 'A', 'T'});
    cut.data.insert(cut.data.end(), pieces[1].begin(), pieces[1].end());
    gfx_clear_screen(UNTOUCHED);
    ASSERT_EQ(load(cut.data), 0);
    EXPECT_EQ(first_mismatch([](int x, int y) { return y < 200 ? pattern(x, y) : 0; }), "");
    EXPECT_STREQ(picture_problem(), "the file ends inside a chunk");
}

TEST_F(Pictures, StreamsGoingOnFarPastTheLastRowAreNotInflatedFurther) {
    // Rows after the 256th are never drawn; a stream that keeps giving them
    // (a small file can inflate to gigabytes) is passed over after another
    // picture's worth, with the picture shown and the chunks after it read:
    // here a palette that a later picture without one shows.
    std::vector<bytes> rows = pattern_rows(256);
    std::vector<bytes> more(1000, bytes(384 * 3, 0));
    rows.insert(rows.end(), more.begin(), more.end());
    png_file f;
    f.header(8, 2).image(split_into(join(deflate_pieces(filter_rows(rows, {0}, 3))), 5));
    f.add("PLTE", bytes{9, 8, 7}).end();
    ASSERT_EQ(load(f.data), 0);
    EXPECT_EQ(first_mismatch(pattern), "");
    EXPECT_STREQ(picture_problem(), "more image data than a picture holds");

    png_file later;
    later.header(8, 3).image(deflate_pieces(bytes(256 * 385, 0))).end();
    ASSERT_EQ(load(later.data), 0);
    EXPECT_EQ(first_mismatch([](int, int) { return rgb(9, 8, 7); }), "");
}

// Rows shorter than a deflate match (258 bytes): one match gives several
// rows, or the rest of one, after its code has been read. Inflate is called
// only until the bytes just read are used up, so the rows of the last match
// whose code was read stay in the stream until more data come: when the
// file ends there they are never drawn, and after a new palette they are
// drawn in it.
TEST_F(Pictures, RowsTheStreamHoldsAtTheEndOfTheDataReadAreDrawnOnlyWithMoreData) {
    struct format_case {
        const char* name;
        int colour_type;  // at depth 1
        int row_data;     // bytes after the filter byte
        int lit_pixels;   // pixels a row of 0xFF bytes lights
        gfx_color lit;
    };
    format_case formats[] = {
        {"grey", 0, 48, 384, rgb(255, 255, 255)},
        {"palette", 3, 48, 384, rgb(200, 0, 0)},
        {"true colour", 2, 144, 48, rgb(255, 255, 255)},
    };
    enum ending { ENDS_AFTER_CHUNK, ENDS_INSIDE_CHUNK, IEND_FOLLOWS, MARKER_FOLLOWS, PALETTE_FOLLOWS };
    const char* ending_names[] = {"ends after the chunk", "ends inside the chunk", "IEND follows",
                                  "a refused marker follows", "a palette follows"};
    for (const format_case& c : formats) {
        int row_size = c.row_data + 1;
        int rows_a_match = 258 / row_size;  // 5 or 1
        bytes first(size_t(row_size), 0xFF);
        first[0] = 0;
        fixed_stream z = fixed_huffman_stream(first, 255 / rows_a_match, rows_a_match * row_size, row_size);
        for (int last_match : {0, 10}) {
            for (int e = ENDS_AFTER_CHUNK; e <= PALETTE_FOLLOWS; ++e) {
                if (e == PALETTE_FOLLOWS && c.colour_type != 3) continue;
                SCOPED_TRACE(std::string(c.name) + ", cut after match " + std::to_string(last_match) + ", " +
                             ending_names[e]);
                size_t cut = z.match_end[size_t(last_match)];
                bytes head(z.data.begin(), z.data.begin() + long(cut));
                bytes rest(z.data.begin() + long(cut), z.data.end());
                png_file f;
                f.header(1, c.colour_type);
                if (c.colour_type == 3) f.add("PLTE", bytes{0, 0, 0, 200, 0, 0});
                if (e == ENDS_INSIDE_CHUNK) {
                    put_be32(f.data, uint32_t(cut + 50));
                    f.data.insert(f.data.end(), {'I', 'D', 'A', 'T'});
                    f.data.insert(f.data.end(), head.begin(), head.end());
                } else {
                    f.image({head});
                }
                if (e == IEND_FOLLOWS) f.end();
                if (e == MARKER_FOLLOWS) f.add("SrMB", bytes{'q', 'u', 'v', '!'}).image({rest}).end();
                if (e == PALETTE_FOLLOWS) f.add("PLTE", bytes{0, 0, 0, 0, 180, 0}).image({rest}).end();

                int drawn = 1 + last_match * rows_a_match;  // the last match's rows are held
                gfx_clear_screen(UNTOUCHED);
                ASSERT_EQ(load(f.data), 0);
                EXPECT_EQ(first_mismatch([&](int x, int y) {
                              if (x >= c.lit_pixels) return gfx_color(0);
                              if (y < drawn) return c.lit;
                              return e == PALETTE_FOLLOWS ? rgb(0, 180, 0) : gfx_color(0);
                          }),
                          "");
            }
        }
    }
}

// Rows longer than any match: whatever the codes read so far give is drawn
// before the next chunk is read, however many rows one inflate call makes.
TEST_F(Pictures, LongRowsAreDrawnAsFarAsTheDataReadGo) {
    struct format_case {
        const char* name;
        int colour_type;  // at depth 8
        int row_data;
        int last_match;   // the file is cut after it
    };
    format_case formats[] = {{"palette", 3, 384, 10}, {"true colour", 2, 1152, 40}};
    for (const format_case& c : formats) {
        for (bool palette_follows : {false, true}) {
            if (palette_follows && c.colour_type != 3) continue;
            SCOPED_TRACE(std::string(c.name) + (palette_follows ? ", a palette follows" : ", the file ends"));
            int row_size = c.row_data + 1;
            bytes first(size_t(row_size), 0xFF);
            first[0] = 0;
            // 255 more rows, as row_size matches of 255 bytes.
            fixed_stream z = fixed_huffman_stream(first, row_size, 255, row_size);
            size_t cut = z.match_end[size_t(c.last_match)];
            png_file f;
            f.header(8, c.colour_type);
            bytes red = palette_data(255), green = palette_data(255);
            red.insert(red.end(), {200, 0, 0});
            green.insert(green.end(), {0, 180, 0});
            if (c.colour_type == 3) f.add("PLTE", red);
            f.image({bytes(z.data.begin(), z.data.begin() + long(cut))});
            if (palette_follows) {
                f.add("PLTE", green).image({bytes(z.data.begin() + long(cut), z.data.end())}).end();
            }
            int drawn = (row_size + (c.last_match + 1) * 255) / row_size;
            gfx_clear_screen(UNTOUCHED);
            ASSERT_EQ(load(f.data), 0);
            gfx_color lit = c.colour_type == 3 ? rgb(200, 0, 0) : rgb(255, 255, 255);
            EXPECT_EQ(first_mismatch([&](int, int y) {
                          if (y < drawn) return lit;
                          return palette_follows ? rgb(0, 180, 0) : gfx_color(0);
                      }),
                      "");
        }
    }
}

TEST_F(Pictures, LaterHeaderChunksChangeNothing) {
    png_file f;
    f.header(8, 2).add("IHDR", ihdr_data(384, 256, 1, 0)).image(pattern_pieces()).end();
    ASSERT_EQ(load(f.data), 0);
    EXPECT_EQ(first_mismatch(pattern), "");
}

TEST_F(Pictures, RowsBeyondTheHeightAreIgnored) {
    // Placed 20 rows up, the picture's rows 256 and on would land inside the
    // surface if they were drawn.
    std::vector<bytes> rows = pattern_rows(300);
    png_file f;
    f.header(8, 2).image(deflate_pieces(filter_rows(rows, {2}, 3))).end();
    write_file("picture.png", f.data);
    ASSERT_EQ(load_picture("picture.png", 0, -20), 0);
    EXPECT_EQ(first_mismatch([](int x, int y) { return y < 236 ? pattern(x, y + 20) : 0; }), "");
    EXPECT_EQ(screen_at(0, 256), UNTOUCHED);
}

TEST_F(Pictures, OffsetPlacesThePictureInsideTheSurface) {
    png_file f;
    f.header(8, 2).image(pattern_pieces()).end();
    write_file("picture.png", f.data);
    ASSERT_EQ(load_picture("picture.png", 10, 20), 0);
    EXPECT_EQ(first_mismatch([](int x, int y) {
                  return x >= 10 && y >= 20 ? pattern(x - 10, y - 20) : 0;
              }),
              "");
    // Placed to the left, its first columns fall outside.
    ASSERT_EQ(load_picture("picture.png", -10, 0), 0);
    EXPECT_EQ(first_mismatch([](int x, int y) { return x < 374 ? pattern(x + 10, y) : 0; }), "");
}

// ---------------------------------------------------------------- show_picture

class ShowPicture : public Pictures {
protected:
    void SetUp() override {
        Pictures::SetUp();
        draw_frame();
        last_picture = 0;
    }
    // A text reference to a new copy of name in the pool.
    static text_ref stored(const char* name) { return pool_append(name, 0); }

    // A one-colour palette picture at path.
    static void write_plain(const std::string& path, int r, int g, int b) {
        std::vector<bytes> rows(256, bytes(48, 0));
        png_file f;
        f.header(1, 3).add("PLTE", bytes{(unsigned char)r, (unsigned char)g, (unsigned char)b});
        f.image(deflate_pieces(filter_rows(rows, {0}, 1))).end();
        write_file(path, f.data);
    }

    // True when the region is blank in the background colour inside its
    // frame, with the frame in the foreground colour.
    static bool blank_and_framed() {
        gfx_color bg = rgb(32, 32, 136), fg = rgb(208, 208, 64);
        for (int y = 0; y <= 256; ++y)
            for (int x = 0; x <= 384; ++x) {
                bool edge = x == 0 || y == 0 || x == 384 || y == 256;
                if (screen_at(x, y) != (edge ? fg : bg)) return false;
            }
        return true;
    }
};

TEST_F(ShowPicture, CoversTheTopAndLeftFrameLinesOnly) {
    write_plain("a.png", 200, 10, 10);
    EXPECT_EQ(show_picture(stored("a.png")), 0);
    EXPECT_EQ(screen_at(0, 0), rgb(200, 10, 10));
    EXPECT_EQ(screen_at(383, 255), rgb(200, 10, 10));
    EXPECT_EQ(screen_at(384, 100), rgb(208, 208, 64));
    EXPECT_EQ(screen_at(100, 256), rgb(208, 208, 64));
}

TEST_F(ShowPicture, SameReferenceLoadsOnceEqualTextLoadsAgain) {
    write_plain("a.png", 200, 10, 10);
    text_ref first = stored("a.png");
    text_ref twin = stored("a.png");
    ASSERT_EQ(show_picture(first), 0);
    write_plain("a.png", 10, 200, 10);
    EXPECT_EQ(show_picture(first), 0);
    EXPECT_EQ(screen_at(5, 5), rgb(200, 10, 10));  // not read again
    EXPECT_EQ(last_picture, first);
    EXPECT_EQ(show_picture(twin), 0);
    EXPECT_EQ(screen_at(5, 5), rgb(10, 200, 10));
    EXPECT_EQ(last_picture, twin);
}

TEST_F(ShowPicture, PathJoinsImagePathAndIsCutTo127) {
    write_plain("pics/b.png", 1, 2, 3);
    std::strcpy(db.ImagePath, "pics");
    EXPECT_EQ(show_picture(stored("b.png")), 0);
    EXPECT_EQ(screen_at(5, 5), rgb(1, 2, 3));

    // "pics/" and 140 letters: only the first 127 characters name the file.
    std::string long_name(140, 'n');
    write_plain("pics/" + long_name.substr(0, 122), 4, 5, 6);
    EXPECT_EQ(show_picture(stored(long_name.c_str())), 0);
    EXPECT_EQ(screen_at(5, 5), rgb(4, 5, 6));

    db.ImagePath[0] = 0;
    EXPECT_EQ(show_picture(stored("b.png")), -1);  // not in the working folder
    EXPECT_TRUE(blank_and_framed());
    write_plain("b.png", 7, 8, 9);
    EXPECT_EQ(show_picture(stored("b.png")), 0);
    EXPECT_EQ(screen_at(5, 5), rgb(7, 8, 9));
}

TEST_F(ShowPicture, FilesThatCannotBeReadBlankAndFrame) {
    std::filesystem::create_directory("folder.png");
    ASSERT_EQ(mkfifo("fifo.png", 0600), 0);
    for (const char* name : {"folder.png", "fifo.png", "/dev/zero"}) {
        SCOPED_TRACE(name);
        write_plain("a.png", 200, 10, 10);
        ASSERT_EQ(show_picture(stored("a.png")), 0);
        EXPECT_EQ(show_picture(stored(name)), -1);
        EXPECT_TRUE(blank_and_framed());
    }
}

TEST_F(ShowPicture, MissingFileBlanksOnceAndIsNotRetried) {
    write_plain("a.png", 200, 10, 10);
    ASSERT_EQ(show_picture(stored("a.png")), 0);
    text_ref missing = stored("later.png");
    EXPECT_EQ(show_picture(missing), -1);
    EXPECT_TRUE(blank_and_framed());
    write_plain("later.png", 1, 1, 1);
    EXPECT_EQ(show_picture(missing), 0);
    EXPECT_TRUE(blank_and_framed());
}

// A blank region is not blanked again, but text written on it, or a picture
// shown on it, makes the next missing picture blank it.
TEST_F(ShowPicture, MissingPictureBlanksWhateverTheRegionLastShowed) {
    EXPECT_EQ(show_picture(stored("none.png")), -1);
    EXPECT_TRUE(blank_and_framed());
    output_region = REGION_PICTURE;
    output_flags = 0;
    text_out("WRITTEN ON THE PICTURE");
    ASSERT_FALSE(blank_and_framed());
    EXPECT_EQ(show_picture(stored("none.png")), -1);
    EXPECT_TRUE(blank_and_framed());
    write_plain("a.png", 200, 10, 10);
    ASSERT_EQ(show_picture(stored("a.png")), 0);
    EXPECT_EQ(show_picture(0), -1);
    EXPECT_TRUE(blank_and_framed());
}

TEST_F(ShowPicture, NoPictureBlanksUnlessTheLastRequestWasNoneToo) {
    write_plain("a.png", 200, 10, 10);
    ASSERT_EQ(show_picture(stored("a.png")), 0);
    EXPECT_EQ(show_picture(0), -1);
    EXPECT_TRUE(blank_and_framed());
    gfx_fill_box(10, 10, 20, 20, rgb(9, 9, 9));
    EXPECT_EQ(show_picture(0), 0);
    EXPECT_EQ(screen_at(15, 15), rgb(9, 9, 9));
}

TEST_F(ShowPicture, DisplayOffKeepsThePictureUntilItChanges) {
    write_plain("a.png", 200, 10, 10);
    write_plain("c.png", 30, 40, 50);
    text_ref a = stored("a.png");
    text_ref c = stored("c.png");
    ASSERT_EQ(show_picture(a), 0);
    picture_display = 0;
    EXPECT_EQ(show_picture(a), 0);
    EXPECT_EQ(screen_at(5, 5), rgb(200, 10, 10));
    EXPECT_EQ(show_picture(c), -1);
    EXPECT_TRUE(blank_and_framed());
    picture_display = 1;
    EXPECT_EQ(show_picture(c), 0);  // the same request: nothing until a change
    EXPECT_TRUE(blank_and_framed());
    EXPECT_EQ(show_picture(a), 0);
    EXPECT_EQ(screen_at(5, 5), rgb(200, 10, 10));
}

}  // namespace
