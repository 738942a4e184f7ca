// SPDX-License-Identifier: GPL-2.0-or-later
// What a turn draws: a line of the conversation (the scroll of the region,
// then the line at its bottom), the command line redrawn for a typed key, and
// the clear of a region. The conversation is kept full of lines of text, as it
// is after the first few commands of a game.
#include <benchmark/benchmark.h>

#include <cstring>

#include "platform/platform.h"

namespace {

constexpr int LEFT = 4, TOP = 324, RIGHT = 796, BOTTOM = 596;  // the conversation's text rectangle
constexpr int LINE = 16;
constexpr const char* TEXT = "You are carrying: a lit lamp, a woollen cloak (worn), a rusty key.";

text_style screen_style() {
    text_style style;
    style.font = gfx_default_font();
    style.foreground = gfx_alloc_color(240, 240, 240);
    style.background = gfx_alloc_color(32, 32, 136);
    return style;
}

// A line at the region's bottom, after the band is cleared, as the text
// output draws it.
void draw_bottom_line(const text_style& style, const char* text, int length) {
    gfx_fill_box(LEFT, BOTTOM - LINE, RIGHT, BOTTOM, style.background);
    gfx_draw_string(text, length, LEFT, BOTTOM - LINE, &style);
}

void fill_conversation(const text_style& style) {
    gfx_set_context(nullptr);
    gfx_clear_screen(style.background);
    gfx_draw_box(0, 320, 799, 599, style.foreground);
    for (int i = 0; i < 20; ++i) {
        gfx_blit(nullptr, LEFT, TOP, nullptr, LEFT, TOP + LINE, RIGHT, BOTTOM);
        draw_bottom_line(style, TEXT, int(std::strlen(TEXT)) - (i * 7) % 40);
    }
}

void BM_conversation_line(benchmark::State& state) {
    text_style style = screen_style();
    fill_conversation(style);
    int i = 0;
    for (auto _ : state) {
        gfx_blit(nullptr, LEFT, TOP, nullptr, LEFT, TOP + LINE, RIGHT, BOTTOM);
        draw_bottom_line(style, TEXT, int(std::strlen(TEXT)) - (i++ * 7) % 40);
    }
    benchmark::DoNotOptimize(gfx_read_pixel(LEFT, TOP));
}
BENCHMARK(BM_conversation_line)->Unit(benchmark::kMicrosecond);

void BM_command_line_key(benchmark::State& state) {
    text_style style = screen_style();
    fill_conversation(style);
    const char line[] = ">examine the old cloak_";
    for (auto _ : state) draw_bottom_line(style, line, int(sizeof line - 1));
    benchmark::DoNotOptimize(gfx_read_pixel(LEFT, BOTTOM - LINE));
}
BENCHMARK(BM_command_line_key)->Unit(benchmark::kMicrosecond);

// The description region cleared and three lines written into it.
void BM_description_region(benchmark::State& state) {
    text_style style = screen_style();
    fill_conversation(style);
    for (auto _ : state) {
        gfx_fill_box(388, 4, 796, 316, style.background);
        for (int row = 0; row < 3; ++row) gfx_draw_string(TEXT, 50, 388, 4 + row * LINE, &style);
    }
    benchmark::DoNotOptimize(gfx_read_pixel(388, 4));
}
BENCHMARK(BM_description_region)->Unit(benchmark::kMicrosecond);

}  // namespace
