// SPDX-License-Identifier: GPL-2.0-or-later
// The screen's layout: the colours, the frame of the four regions and their
// text rectangles.
#include "screen.h"

gfx_color background_color = 0;
gfx_color foreground_color = 0;
text_style screen_text_style;

// The sixteen colours a game may pick for its text and background.
static const unsigned char palette[16][3] = {
    {0, 0, 0},       {32, 32, 136},   {32, 136, 32},   {32, 136, 136},
    {136, 32, 32},   {136, 32, 136},  {136, 136, 32}, {112, 112, 112},
    {176, 176, 176}, {64, 64, 208},   {64, 208, 64},   {64, 208, 208},
    {208, 64, 64},   {208, 64, 208},  {208, 208, 64}, {240, 240, 240},
};

// Where the regions meet: the picture's right and bottom edges (its size) and
// the conversation's top edge.
constexpr int CONVERSATION_TOP = 320;
constexpr int TEXT_INSET = 4;

// The regions' edges, by region number. Boxes that meet share their edge; the
// screen's own edges count as 800 and 600.
static const text_rect region_edges[REGION_COUNT] = {
    {0, 0, PICTURE_WIDTH, PICTURE_HEIGHT},                  // REGION_PICTURE
    {0, PICTURE_HEIGHT, PICTURE_WIDTH, CONVERSATION_TOP},   // REGION_STATUS
    {PICTURE_WIDTH, 0, SCREEN_WIDTH, CONVERSATION_TOP},     // REGION_DESCRIPTION
    {0, CONVERSATION_TOP, SCREEN_WIDTH, SCREEN_HEIGHT},     // REGION_CONVERSATION
};

// A frame box is drawn on the region's edges, the screen's edges on its last
// pixels (799 and 599).
static constexpr text_rect frame_box(const text_rect& e) {
    return {e.x1, e.y1, e.x2 < SCREEN_WIDTH ? e.x2 : SCREEN_WIDTH - 1,
            e.y2 < SCREEN_HEIGHT ? e.y2 : SCREEN_HEIGHT - 1};
}

// A text rectangle lies 4 pixels inside the edges, so on the right and at the
// bottom it is measured from 800 and 600, not from the drawn edges.
static constexpr text_rect text_rectangle(const text_rect& e) {
    return {e.x1 + TEXT_INSET, e.y1 + TEXT_INSET, e.x2 - TEXT_INSET, e.y2 - TEXT_INSET};
}

static const text_rect frame_boxes[REGION_COUNT] = {
    frame_box(region_edges[0]), frame_box(region_edges[1]),
    frame_box(region_edges[2]), frame_box(region_edges[3]),
};
static const text_rect region_rects[REGION_COUNT] = {
    text_rectangle(region_edges[0]), text_rectangle(region_edges[1]),
    text_rectangle(region_edges[2]), text_rectangle(region_edges[3]),
};

const text_rect* region_text_rect(int region) {
    if (region < 0 || region >= REGION_COUNT) return nullptr;
    return &region_rects[region];
}

const text_rect* region_frame_box(int region) {
    if (region < 0 || region >= REGION_COUNT) return nullptr;
    return &frame_boxes[region];
}

int region_at(int x1, int y1, int x2, int y2) {
    for (int i = 0; i < REGION_COUNT; ++i) {
        const text_rect& r = region_rects[i];
        if (r.x1 == x1 && r.y1 == y1 && r.x2 == x2 && r.y2 == y2) return i;
    }
    return -1;
}

int palette_rgb(unsigned index, int* red, int* green, int* blue) {
    if (index > 15) return -1;
    *red = palette[index][0];
    *green = palette[index][1];
    *blue = palette[index][2];
    return 0;
}

// A setting outside the table (only a compiled file can hold one) falls back
// to the default colour, so the text never becomes invisible by accident.
static gfx_color setting_color(int16_t setting, unsigned fallback) {
    int red = 0, green = 0, blue = 0;
    palette_rgb(fallback, &red, &green, &blue);
    palette_rgb(unsigned(int(setting)), &red, &green, &blue);
    return gfx_alloc_color(red, green, blue);
}

void alloc_text_colors(int true_colour) {
    gfx_reset_colors();
    if (true_colour) gfx_set_rgb_mode();
    background_color = setting_color(db.BgColor, 0);
    foreground_color = setting_color(db.FgColor, 15);
}

int setup_screen() {
    gfx_set_mode(GFX_GRAPHICS_MODE);
    alloc_text_colors(0);
    screen_text_style = text_style{};
    screen_text_style.font = gfx_default_font();
    screen_text_style.foreground = foreground_color;
    screen_text_style.background = background_color;
    draw_frame();
    if (db.Title[0]) gfx_set_window_title(db.Title);
    return 0;
}

// Clears the whole screen and frames the regions. The picture is forgotten
// too, so that a new game shows its first picture even when it is the one the
// last game ended with.
int draw_frame() {
    gfx_clear_screen(background_color);
    for (const text_rect& box : frame_boxes) gfx_draw_box(box.x1, box.y1, box.x2, box.y2, foreground_color);
    last_picture = 0;
    picture_region_blank(true);
    transcript_forget_screen();
    mirror_clear(REGION_CONVERSATION);
    return 0;
}

int end_screen() {
    gfx_set_mode(GFX_TEXT_MODE);
    return 0;
}
