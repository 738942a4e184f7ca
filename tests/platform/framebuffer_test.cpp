// SPDX-License-Identifier: GPL-2.0-or-later
// Drawing into the software framebuffer: clipping, contexts, copies, text.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace {

struct Extent {
    int count = 0;
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
};

// Where the screen holds `color`.
Extent find_color(gfx_color color) {
    Extent e;
    gfx_set_context(nullptr);
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x)
            if (gfx_read_pixel(x, y) == color) {
                ++e.count;
                e.left = std::min(e.left, x);
                e.top = std::min(e.top, y);
                e.right = std::max(e.right, x);
                e.bottom = std::max(e.bottom, y);
            }
    return e;
}

struct BoxCase {
    int x1, y1, x2, y2;
    int filled;              // pixels a filled box covers
    int outline;             // pixels its outline covers
    int left, top, right, bottom;  // bounding box on screen (-1 when nothing)
};

TEST(Framebuffer, BoxesClipToTheScreen) {
    const BoxCase cases[] = {
        {10, 20, 12, 23, 12, 10, 10, 20, 12, 23},                 // corners inclusive
        {12, 23, 10, 20, 12, 10, 10, 20, 12, 23},                 // corners in either order
        {5, 5, 5, 5, 1, 1, 5, 5, 5, 5},                           // one pixel
        {-3, -3, 2, 1, 6, 4, 0, 0, 2, 1},                     // top left cut off
        {798, 598, 805, 605, 4, 3, 798, 598, 799, 599},           // bottom right cut off
        {-10, 100, 900, 100, 800, 800, 0, 100, 799, 100},         // a line wider than the screen
        {800, 0, 900, 10, 0, 0, -1, -1, -1, -1},                  // wholly off screen
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX, 480000, 0, 0, 0, 799, 599},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2);
        gfx_clear_screen(0);
        gfx_fill_box(c.x1, c.y1, c.x2, c.y2, 7);
        Extent e = find_color(7);
        EXPECT_EQ(e.count, c.filled);
        if (c.filled) {
            EXPECT_EQ(e.left, c.left);
            EXPECT_EQ(e.top, c.top);
            EXPECT_EQ(e.right, c.right);
            EXPECT_EQ(e.bottom, c.bottom);
        }
        gfx_clear_screen(0);
        gfx_draw_box(c.x1, c.y1, c.x2, c.y2, 9);
        EXPECT_EQ(find_color(9).count, c.outline);
    }
}

TEST(Framebuffer, PlotAndReadOutsideTheTargetDoNothing) {
    gfx_set_context(nullptr);
    gfx_clear_screen(0x112233);
    const int outside[][2] = {{-1, 0}, {0, -1}, {800, 0}, {0, 600}, {INT_MIN, INT_MAX}};
    for (const auto& p : outside) {
        gfx_plot(p[0], p[1], 5);
        EXPECT_EQ(gfx_read_pixel(p[0], p[1]), 0u);
    }
    EXPECT_EQ(find_color(0x112233).count, SCREEN_WIDTH * SCREEN_HEIGHT);
    gfx_plot(799, 599, 5);
    EXPECT_EQ(gfx_read_pixel(799, 599), 5u);
}

TEST(Framebuffer, ColourValuesPackRedGreenBlue) {
    EXPECT_EQ(gfx_alloc_color(1, 2, 3), 1u + 256u * 2 + 65536u * 3);
    int r, g, b;
    gfx_query_color(0xFF123456u, &r, &g, &b);  // only the low three bytes count
    EXPECT_EQ(r, 0x56);
    EXPECT_EQ(g, 0x34);
    EXPECT_EQ(b, 0x12);
}

