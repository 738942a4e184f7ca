// The software framebuffer every drawing operation works on. The screen is a
// fixed 800x600 array of colour values; off-screen contexts are heap buffers
// of the same format. Everything clips to the current target.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <vector>

#include "internal.h"
#include "platform.h"

struct gfx_context {
    int width;
    int height;
    gfx_color* pixels;
};

// Contexts larger than this are refused rather than risking an allocation
// failure deep inside a drawing routine.
constexpr long long MAX_CONTEXT_PIXELS = 16LL * 1024 * 1024;

static gfx_color screen_pixels[SCREEN_WIDTH * SCREEN_HEIGHT];
static gfx_context screen_surface{SCREEN_WIDTH, SCREEN_HEIGHT, screen_pixels};
static gfx_context* target = &screen_surface;
static uint64_t screen_version = 0;

static gfx_context* surface_or_screen(gfx_context* context) {
    return context ? context : &screen_surface;
}

// Every write to a surface passes here, so the window learns of screen changes.
static void touched(const gfx_context* s) {
    if (s == &screen_surface) ++screen_version;
}

static gfx_color* pixel_at(gfx_context* s, int x, int y) {
    return s->pixels + size_t(y) * size_t(s->width) + size_t(x);
}

const gfx_color* gfx_screen_pixels() { return screen_pixels; }
uint64_t gfx_screen_version() { return screen_version; }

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

// Fills a rectangle of a surface after clipping it; corners inclusive, in
// either order.
static void fill_rect(gfx_context* s, int x1, int y1, int x2, int y2, gfx_color color) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, s->width - 1);
    y2 = std::min(y2, s->height - 1);
    if (x1 > x2 || y1 > y2) return;
    for (int y = y1; y <= y2; ++y) std::fill_n(pixel_at(s, x1, y), x2 - x1 + 1, color);
    touched(s);
}

void gfx_clear_screen(gfx_color color) {
    std::fill_n(screen_pixels, SCREEN_WIDTH * SCREEN_HEIGHT, color);
    touched(&screen_surface);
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
    *pixel_at(target, x, y) = color;
    touched(target);
}

gfx_color gfx_read_pixel(int x, int y) {
    if (x < 0 || y < 0 || x >= target->width || y >= target->height) return 0;
    return *pixel_at(target, x, y);
}

// Cells wholly outside the target are skipped; positions are worked out in 64
// bits so that no text position can overflow.
void gfx_draw_string(const char* text, int length, int x, int y, const text_style* style) {
    const gfx_font* font = style->font ? style->font : gfx_default_font();
    gfx_context* s = target;
    for (int i = 0; i < length; ++i) {
        long long cell_x = x + (long long)i * font->width;
        if (cell_x >= s->width) break;
        if (cell_x + font->width <= 0) continue;
        const unsigned char* glyph =
            font->glyphs + size_t(static_cast<unsigned char>(text[i])) * size_t(font->height);
        for (int row = 0; row < font->height; ++row) {
            long long py = (long long)y + row;
            if (py < 0 || py >= s->height) continue;
            for (int col = 0; col < font->width && col < 8; ++col) {
                long long px = cell_x + col;
                if (px < 0 || px >= s->width) continue;
                *pixel_at(s, int(px), int(py)) =
                    (glyph[row] & (0x80u >> col)) ? style->foreground : style->background;
            }
        }
    }
    if (length > 0) touched(s);
}

int gfx_string_width(const gfx_font* font, const char*, int length, int) {
    return (font ? font->width : 8) * std::max(length, 0);
}

gfx_context* gfx_create_context(int width, int height) {
    if (width <= 0 || height <= 0 || (long long)width * height > MAX_CONTEXT_PIXELS) return nullptr;
    gfx_color* pixels = new (std::nothrow) gfx_color[size_t(width) * size_t(height)]();
    if (!pixels) return nullptr;
    gfx_context* context = new (std::nothrow) gfx_context{width, height, pixels};
    if (!context) delete[] pixels;
    return context;
}

void gfx_destroy_context(gfx_context* context) {
    if (!context || context == &screen_surface) return;
    if (target == context) target = &screen_surface;
    delete[] context->pixels;
    delete context;
}

void gfx_set_context(gfx_context* context) { target = surface_or_screen(context); }

void gfx_clear_context(gfx_color color) {
    std::fill_n(target->pixels, size_t(target->width) * size_t(target->height), color);
    touched(target);
}

// Clips the source rectangle to the source and the destination to the target
// (in 64 bits, so far-off coordinates cannot overflow), then copies rows in an
// order that never reads a row it has already overwritten; memmove takes care
// of overlap within a row.
void gfx_blit(gfx_context* to, int x, int y, gfx_context* from, int x1, int y1, int x2, int y2) {
    gfx_context* dst = surface_or_screen(to);
    gfx_context* src = surface_or_screen(from);
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    long long sx1 = x1, sy1 = y1, sx2 = x2, sy2 = y2, dx = x, dy = y;
    if (sx1 < 0) { dx -= sx1; sx1 = 0; }
    if (sy1 < 0) { dy -= sy1; sy1 = 0; }
    sx2 = std::min<long long>(sx2, src->width - 1);
    sy2 = std::min<long long>(sy2, src->height - 1);
    if (dx < 0) { sx1 -= dx; dx = 0; }
    if (dy < 0) { sy1 -= dy; dy = 0; }
    sx2 = std::min(sx2, sx1 + (dst->width - 1 - dx));
    sy2 = std::min(sy2, sy1 + (dst->height - 1 - dy));
    long long w = sx2 - sx1 + 1;
    long long h = sy2 - sy1 + 1;
    if (w <= 0 || h <= 0) return;
    bool bottom_up = src == dst && dy > sy1;
    for (long long i = 0; i < h; ++i) {
        long long row = bottom_up ? h - 1 - i : i;
        std::memmove(pixel_at(dst, int(dx), int(dy + row)), pixel_at(src, int(sx1), int(sy1 + row)),
                     size_t(w) * sizeof(gfx_color));
    }
    touched(dst);
}
