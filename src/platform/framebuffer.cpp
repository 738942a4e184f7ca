// The software framebuffer every drawing operation works on. The screen is a
// fixed 800x600 array of colour values; off-screen contexts are heap buffers
// of the same format. Everything clips to the current target.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "platform.h"

struct gfx_context {
    int width;
    int height;
    std::vector<gfx_color> pixels;
};

static gfx_context screen_surface{SCREEN_WIDTH, SCREEN_HEIGHT,
                                  std::vector<gfx_color>(size_t(SCREEN_WIDTH) * SCREEN_HEIGHT)};
static gfx_context* target = &screen_surface;

static gfx_context* surface_or_screen(gfx_context* context) {
    return context ? context : &screen_surface;
}

const gfx_color* gfx_screen_pixels() { return screen_surface.pixels.data(); }

gfx_color gfx_alloc_color(int red, int green, int blue) {
    return gfx_color(red & 255) | gfx_color(green & 255) << 8 | gfx_color(blue & 255) << 16;
}

void gfx_query_color(gfx_color color, int* red, int* green, int* blue) {
    *red = int(color & 255);
    *green = int(color >> 8 & 255);
    *blue = int(color >> 16 & 255);
}

void gfx_reset_colors() {}
void gfx_set_rgb_mode() {}

// Fills a rectangle of a surface after clipping it; corners inclusive.
static void fill_rect(gfx_context* s, int x1, int y1, int x2, int y2, gfx_color color) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, s->width - 1);
    y2 = std::min(y2, s->height - 1);
    if (x1 > x2 || y1 > y2) return;
    for (int y = y1; y <= y2; ++y)
        std::fill_n(s->pixels.begin() + std::ptrdiff_t(y) * s->width + x1, x2 - x1 + 1, color);
}

void gfx_clear_screen(gfx_color color) {
    std::fill(screen_surface.pixels.begin(), screen_surface.pixels.end(), color);
}

void gfx_fill_box(int x1, int y1, int x2, int y2, gfx_color color) {
    fill_rect(target, x1, y1, x2, y2, color);
}

void gfx_draw_box(int x1, int y1, int x2, int y2, gfx_color color) {
    fill_rect(target, x1, y1, x2, y1, color);
    fill_rect(target, x1, y2, x2, y2, color);
    fill_rect(target, x1, y1, x1, y2, color);
    fill_rect(target, x2, y1, x2, y2, color);
}

void gfx_plot(int x, int y, gfx_color color) {
    if (x < 0 || y < 0 || x >= target->width || y >= target->height) return;
    target->pixels[size_t(y) * size_t(target->width) + size_t(x)] = color;
}

gfx_color gfx_read_pixel(int x, int y) {
    if (x < 0 || y < 0 || x >= target->width || y >= target->height) return 0;
    return target->pixels[size_t(y) * size_t(target->width) + size_t(x)];
}

void gfx_draw_string(const char* text, int length, int x, int y, const text_style* style) {
    const gfx_font* font = style->font ? style->font : gfx_default_font();
    for (int i = 0; i < length; ++i) {
        const unsigned char* glyph =
            font->glyphs + size_t(static_cast<unsigned char>(text[i])) * size_t(font->height);
        int cell_x = x + i * font->width;
        for (int row = 0; row < font->height; ++row) {
            unsigned bits = glyph[row];
            for (int col = 0; col < font->width; ++col)
                gfx_plot(cell_x + col, y + row,
                         (bits & (0x80u >> col)) ? style->foreground : style->background);
        }
    }
}

int gfx_string_width(const gfx_font* font, const char*, int length, int) {
    return (font ? font->width : 8) * length;
}

gfx_context* gfx_create_context(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    return new gfx_context{width, height, std::vector<gfx_color>(size_t(width) * size_t(height))};
}

void gfx_destroy_context(gfx_context* context) {
    if (target == context) target = &screen_surface;
    delete context;
}

void gfx_set_context(gfx_context* context) { target = surface_or_screen(context); }

void gfx_clear_context(gfx_color color) {
    std::fill(target->pixels.begin(), target->pixels.end(), color);
}

void gfx_blit(gfx_context* to, int x, int y, gfx_context* from, int x1, int y1, int x2, int y2) {
    gfx_context* dst = surface_or_screen(to);
    gfx_context* src = surface_or_screen(from);
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    // Clip the source rectangle to the source, moving the destination along.
    if (x1 < 0) { x -= x1; x1 = 0; }
    if (y1 < 0) { y -= y1; y1 = 0; }
    x2 = std::min(x2, src->width - 1);
    y2 = std::min(y2, src->height - 1);
    // Then the destination to the target.
    if (x < 0) { x1 -= x; x = 0; }
    if (y < 0) { y1 -= y; y = 0; }
    x2 = std::min(x2, x1 + (dst->width - 1 - x));
    y2 = std::min(y2, y1 + (dst->height - 1 - y));
    int w = x2 - x1 + 1;
    int h = y2 - y1 + 1;
    if (w <= 0 || h <= 0) return;
    // Rows in an order that never reads a row already overwritten.
    bool upward = !(src == dst && y > y1);
    for (int i = 0; i < h; ++i) {
        int row = upward ? i : h - 1 - i;
        const gfx_color* s = src->pixels.data() + size_t(y1 + row) * size_t(src->width) + size_t(x1);
        gfx_color* d = dst->pixels.data() + size_t(y + row) * size_t(dst->width) + size_t(x);
        std::memmove(d, s, size_t(w) * sizeof(gfx_color));
    }
}