TEST(Framebuffer, ContextsAreSeparateTargets) {
    EXPECT_EQ(gfx_create_context(0, 10), nullptr);
    EXPECT_EQ(gfx_create_context(100000, 100000), nullptr);
    gfx_context* picture = gfx_create_context(384, 256);
    ASSERT_NE(picture, nullptr);
    gfx_set_context(nullptr);
    gfx_clear_screen(1);
    gfx_set_context(picture);
    EXPECT_EQ(gfx_read_pixel(0, 0), 0u) << "a new context starts black";
    gfx_clear_context(2);
    gfx_fill_box(380, 250, 500, 500, 3);  // clips to 384x256, not to the screen
    gfx_plot(383, 255, 4);
    EXPECT_EQ(gfx_read_pixel(383, 255), 4u);
    EXPECT_EQ(gfx_read_pixel(384, 0), 0u);
    EXPECT_EQ(gfx_read_pixel(379, 250), 2u);
    EXPECT_EQ(gfx_read_pixel(380, 250), 3u);
    gfx_clear_screen(6);  // always the screen, whatever the target
    EXPECT_EQ(gfx_read_pixel(0, 0), 2u);
    // A context's rows can be written directly; the screen's cannot.
    ASSERT_NE(gfx_context_row(picture, 255), nullptr);
    gfx_context_row(picture, 255)[382] = 5;
    EXPECT_EQ(gfx_read_pixel(382, 255), 5u);
    EXPECT_EQ(gfx_context_row(picture, 256), nullptr);
    EXPECT_EQ(gfx_context_row(picture, -1), nullptr);
    EXPECT_EQ(gfx_context_row(nullptr, 0), nullptr);

    gfx_blit(nullptr, 10, 10, picture, 0, 0, 383, 255);
    gfx_destroy_context(picture);  // was the target: the screen takes over
    EXPECT_EQ(gfx_read_pixel(10, 10), 2u);
    EXPECT_EQ(gfx_read_pixel(393, 265), 4u);
    EXPECT_EQ(gfx_read_pixel(394, 265), 6u);
    EXPECT_EQ(find_color(6).count + find_color(2).count + find_color(3).count + 2,
              SCREEN_WIDTH * SCREEN_HEIGHT);
}

struct BlitCase {
    const char* what;
    int x, y, x1, y1, x2, y2;
};

// Copies within the screen itself, checked against a plain copy taken from a
// snapshot, so any overlap fault shows.
TEST(Framebuffer, BlitWithinTheScreenHandlesOverlap) {
    const BlitCase cases[] = {
        {"up by 16 rows", 1, 321, 1, 337, 798, 598},
        {"down by 16 rows", 1, 337, 1, 321, 798, 582},
        {"right by 3", 13, 40, 10, 40, 200, 60},
        {"left by 3", 7, 40, 10, 40, 200, 60},
        {"down and right by 1", 51, 51, 50, 50, 150, 150},
        {"up and left by 1", 49, 49, 50, 50, 150, 150},
        {"to a negative place", -5, -7, 0, 0, 20, 20},
        {"from beyond the edge", 700, 500, 780, 580, 900, 700},
        {"corners swapped", 5, 5, 30, 30, 10, 10},
    };
    for (const BlitCase& c : cases) {
        SCOPED_TRACE(c.what);
        gfx_set_context(nullptr);
        for (int y = 0; y < SCREEN_HEIGHT; ++y)
            for (int x = 0; x < SCREEN_WIDTH; ++x) gfx_plot(x, y, gfx_color(x + 1000 * y));
        std::vector<gfx_color> before(gfx_screen_pixels(),
                                      gfx_screen_pixels() + SCREEN_WIDTH * SCREEN_HEIGHT);
        std::vector<gfx_color> expected = before;
        int x1 = std::min(c.x1, c.x2), x2 = std::max(c.x1, c.x2);
        int y1 = std::min(c.y1, c.y2), y2 = std::max(c.y1, c.y2);
        for (int sy = y1; sy <= y2; ++sy)
            for (int sx = x1; sx <= x2; ++sx) {
                int dx = c.x + sx - x1, dy = c.y + sy - y1;
                if (sx < 0 || sy < 0 || sx >= SCREEN_WIDTH || sy >= SCREEN_HEIGHT) continue;
                if (dx < 0 || dy < 0 || dx >= SCREEN_WIDTH || dy >= SCREEN_HEIGHT) continue;
                expected[size_t(dy) * SCREEN_WIDTH + size_t(dx)] = before[size_t(sy) * SCREEN_WIDTH + size_t(sx)];
            }
        gfx_blit(nullptr, c.x, c.y, nullptr, c.x1, c.y1, c.x2, c.y2);
        std::vector<gfx_color> after(gfx_screen_pixels(),
                                     gfx_screen_pixels() + SCREEN_WIDTH * SCREEN_HEIGHT);
        EXPECT_TRUE(after == expected);
    }
}

