// SPDX-License-Identifier: GPL-2.0-or-later
// The word wrap: where lines break, how over-long words are cut, backslash
// breaks, the indent, and where each line lands in top-down and bottom-line
// layout.
#include "screen/text_screen.h"

namespace {

using namespace text_test;

// Writes texts through text_out, text_out_at and draw_text_line, then reads the glyphs or single
// pixels back from the screen at the exact place each line should be. Where a line lands depends
// on shared globals: output_region picks the rectangle, output_flags the clearing and scrolling,
// and line_offset the next top-down row. They persist between calls, so tests set them before the
// output they affect. The fixture adds nothing to TextScreen, whose code font is 8 pixels wide on
// a 16-pixel line step.
struct WordWrap : TextScreen {};

std::string repeat(char c, int n) { return std::string(size_t(n), c); }

struct WrapCase {
    const char* what;
    int region;  // description: top-down from the top; conversation: conversation output
    // In pixels, not characters: 80 takes ten cells off the first line.
    int indent;
    std::string text;
    std::vector<std::string> lines;
    int result;  // the extent of the last line drawn
};

TEST_F(WordWrap, CasesInTheDescriptionAndConversationRegions) {
    // 51 cells of 8 pixels are 408, the full width of a description line.
    const std::string A51 = repeat('A', 51);
    // Results count from the region's left edge and include the indent when the last line is the
    // first: 80 + 41 * 8 = 408. A word that follows a blank or a backslash is cut one cell shorter
    // than the line, 50 instead of 51. With an indent of 80 the widths are 41 and 40, and the 40
    // applies even though the word is then drawn on the unindented second line. What is cut off is
    // dropped, not carried over.
    const WrapCase cases[] = {
        {"a 51-character word fills a description line", REGION_DESCRIPTION, 0, A51, {A51}, 408},
        {"a following word is measured with its blank", REGION_DESCRIPTION, 0,
         A51 + " b", {A51, "b"}, 8},
        {"a first word too long is cut to the line", REGION_DESCRIPTION, 0,
         repeat('A', 60), {A51}, 408},
        {"a word after a blank is cut one shorter", REGION_DESCRIPTION, 0, "x " + repeat('B', 60),
         {"x", repeat('B', 50)}, 400},
        {"words fill a line and wrap", REGION_DESCRIPTION, 0,
         repeat('a', 25) + " " + repeat('b', 25) + " c",
         {repeat('a', 25) + " " + repeat('b', 25), "c"}, 8},
        {"only the blank at the break is dropped (end)", REGION_DESCRIPTION, 0,
         repeat('A', 50) + "  b", {repeat('A', 50) + " ", "b"}, 8},
        {"only the blank at the break is dropped (start)", REGION_DESCRIPTION, 0,
         A51 + "  b", {A51, " b"}, 16},
        {"a backslash breaks the line", REGION_DESCRIPTION, 0, "one\\two", {"one", "two"}, 24},
        {"a backslash line starts a new measure", REGION_DESCRIPTION, 0, "one\\" + repeat('C', 60),
         {"one", repeat('C', 50)}, 400},
        {"the indent narrows only the first line", REGION_DESCRIPTION, 80,
         repeat('a', 41) + " " + repeat('b', 30) + " " + repeat('c', 15),
         {repeat('a', 41), repeat('b', 30) + " " + repeat('c', 15)}, 368},
        // The cut still measures against the indented width while the word
        // stands on the first line.
        {"a word after the indented first line", REGION_DESCRIPTION, 80,
         repeat('a', 41) + " " + repeat('b', 50),
         {repeat('a', 41), repeat('b', 40)}, 320},
        {"a word is cut to the indented width", REGION_DESCRIPTION, 80,
         repeat('a', 45), {repeat('a', 41)}, 408},
        {"120 characters at the start of a conversation text", REGION_CONVERSATION, 0,
         repeat('W', 120), {repeat('W', 99)}, 792},
        {"120 characters after a blank", REGION_CONVERSATION, 0,
         "x " + repeat('W', 120), {"x", repeat('W', 98)}, 784},
        {"conversation lines scroll in at the bottom", REGION_CONVERSATION, 0,
         "first\\second", {"first", "second"}, 48},
        {"an indented conversation text", REGION_CONVERSATION, 16, "ab", {"ab"}, 32},
    };
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Wipes the previous case's text, which the check below the last line would otherwise
        // find.
        draw_frame();
        line_offset = 0;
        output_region = c.region;
        output_flags = c.region == REGION_CONVERSATION ? DRAW_CONVERSATION : 0;
        int result = text_out_at(c.text.c_str(), c.indent);
        EXPECT_EQ(result, c.result);
        const text_rect* r = region_text_rect(c.region);
        int n = int(c.lines.size());
        for (int i = 0; i < n; ++i) {
            int x = r->x1 + (i == 0 ? c.indent : 0);
            // Conversation lines end at the bottom, so two lines stand at 564 and 580. Description
            // lines start at the top, so two stand at 4 and 20.
            int y = c.region == REGION_CONVERSATION ? BOTTOM_Y - 16 * (n - 1 - i) : r->y1 + 16 * i;
            EXPECT_EQ(text_at(x, y), c.lines[size_t(i)]) << "line " << i;
        }
        // Nothing beyond the expected lines.
        int beyond = c.region == REGION_CONVERSATION ? BOTTOM_Y - 16 * n : r->y1 + 16 * n;
        // text_at returns an empty string when the first cell has no glyph mark, so this proves
        // the row is unused.
        EXPECT_EQ(text_at(r->x1, beyond), "");
        if (c.region == REGION_DESCRIPTION) {
            // Only top-down output advances the offset, by 16 for each line, including the last.
            EXPECT_EQ(line_offset, 16 * n);
        }
    }
}

