// SPDX-License-Identifier: GPL-2.0-or-later
// The colours, the frame of the four regions and the choice of region.
#include "screen/text_screen.h"

namespace {

using namespace text_test;

// Fixes the screen's appearance through the globals that the drawing code reads: db colours,
// output_region, output_flags and last_picture. Tests set those globals, call a drawing function,
// then read back single pixels or the text found at a pixel position. Expected positions are
// absolute screen coordinates, so moving a region or changing its margin means updating the
// numbers here.
struct Layout : TextScreen {};

TEST_F(Layout, PaletteHoldsTheSixteenColours) {
    const int expected[16][3] = {
        {0, 0, 0},       {32, 32, 136},   {32, 136, 32},   {32, 136, 136},
        {136, 32, 32},   {136, 32, 136},  {136, 136, 32}, {112, 112, 112},
        {176, 176, 176}, {64, 64, 208},   {64, 208, 64},   {64, 208, 208},
        {208, 64, 64},   {208, 64, 208},  {208, 208, 64}, {240, 240, 240},
    };
    for (unsigned i = 0; i < 16; ++i) {
        // Starts at -1, which no table entry contains, so a channel left unwritten shows up as a
        // mismatch.
        int r = -1, g = -1, b = -1;
        EXPECT_EQ(palette_rgb(i, &r, &g, &b), 0);
        EXPECT_EQ(r, expected[i][0]) << i;
        EXPECT_EQ(g, expected[i][1]) << i;
        EXPECT_EQ(b, expected[i][2]) << i;
    }
    // 16 is the first index past the table; 0xFFFFFFFF is what -1 becomes as unsigned. The outputs
    // must keep their distinct starting values when the call fails.
    for (unsigned index : {16u, 255u, 0xFFFFFFFFu}) {
        int r = 1, g = 2, b = 3;
        EXPECT_EQ(palette_rgb(index, &r, &g, &b), -1);
        EXPECT_EQ(r, 1);
        EXPECT_EQ(g, 2);
        EXPECT_EQ(b, 3);
    }
}

TEST_F(Layout, GameColoursFillScreenFrameAndText) {
    // Indexes into the palette tested above: entry 1 is (32, 32, 136) and entry 14 is (208, 208,
    // 64).
    db.BgColor = 1;
    db.FgColor = 14;
    setup_screen();
    gfx_color back = gfx_alloc_color(32, 32, 136);
    gfx_color fore = gfx_alloc_color(208, 208, 64);
    EXPECT_EQ(screen_text_style.background, back);
    EXPECT_EQ(screen_text_style.foreground, fore);
    EXPECT_EQ(pixel(200, 100), back);
    EXPECT_EQ(pixel(0, 0), fore);

    screen_text_style.font = code_font();
    say("A");
    // 'A' is 0x41: the second and the last pixel of the glyph's top row are set.
    EXPECT_EQ(pixel(4, BOTTOM_Y), back);
    // Text starts at x = 4, so the glyph's second pixel is 4 + 1 = 5 and its eighth is 4 + 7 = 11.
    EXPECT_EQ(pixel(5, BOTTOM_Y), fore);
    EXPECT_EQ(pixel(11, BOTTOM_Y), fore);
    EXPECT_EQ(pixel(12, BOTTOM_Y), back);  // the cleared rest of the line
}

// Only a compiled file can hold such settings; they fall back to the defaults.
TEST_F(Layout, ColourSettingsOutsideTheTableFallBackToTheDefaults) {
    db.BgColor = 16;
    db.FgColor = -3;
    setup_screen();
    // The defaults equal palette entries 0 for the background and 15 for the foreground.
    EXPECT_EQ(pixel(200, 100), gfx_alloc_color(0, 0, 0));
    EXPECT_EQ(pixel(0, 0), gfx_alloc_color(240, 240, 240));
}

TEST_F(Layout, FrameOutlinesTheFourBoxesSharingTheirEdges) {
    gfx_color fore = foreground_color;
    gfx_color back = background_color;
    struct Point {
        int x, y;
        bool frame;
    } points[] = {
        {0, 0, true},     {384, 128, true},  {192, 256, true}, {192, 320, true},
        {0, 288, true},   {600, 0, true},    {799, 160, true}, {600, 320, true},
        {0, 450, true},   {799, 450, true},  {400, 599, true}, {192, 128, false},
        {192, 288, false}, {600, 160, false}, {400, 450, false}, {385, 321, false},
        {383, 255, false}, {798, 598, false},
    };
    // Points such as (383, 255) and (385, 321) sit one pixel off an edge, so a line drawn too
    // thick or shifted by one fails.
    for (const Point& p : points)
        EXPECT_EQ(pixel(p.x, p.y), p.frame ? fore : back) << p.x << "," << p.y;
}

TEST_F(Layout, NewFrameClearsEverythingAndForgetsThePicture) {
    say("left over");
    // Covers (20, 20), the pixel checked after the redraw, so a frame drawn without clearing would
    // be caught.
    gfx_fill_box(10, 10, 50, 50, gfx_alloc_color(1, 2, 3));
    last_picture = 77;
    draw_frame();
    EXPECT_EQ(last_picture, 0u);
    EXPECT_EQ(pixel(20, 20), background_color);
    EXPECT_EQ(text_at(4, BOTTOM_Y), "");
}

TEST_F(Layout, TextRectanglesOfTheRegions) {
    struct Case {
        int region;
        int x, y;  // where a first line starts, top-down
        int bottom_y;
    } cases[] = {
        {REGION_PICTURE, 4, 4, 236},
        {REGION_STATUS, 4, 260, 300},
        {REGION_DESCRIPTION, 388, 4, 300},
        {REGION_CONVERSATION, 4, 324, 580},
    };
    for (const Case& c : cases) {
        output_region = c.region;
        output_flags = DRAW_CLEAR_REGION;
        text_out("top");
        // Without the clear flag the second call must leave "top" standing, since both lines are
        // read afterwards.
        output_flags = DRAW_BOTTOM_LINE;
        text_out("bottom");
        EXPECT_EQ(text_at(c.x, c.y), "top") << c.region;
        EXPECT_EQ(text_at(c.x, c.bottom_y), "bottom") << c.region;
    }
}

TEST_F(Layout, RegionOutsideTheTableDrawsNothing) {
    for (int region : {-1, 4, 100}) {
        output_region = region;
        output_flags = DRAW_CONVERSATION;
        EXPECT_EQ(text_out("lost"), -1);
    }
    EXPECT_EQ(text_at(4, BOTTOM_Y), "");
}

TEST_F(Layout, ClearConversationEmptiesOnlyThatRegion) {
    output_region = REGION_DESCRIPTION;
    output_flags = 0;
    text_out("kept");
    say("gone");
    clear_conversation();
    // The call leaves these globals changed, so a following text_out goes to the conversation
    // region unless the caller selects another.
    EXPECT_EQ(output_region, REGION_CONVERSATION);
    EXPECT_EQ(output_flags, DRAW_CLEAR_REGION);
    EXPECT_EQ(line_offset, 0);
    EXPECT_EQ(text_at(4, BOTTOM_Y), "");
    EXPECT_EQ(text_at(388, 4), "kept");
    EXPECT_EQ(pixel(400, 320), foreground_color);  // the frame stays
}

}  // namespace