// Glyph bits take the foreground, every other pixel of the 8x14 cell the
// background, and nothing outside the cells changes.
TEST(Framebuffer, DrawStringFillsWholeCells) {
    const gfx_font* font = gfx_default_font();
    text_style style;
    style.font = font;
    style.foreground = 0xFFFFFF;
    style.background = 0x0000AA;
    const unsigned char text[] = {'A', 0x01, 0xDB};
    gfx_set_context(nullptr);
    gfx_clear_screen(0x123456);
    gfx_draw_string(reinterpret_cast<const char*>(text), 3, 100, 200, &style);
    for (int i = 0; i < 3; ++i)
        for (int row = 0; row < 14; ++row)
            for (int col = 0; col < 8; ++col) {
                bool bit = font->glyphs[text[i] * 14 + row] & (0x80 >> col);
                ASSERT_EQ(gfx_read_pixel(100 + 8 * i + col, 200 + row), bit ? 0xFFFFFFu : 0x0000AAu)
                    << "character " << i << " row " << row << " column " << col;
            }
    EXPECT_EQ(find_color(0x123456).count, SCREEN_WIDTH * SCREEN_HEIGHT - 3 * 8 * 14);
    EXPECT_EQ(gfx_string_width(font, "abcde", 5, 0), 40);

    // Cut off at the edges: only the visible part of each cell is drawn (the
    // blank glyph shows as background only).
    gfx_clear_screen(0x123456);
    gfx_draw_string("  ", 2, -12, -5, &style);
    Extent top_left = find_color(0x0000AA);
    EXPECT_EQ(top_left.count, 4 * 9);
    EXPECT_EQ(top_left.right, 3);
    EXPECT_EQ(top_left.bottom, 8);
    gfx_clear_screen(0x123456);
    gfx_draw_string("  ", 2, 796, 595, &style);
    Extent bottom_right = find_color(0x0000AA);
    EXPECT_EQ(bottom_right.count, 4 * 5);
    EXPECT_EQ(bottom_right.left, 796);
    EXPECT_EQ(bottom_right.top, 595);
    gfx_draw_string("  ", 2, INT_MAX - 4, INT_MIN, &style);  // far away: nothing
    EXPECT_EQ(find_color(0x0000AA).count, 4 * 5);
}

// The drawing of one string as plainly as it can be said: every pixel of
// every cell, each checked against the surface on its own.
void reference_draw_string(std::vector<gfx_color>* pixels, int width, int height, const char* text,
                           int length, long long x, long long y, const text_style& style) {
    const gfx_font* font = style.font;
    for (int i = 0; i < length; ++i)
        for (int row = 0; row < font->height; ++row)
            for (int col = 0; col < font->width && col < 8; ++col) {
                long long px = x + (long long)i * font->width + col, py = y + row;
                if (px < 0 || py < 0 || px >= width || py >= height) continue;
                unsigned char bits = font->glyphs[static_cast<unsigned char>(text[i]) * font->height + row];
                (*pixels)[size_t(py) * size_t(width) + size_t(px)] =
                    (bits & (0x80 >> col)) ? style.foreground : style.background;
            }
}