TEST_F(WordWrap, TrailingBackslashEndsWithAnEmptyLine) {
    output_region = REGION_DESCRIPTION;
    output_flags = 0;
    text_out("end\\");
    // Two lines of 16: the word and the empty line after the backslash. The next text therefore
    // starts at 4 + 32 = 36.
    EXPECT_EQ(line_offset, 32);
    text_out("next");
    EXPECT_EQ(text_at(388, 36), "next");

    say("last\\");  // in the conversation: one more scroll
    EXPECT_EQ(text_at(4, ABOVE_BOTTOM_Y), "last");
    EXPECT_EQ(text_at(4, BOTTOM_Y), "");
}

TEST_F(WordWrap, EmptyTextDrawsNothingNotEvenAScroll) {
    say("kept");
    output_flags = DRAW_CONVERSATION;
    EXPECT_EQ(text_out(""), 0);
    EXPECT_EQ(text_at(4, BOTTOM_Y), "kept");
    EXPECT_EQ(text_at(4, ABOVE_BOTTOM_Y), "");

    output_region = REGION_DESCRIPTION;
    output_flags = 0;
    // A value other than zero, so that a reset would show as well as an advance.
    line_offset = 32;
    EXPECT_EQ(text_out(""), 0);
    EXPECT_EQ(line_offset, 32);
    EXPECT_EQ(text_out(nullptr), 0);
    EXPECT_EQ(line_offset, 32);
}

TEST_F(WordWrap, ConsecutiveTopDownOutputsContinueBelow) {
    output_region = REGION_DESCRIPTION;
    output_flags = DRAW_CLEAR_REGION;
    text_out("one");
    output_flags = 0;
    text_out("two");
    text_out("three");
    EXPECT_EQ(text_at(388, 4), "one");
    EXPECT_EQ(text_at(388, 20), "two");
    EXPECT_EQ(text_at(388, 36), "three");
    output_flags = DRAW_CLEAR_REGION;
    // A null text draws nothing, but the clear flag still empties the region and returns the
    // offset to the top.
    text_out(nullptr);
    EXPECT_EQ(line_offset, 0);
    EXPECT_EQ(text_at(388, 4), "");
}

