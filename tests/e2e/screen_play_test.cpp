// SPDX-License-Identifier: GPL-2.0-or-later
// Whole-program screen scenarios: a game compiled from its source, played
// from a key script, photographed with the screenshot key; the file shows
// the location pictures, the darkness picture and the frame in the game's
// colours.
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "play_support.h"

namespace {

using bytes = std::vector<unsigned char>;

// Highest byte first, as PNG stores its numbers: 384 is 0x180 and goes out as 0, 0, 1, 128.
void put_be32(bytes& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back((unsigned char)(v >> shift));
}

// The length counts the data alone, but the checksum covers type and data, which is why the two
// are first joined in body.
void add_chunk(bytes& file, const char* type, const bytes& data) {
    put_be32(file, uint32_t(data.size()));
    bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    file.insert(file.end(), body.begin(), body.end());
    put_be32(file, uint32_t(crc32(0L, body.data(), uInt(body.size()))));
}

// A 384x256 true-colour picture of one colour.
std::string solid_picture(unsigned char r, unsigned char g, unsigned char b) {
    bytes raw;
    for (int y = 0; y < 256; ++y) {
        // A PNG row starts with its filter type, 0 for none; without it the pixels after it would
        // be misread.
        raw.push_back(0);
        for (int x = 0; x < 384; ++x) raw.insert(raw.end(), {r, g, b});
    }
    // compressBound gives the worst case; compress then sets size to the bytes it used, and the
    // rest is cut off.
    bytes packed(compressBound(uLong(raw.size())));
    uLongf size = packed.size();
    compress(packed.data(), &size, raw.data(), uLong(raw.size()));
    packed.resize(size);
    bytes file = {137, 80, 78, 71, 13, 10, 26, 10};
    bytes header;
    put_be32(header, 384);
    put_be32(header, 256);
    header.insert(header.end(), {8, 2, 0, 0, 0});
    add_chunk(file, "IHDR", header);
    add_chunk(file, "IDAT", packed);
    add_chunk(file, "IEND", {});
    return std::string(file.begin(), file.end());
}

// North leads from the Hall to the Cellar and south leads back. The Cellar is dark, so dark.png is
// shown there instead of its own picture.
const char* const pictures_game = R"([System]
StartLocation=1
ImagePath=pics
BgColor=1
FgColor=14
[Verbs]
#1,north
#2,south
[Locations]
#0,Darkness,dark.png,0
It is dark.
#1,Hall,hall.png,0,2
A hall.
#2,Cellar,cellar.png,1,0,1
A cellar.
)";

struct PlayScreen : play::Play {
    std::string shot;

    void SetUp() override {
        play::Play::SetUp();
        write_text(folder / "pics.adv", pictures_game);
        play::fs::create_directories(folder / "pics");
        // Red for the hall, blue for darkness, green for the cellar: one pixel tells which picture
        // is on the screen.
        write_text(folder / "pics" / "hall.png", solid_picture(200, 0, 0));
        write_text(folder / "pics" / "dark.png", solid_picture(0, 0, 200));
        write_text(folder / "pics" / "cellar.png", solid_picture(0, 200, 0));
    }

    // Plays the keys (the restore question is declined first) and reads the
    // screenshot they end with.
    void photograph(const std::string& keys) {
        // A shot left by an earlier call must not pass for this one.
        play::fs::remove(folder / "scrshot.bmp");
        play::outcome result = run("pics", "n" + keys + "{PrtSc}");
        EXPECT_EQ(result.status, 2) << result.errors;
        shot = read_text(folder / "scrshot.bmp");
    }

    // Pixel (x, y) of the screenshot as red, green, blue.
    std::vector<int> pixel(int x, int y) const {
        // After a 54-byte header come 600 rows of 800 pixels, bottom row first, each pixel blue,
        // green, red. Pixel (384, 100) starts at 54 + 499 * 2400 + 1152 = 1198806.
        size_t at = 54 + size_t(599 - y) * 2400 + size_t(x) * 3;
        // An empty result equals no colour, so a short file fails the comparison instead of being
        // read past its end.
        if (shot.size() < at + 3) return {};
        return {(unsigned char)shot[at + 2], (unsigned char)shot[at + 1], (unsigned char)shot[at]};
    }
};

const std::vector<int> background = {32, 32, 136}, foreground = {208, 208, 64};

TEST_F(PlayScreen, LocationPictureFillsTheRegionInsideTheFrame) {
    photograph("");
    ASSERT_EQ(shot.size(), 1440054u);
    for (auto [x, y] : {std::pair{0, 0}, {383, 0}, {0, 255}, {383, 255}, {200, 100}})
        EXPECT_EQ(pixel(x, y), (std::vector<int>{200, 0, 0})) << x << "," << y;
    EXPECT_EQ(pixel(384, 100), foreground);
    EXPECT_EQ(pixel(100, 256), foreground);
    EXPECT_EQ(pixel(390, 200), background);
}

TEST_F(PlayScreen, DarknessShowsLocationZerosPicture) {
    photograph("north\n");
    EXPECT_EQ(pixel(200, 100), (std::vector<int>{0, 0, 200}));
    photograph("north\nsouth\n");
    EXPECT_EQ(pixel(200, 100), (std::vector<int>{200, 0, 0}));
}

TEST_F(PlayScreen, PicturesOffBlankTheNextChangeOfPicture) {
    // F12 alone leaves the picture already drawn; the move north below is what blanks it.
    photograph("{F12}\n");
    EXPECT_EQ(pixel(200, 100), (std::vector<int>{200, 0, 0}));
    photograph("{F12}north\n");
    EXPECT_EQ(pixel(200, 100), background);
    // The frame stays when the picture is blanked, and shows at (0, 0) too, a pixel that a picture
    // covers.
    EXPECT_EQ(pixel(0, 0), foreground);
    EXPECT_EQ(pixel(384, 256), foreground);
    photograph("{F12}north\n{F12}south\n");
    EXPECT_EQ(pixel(200, 100), (std::vector<int>{200, 0, 0}));
}

}  // namespace