// Strings cut by every edge of the screen and of a small off-screen context,
// in fonts narrower and wider than eight pixels too, match the plain drawing
// pixel for pixel.
TEST(Framebuffer, ClippedStringsMatchAPlainDrawing) {
    static unsigned char glyphs[256 * 14];
    for (int i = 0; i < 256 * 14; ++i) glyphs[i] = static_cast<unsigned char>(i * 73 + i / 14 * 5);
    const gfx_font fonts[] = {*gfx_default_font(), {6, 14, glyphs}, {10, 9, glyphs}, {8, 1, glyphs}};
    const char text[] = "Wq\xdb\x01 _|\xff";
    const int length = int(sizeof text - 1);
    struct Surface {
        int width, height;
    };
    const Surface surfaces[] = {{SCREEN_WIDTH, SCREEN_HEIGHT}, {37, 23}};
    for (const Surface& surface : surfaces) {
        gfx_context* context = surface.width == SCREEN_WIDTH ? nullptr : gfx_create_context(37, 23);
        const int xs[] = {INT_MIN, -90, -20, -13, -8, -7, -1, 0, 3, surface.width - 70, surface.width - 9,
                          surface.width - 8, surface.width - 3, surface.width - 1, surface.width, INT_MAX - 7};
        const int ys[] = {INT_MIN, -14, -13, -5, -1, 0, 4, surface.height - 14, surface.height - 9,
                          surface.height - 1, surface.height, INT_MAX};
        for (const gfx_font& font : fonts)
            for (int x : xs)
                for (int y : ys) {
                    SCOPED_TRACE(testing::Message() << surface.width << "x" << surface.height << " font "
                                                    << font.width << "x" << font.height << " at " << x
                                                    << "," << y);
                    gfx_set_context(context);
                    gfx_clear_context(0x123456);
                    text_style style;
                    style.font = &font;
                    style.foreground = 0xFFFFFF;
                    style.background = 0x0000AA + gfx_color(font.width);
                    std::vector<gfx_color> expected(size_t(surface.width) * size_t(surface.height), 0x123456);
                    reference_draw_string(&expected, surface.width, surface.height, text, length, x, y, style);
                    gfx_draw_string(text, length, x, y, &style);
                    std::vector<gfx_color> drawn;
                    if (!context) {
                        drawn.assign(gfx_screen_pixels(), gfx_screen_pixels() + expected.size());
                    } else {
                        for (int py = 0; py < surface.height; ++py)
                            for (int px = 0; px < surface.width; ++px) drawn.push_back(gfx_read_pixel(px, py));
                    }
                    ASSERT_TRUE(drawn == expected);
                }
        gfx_destroy_context(context);
    }
    gfx_set_context(nullptr);
}

// The screen as plainly as it can be kept: every operation pixel by pixel.
struct ReferenceScreen {
    std::vector<gfx_color> pixels = std::vector<gfx_color>(size_t(SCREEN_WIDTH) * SCREEN_HEIGHT, 0);