TEST_F(WordWrap, TwentyFirstDescriptionLineIsNotDrawn) {
    std::string text;
    // The backslash goes before each letter but the first, giving 22 lines a to v without a
    // trailing empty one. Line i, counted from 0, belongs at 4 + 16 * i.
    for (int i = 0; i < 22; ++i) text += std::string(i ? "\\" : "") + char('a' + i);
    output_region = REGION_DESCRIPTION;
    output_flags = 0;
    text_out(text.c_str());
    EXPECT_EQ(text_at(388, 292), "s");
    EXPECT_EQ(text_at(388, 308), "t");  // the 20th line
    // This row is also the top row of the conversation region, so a missing limit would spill text
    // into it.
    EXPECT_EQ(text_at(388, 324), "");   // the 21st would start here, under the frame
    EXPECT_EQ(pixel(500, 320), foreground_color);
}

TEST_F(WordWrap, ConversationScrollsUpAndLosesItsTopLine) {
    // Seventeen lines fill the region exactly, from 324 to 580, so nothing is lost until the next
    // one.
    for (int i = 1; i <= 17; ++i) say(("line " + std::to_string(i)).c_str());
    EXPECT_EQ(text_at(4, 324), "line 1");
    EXPECT_EQ(text_at(4, BOTTOM_Y), "line 17");
    say("line 18");
    EXPECT_EQ(text_at(4, 324), "line 2");
    EXPECT_EQ(text_at(4, ABOVE_BOTTOM_Y), "line 17");
    EXPECT_EQ(text_at(4, BOTTOM_Y), "line 18");
    EXPECT_EQ(pixel(400, 320), foreground_color);  // the frame above does not move
}

TEST_F(WordWrap, BottomLineRewritesInPlace) {
    say("typed");
    output_flags = DRAW_EDIT_LINE;
    text_out("new");
    EXPECT_EQ(text_at(4, BOTTOM_Y), "new");
    EXPECT_EQ(text_at(4, ABOVE_BOTTOM_Y), "");

    output_flags = DRAW_BOTTOM_LINE;  // no clear: the old text shows past the new one
    text_out("ab");
    // Two new cells replace "ne" and the third keeps its w.
    EXPECT_EQ(text_at(4, BOTTOM_Y), "abw");

    output_flags = DRAW_EDIT_LINE;  // cleared only from the indent on
    // 16 pixels are two cells, so "ab" survives and the X replaces the w.
    text_out_at("X", 16);
    EXPECT_EQ(text_at(4, BOTTOM_Y), "abX");
}

TEST_F(WordWrap, ClearLineClearsTheBandFromTheIndent) {
    output_region = REGION_DESCRIPTION;
    output_flags = 0;
    text_out("long line here");
    line_offset = 0;
    text_out("ab");
    EXPECT_EQ(text_at(388, 4), "abng line here");
    // Back to the top, so the next text hits the same line instead of the one below.
    line_offset = 0;
    output_flags = DRAW_CLEAR_LINE;
    text_out_at("cd", 8);
    // The indent of 8 keeps the a. Everything right of it is cleared before "cd" is drawn, so the
    // old tail is gone.
    EXPECT_EQ(text_at(388, 4), "acd");
}

