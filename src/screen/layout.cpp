// The screen's layout: the colours, the frame of the four regions, their text
// rectangles and the output state every text is written with.
#include <cstring>

#include "screen.h"

int output_region = 0;
int output_flags = 0;
int line_offset = 0;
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

// The text rectangles lie 4 pixels inside the frame boxes; the two on the
// right and bottom edges are measured from 800 and 600, not the drawn edges.
static const text_rect region_rects[4] = {
    {4, 4, 380, 252},
    {4, 260, 380, 316},
    {388, 4, 796, 316},
    {4, 324, 796, 596},
};

const text_rect* region_text_rect(int region) {
    if (region < 0 || region > 3) return nullptr;
    return &region_rects[region];
}

int region_at(int x1, int y1, int x2, int y2) {
    for (int i = 0; i < 4; ++i) {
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
    char title[64];
    std::memcpy(title, db.Title, 63);  // a compiled file may leave it unterminated
    title[63] = 0;
    if (title[0]) gfx_set_window_title(title);
    return 0;
}

// Clears the whole screen and frames the regions. The picture is forgotten
// too, so that a new game shows its first picture even when it is the one the
// last game ended with.
int draw_frame() {
    gfx_clear_screen(background_color);
    gfx_draw_box(0, 0, 384, 256, foreground_color);
    gfx_draw_box(0, 256, 384, 320, foreground_color);
    gfx_draw_box(384, 0, 799, 320, foreground_color);
    gfx_draw_box(0, 320, 799, 599, foreground_color);
    last_picture = 0;
    transcript_forget_screen();
    return 0;
}

int end_screen() {
    gfx_set_mode(GFX_TEXT_MODE);
    return 0;
}

int text_out(const char* text) { return text_out_at(text, 0); }

int text_out_at(const char* text, int indent) {
    const text_rect* r = region_text_rect(output_region);
    if (!r) return -1;
    return wrap_text(text, r->x1, r->y1, r->x2, r->y2, &screen_text_style, output_flags, indent);
}

int clear_conversation() {
    output_region = REGION_CONVERSATION;
    output_flags = DRAW_CLEAR_REGION;
    text_out(nullptr);
    return 0;
}