    void set(long long x, long long y, gfx_color color) {
        if (x < 0 || y < 0 || x >= SCREEN_WIDTH || y >= SCREEN_HEIGHT) return;
        pixels[size_t(y) * SCREEN_WIDTH + size_t(x)] = color;
    }
    gfx_color at(long long x, long long y) const { return pixels[size_t(y) * SCREEN_WIDTH + size_t(x)]; }
    void fill(int x1, int y1, int x2, int y2, gfx_color color) {
        for (long long y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
            for (long long x = std::min(x1, x2); x <= std::max(x1, x2); ++x) set(x, y, color);
    }
    void blit(int x, int y, int x1, int y1, int x2, int y2) {
        const std::vector<gfx_color> before = pixels;
        for (long long sy = std::min(y1, y2); sy <= std::max(y1, y2); ++sy)
            for (long long sx = std::min(x1, x2); sx <= std::max(x1, x2); ++sx) {
                if (sx < 0 || sy < 0 || sx >= SCREEN_WIDTH || sy >= SCREEN_HEIGHT) continue;
                set(x + sx - std::min(x1, x2), y + sy - std::min(y1, y2),
                    before[size_t(sy) * SCREEN_WIDTH + size_t(sx)]);
            }
    }
};

// The screen remembers which stretches of its rows hold one colour, to leave
// them out of fills and scrolls. A long random mix of text lines, fills,
// boxes, points, scrolls up and down, sideways copies and clears (in few
// colours, so that stretches often agree) must leave exactly the pixels a
// plain drawing leaves.
TEST(Framebuffer, ScrollsAndFillsMatchAPlainDrawing) {
    const gfx_font* font = gfx_default_font();
    ReferenceScreen expected;
    gfx_set_context(nullptr);
    gfx_clear_screen(0);
    unsigned seed = 12345;
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % unsigned(n));
    };
    const gfx_color colors[] = {0x202088, 0xF0F0F0, 0x202088, 0x000000};
    for (int step = 0; step < 1500; ++step) {
        gfx_color color = colors[next(4)];
        int x1 = next(820) - 10, y1 = next(620) - 10, x2 = next(820) - 10, y2 = next(620) - 10;
        int kind = next(10);
        SCOPED_TRACE(testing::Message() << "step " << step << " kind " << kind);
        if (kind <= 2) {  // a line of text in a region, cleared first, as the text output does
            int left = 4 + next(3) * 8, top = 324 + next(17) * 16, length = next(60);
            std::string text;
            for (int i = 0; i < length; ++i) text += char(32 + next(95));
            gfx_fill_box(left, top, 796, top + 16, colors[0]);
            expected.fill(left, top, 796, top + 16, colors[0]);
            text_style style;
            style.font = font;
            style.foreground = colors[1];
            style.background = colors[0];
            gfx_draw_string(text.c_str(), length, left, top, &style);
            for (int i = 0; i < length; ++i)
                for (int row = 0; row < 14; ++row)
                    for (int col = 0; col < 8; ++col)
                        expected.set(left + 8 * i + col, top + row,
                                     (font->glyphs[static_cast<unsigned char>(text[size_t(i)]) * 14 + row] & (0x80 >> col))
                                         ? colors[1] : colors[0]);
        } else if (kind == 3) {  // the conversation's scroll
            gfx_blit(nullptr, 4, 324, nullptr, 4, 340, 796, 596);
            expected.blit(4, 324, 4, 340, 796, 596);
        } else if (kind == 4) {  // any copy within the screen, overlapping or not
            int dx = next(60) - 30, dy = next(60) - 30;
            gfx_blit(nullptr, x1 + dx, y1 + dy, nullptr, x1, y1, x2, y2);
            expected.blit(x1 + dx, y1 + dy, x1, y1, x2, y2);
        } else if (kind == 5) {
            gfx_fill_box(x1, y1, x2, y2, color);
            expected.fill(x1, y1, x2, y2, color);
        } else if (kind == 6) {
            gfx_draw_box(x1, y1, x2, y2, color);
            expected.fill(x1, y1, x2, y1, color);
            expected.fill(x1, y2, x2, y2, color);
            expected.fill(x1, y1, x1, y2, color);
            expected.fill(x2, y1, x2, y2, color);
        } else if (kind == 7) {
            gfx_plot(x1, y1, color);
            expected.set(x1, y1, color);
        } else if (kind == 8) {
            ASSERT_EQ(gfx_read_pixel(x1, y1), x1 < 0 || y1 < 0 || x1 >= 800 || y1 >= 600 ? 0u : expected.at(x1, y1));
        } else if (next(4) == 0) {  // a clear now and then, sometimes two in a row
            gfx_clear_screen(color);
            if (next(2)) gfx_clear_screen(color = colors[next(4)]);
            expected.fill(0, 0, 799, 599, color);
        }
        // Looking lets a pending clear settle, so look only now and then.
        if (next(3) == 0 || step == 1499) {
            ASSERT_TRUE(std::equal(expected.pixels.begin(), expected.pixels.end(), gfx_screen_pixels()));
        }
    }
}