// The scroll copies exactly the text rectangle less its top 16 rows; a
// cleared band runs from the line's top to top + 16 and from the indent to x2.
TEST_F(WordWrap, ScrollAndClearedBandsCoverExactlyTheirRectangles) {
    const gfx_color mark = gfx_alloc_color(1, 2, 3);
    const gfx_color back = background_color;
    const int x1 = 4, y1 = 324, x2 = 796, y2 = 596;
    gfx_plot(x1, y1 + 16, mark);  // the top left pixel that moves
    gfx_plot(x2, y2, mark);       // the bottom right one
    gfx_plot(100, y1 + 3, mark);  // in the top rows: lost
    gfx_plot(x1 - 1, 400, mark);  // left of the rectangle: stays
    gfx_plot(x2 + 1, 400, mark);  // right of it: stays
    // The empty text draws no glyphs, so any change in the pixels comes from the scroll.
    EXPECT_EQ(draw_text_line("", 0, x1, y1, x2, y2, 0, &screen_text_style,
                             DRAW_SCROLL | DRAW_BOTTOM_LINE, 0),
              0);
    EXPECT_EQ(pixel(x1, y1), mark);
    EXPECT_EQ(pixel(x1, y1 + 16), back);
    // Both far edges are inclusive: the pixel at (796, 596) is copied to (796, 580).
    EXPECT_EQ(pixel(x2, y2 - 16), mark);
    EXPECT_EQ(pixel(x2, y2), mark);  // the bottom rows keep their old pixels
    EXPECT_EQ(pixel(100, y1 + 3), back);
    // The top rows are overwritten, not pushed up past the rectangle: row 327 would have gone to
    // 311.
    EXPECT_EQ(pixel(100, y1 - 13), back);
    EXPECT_EQ(pixel(x1 - 1, 400), mark);
    // Had the copy taken in the column left of x1, the mark at row 400 would also appear here.
    EXPECT_EQ(pixel(x1 - 1, 384), back);
    EXPECT_EQ(pixel(x2 + 1, 400), mark);

    struct Band {
        const char* what;
        int region, offset, flags, indent;
        int top;  // first cleared row, or -1 when nothing is cleared
    } bands[] = {
        {"bottom line", REGION_CONVERSATION, 0, DRAW_CLEAR_LINE | DRAW_BOTTOM_LINE, 16, 580},
        {"top-down line", REGION_DESCRIPTION, 32, DRAW_CLEAR_LINE, 8, 36},
        {"last top-down line", REGION_DESCRIPTION, 296, DRAW_CLEAR_LINE, 0, 300},
        {"a line at the bottom edge is not drawn", REGION_DESCRIPTION, 312, DRAW_CLEAR_LINE, 0, -1},
    };
    for (const Band& b : bands) {
        SCOPED_TRACE(b.what);
        const text_rect* r = region_text_rect(b.region);
        // Fills the whole rectangle with the mark, so each cleared pixel stands out as background.
        gfx_fill_box(r->x1, r->y1, r->x2, r->y2, mark);
        int result = draw_text_line("", 0, r->x1, r->y1, r->x2, r->y2, b.offset,
                                    &screen_text_style, b.flags, b.indent);
        if (b.top < 0) {
            EXPECT_EQ(result, 0);
            // This band's indent is 0, so a result of 0 alone would not tell; the surviving mark
            // does.
            EXPECT_EQ(pixel(r->x1, r->y2), mark);
            continue;
        }
        // An empty text adds no width, so the extent is just the indent.
        EXPECT_EQ(result, b.indent);
        const int left = r->x1 + b.indent;
        EXPECT_EQ(pixel(left, b.top), back);
        // The last row is included, so a band is 17 rows high: 580 to 596 for the bottom line.
        EXPECT_EQ(pixel(r->x2, b.top + 16), back);
        // Without an indent the pixel to the left lies outside the filled rectangle and holds no
        // mark.
        if (b.indent) {
            EXPECT_EQ(pixel(left - 1, b.top + 8), mark);
        }
        EXPECT_EQ(pixel(left, b.top - 1), mark);
        // Below the bottom line, row 597 is past y2 = 596 and was never filled, so it is not
        // checked.
        if (b.top + 17 <= r->y2) {
            EXPECT_EQ(pixel(left, b.top + 17), mark);
        }
    }
}

// What passes the work buffer is dropped; what is drawn is the text's start.
TEST_F(WordWrap, TextLongerThanTheWorkBufferIsCut) {
    std::string text;
    while (text.size() < 3000) text += "word" + std::to_string(text.size() % 10) + " ";
    say(text.c_str());
    std::string out = transcript();
    std::string joined;
    std::istringstream lines(out);
    // Each wrap dropped one blank, so a blank after each line restores the original text. The one
    // added after the last line is trimmed below.
    for (std::string line; std::getline(lines, line);) joined += line + " ";
    // One byte of the buffer goes to the terminating null, leaving 2047 characters: 341 words of
    // six with their blanks, and the w of the next.
    std::string expected = text.substr(0, WORK_BUFFER_SIZE - 1);
    while (!expected.empty() && expected.back() == ' ') expected.pop_back();
    while (!joined.empty() && joined.back() == ' ') joined.pop_back();
    EXPECT_EQ(joined, expected);
}

}  // namespace