// A command line is filled and drawn again after every key; the screen draws
// only where the new line differs from the one it shows. Lines that grow,
// shrink, change in the middle, empty out or move, in another colour, with
// reads, scrolls, fills and clears between them, must leave exactly the
// pixels a plain drawing leaves.
TEST(Framebuffer, EditedLinesMatchAPlainDrawing) {
    const gfx_font* font = gfx_default_font();
    ReferenceScreen expected;
    gfx_set_context(nullptr);
    gfx_clear_screen(0);
    unsigned seed = 777;
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % unsigned(n));
    };
    const gfx_color colors[] = {0x202088, 0xF0F0F0, 0x000000};
    std::string line = ">";
    for (int step = 0; step < 2000; ++step) {
        int kind = next(20);
        SCOPED_TRACE(testing::Message() << "step " << step << " kind " << kind << " line " << line);
        if (kind < 12) {  // a key: the line changes by one character, or not at all
            int at = next(int(line.size()) + 1);
            int change = next(4);
            if (change == 0 && line.size() < 90) line.insert(size_t(at), 1, char(33 + next(90)));
            if (change == 1 && !line.empty()) line.erase(line.size() - 1);
            if (change == 2 && at < int(line.size())) line[size_t(at)] = char(33 + next(90));
            if (next(40) == 0) line.clear();
        }
        if (kind < 14) {  // the line drawn as the command line is, now and then elsewhere or in other colours
            int left = next(8) == 0 ? 12 : 4, top = next(8) == 0 ? 564 : 580;
            gfx_color background = colors[next(6) == 0 ? 2 : 0], foreground = colors[next(6) == 0 ? 0 : 1];
            gfx_fill_box(left, top, 796, top + 16, background);
            expected.fill(left, top, 796, top + 16, background);
            text_style style;
            style.font = font;
            style.foreground = foreground;
            style.background = background;
            gfx_draw_string(line.c_str(), int(line.size()), left, top, &style);
            for (size_t i = 0; i < line.size(); ++i)
                for (int row = 0; row < 14; ++row)
                    for (int col = 0; col < 8; ++col)
                        expected.set(left + 8 * long(i) + col, top + row,
                                     (font->glyphs[static_cast<unsigned char>(line[i]) * 14 + row] & (0x80 >> col))
                                         ? foreground : background);
        } else if (kind == 14) {
            gfx_blit(nullptr, 4, 324, nullptr, 4, 340, 796, 596);
            expected.blit(4, 324, 4, 340, 796, 596);
        } else if (kind == 15) {
            int x = next(800), y = 560 + next(40);
            ASSERT_EQ(gfx_read_pixel(x, y), expected.at(x, y));
        } else if (kind == 16) {  // a fill on the line's band or beside it
            int x1 = next(800), y1 = 570 + next(30), x2 = next(800), y2 = 570 + next(30);
            gfx_color color = colors[next(3)];
            gfx_fill_box(x1, y1, x2, y2, color);
            expected.fill(x1, y1, x2, y2, color);
        } else if (kind == 17) {
            int x = next(800), y = 575 + next(25);
            gfx_plot(x, y, colors[1]);
            expected.set(x, y, colors[1]);
        } else if (kind == 18 && next(5) == 0) {
            gfx_color color = colors[next(3)];
            gfx_clear_screen(color);
            expected.fill(0, 0, 799, 599, color);
        }
        if (next(4) == 0 || step == 1999) {
            ASSERT_TRUE(std::equal(expected.pixels.begin(), expected.pixels.end(), gfx_screen_pixels()));
        }
    }
}

}  // namespace
