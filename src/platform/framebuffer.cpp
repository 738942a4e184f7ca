// SPDX-License-Identifier: GPL-2.0-or-later
// The software framebuffer every drawing operation works on. The screen is a
// fixed 800x600 array of colour values; off-screen contexts are heap buffers
// of the same format. Everything clips to the current target.
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <new>
#include <vector>

#include "internal.h"
#include "platform.h"

struct gfx_context {
    int width;
    int height;
    // An off-screen context gets its pixels when something is first drawn
    // on it: a picture whose file is missing never needs them. Until then
    // it reads as black.
    gfx_color* pixels;
    // Nothing written since it was made: still black, and its fresh pages
    // not even touched, so clearing it to black can be left out.
    bool untouched;
};

// Contexts larger than this are refused rather than risking an allocation
// failure deep inside a drawing routine.
constexpr long long MAX_CONTEXT_PIXELS = 16LL * 1024 * 1024;

static gfx_color screen_pixels[SCREEN_WIDTH * SCREEN_HEIGHT];
static gfx_context screen_surface{SCREEN_WIDTH, SCREEN_HEIGHT, screen_pixels, false};
static gfx_context* target = &screen_surface;
static uint64_t screen_version = 0;

static gfx_context* surface_or_screen(gfx_context* context) {
    return context ? context : &screen_surface;
}

// ---------------------------------------------------------------- the edited line
//
// The command line is drawn again after every key: its band is filled, then
// prompt, text and cursor are drawn on it as one string. When a band is
// filled again right after it was filled and one string drawn on it, the
// fill waits; when the next string is drawn at the same place in the same
// style, only the cells where it differs from the string on the screen are
// drawn, and the cells the old string had beyond the new one cleared. That
// leaves the very pixels the fill and the whole string would have left. Any
// other use of the screen makes the waiting fill first (settle_screen).

constexpr int BAND_TEXT_MAX = 256;

enum band_state { BAND_NONE, BAND_FILLED, BAND_LINE, BAND_WAITING };

struct band_line {
    band_state state = BAND_NONE;  // FILLED: the last write to the screen was the band's fill
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // the band, corners inclusive, on the screen
    gfx_color color = 0;
    // LINE and WAITING: the string on the band.
    int x = 0, y = 0;
    const gfx_font* font = nullptr;
    gfx_color foreground = 0;
    int length = 0;
    char text[BAND_TEXT_MAX];
};

static band_line band;

// Every write to a surface passes here, so the window learns of screen changes.
static void touched(gfx_context* s) {
    s->untouched = false;
    if (s == &screen_surface) {
        ++screen_version;
        band.state = BAND_NONE;
    }
}

static gfx_color* pixel_at(gfx_context* s, int x, int y) {
    return s->pixels + size_t(y) * size_t(s->width) + size_t(x);
}

// The context's pixels, black, made on first use; false when memory cannot
// be had (drawing on the context then does nothing).
static bool has_pixels(gfx_context* s) {
    if (!s->pixels)
        s->pixels = static_cast<gfx_color*>(std::calloc(size_t(s->width) * size_t(s->height), sizeof(gfx_color)));
    return s->pixels != nullptr;
}

static_assert(sizeof(wchar_t) == sizeof(gfx_color), "rows are filled as wide characters");

// Sets `count` pixels from p to colour: a plain loop for the short runs of
// box edges, the C library's vectorised fill for whole rows.
static void fill_pixels(gfx_color* p, size_t count, gfx_color color) {
    if (count < 16) {
        for (size_t i = 0; i < count; ++i) p[i] = color;
        return;
    }
#if defined(__EMSCRIPTEN__)
    // WebAssembly's C library fills a pixel a store; here eight pixels go in
    // four stores of two.
    uint64_t pair = uint64_t(color) << 32 | color;
    uint64_t eight[4] = {pair, pair, pair, pair};
    size_t i = 0;
    for (; i + 8 <= count; i += 8) std::memcpy(p + i, eight, sizeof eight);
    for (; i < count; ++i) p[i] = color;
#else
    std::wmemset(reinterpret_cast<wchar_t*>(p), static_cast<wchar_t>(color), count);
#endif
}

// ---------------------------------------------------------------- plain runs
//
// For every screen row, one stretch [from, to) known to hold a single colour.
// Scrolling text copies each row of a region; where the row it copies from
// and the row it overwrites both hold the same plain colour, nothing needs to
// move, which for the mostly blank lines of a conversation is most of the
// row. A run may know less than the row holds, never more: every write to the
// screen goes through fill_screen_row, spoil_runs or the copy in gfx_blit.

struct plain_run {
    int from = 0;
    int to = 0;  // from >= to: nothing known
    gfx_color color = 0;
};

static plain_run screen_runs[SCREEN_HEIGHT];

// A clear of the whole screen is only noted; the pixels are written when the
// screen is next drawn on or read, so that clears following each other (the
// switch to graphics, then the frame) cost one fill. While one is pending,
// written_runs tells what the pixels themselves still hold, so the fill can
// leave out what is that colour already.
static bool clear_pending = false;
static gfx_color pending_color = 0;
static plain_run written_runs[SCREEN_HEIGHT];

static void fill_screen_rows(int y1, int y2) {
    fill_pixels(screen_pixels + size_t(y1) * SCREEN_WIDTH, size_t(y2 - y1 + 1) * SCREEN_WIDTH, pending_color);
}

static void settle_screen() {
    if (!clear_pending) return;
    clear_pending = false;
    int whole_from = 0;  // rows [whole_from, y) still wait to be filled whole
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        const plain_run& run = written_runs[y];
        if (run.color != pending_color || run.to - run.from < SCREEN_WIDTH / 4) continue;
        if (whole_from < y) fill_screen_rows(whole_from, y - 1);
        whole_from = y + 1;
        gfx_color* row = screen_pixels + size_t(y) * SCREEN_WIDTH;
        fill_pixels(row, size_t(run.from), pending_color);
        fill_pixels(row + run.to, size_t(SCREEN_WIDTH - run.to), pending_color);
    }
    if (whole_from < SCREEN_HEIGHT) fill_screen_rows(whole_from, SCREEN_HEIGHT - 1);
}

static inline void fill_screen_row(int y, int from, int to, gfx_color color);

// Makes the band's waiting fill.
static void settle_band() {
    if (band.state != BAND_WAITING) return;
    for (int y = band.y1; y <= band.y2; ++y) fill_screen_row(y, band.x1, band.x2 + 1, band.color);
    ++screen_version;
    band.state = BAND_FILLED;
}

static void settle(const gfx_context* s) {
    if (s == &screen_surface) {
        settle_screen();
        settle_band();
    }
}

// The longer of the two pieces of `run` that lie outside [from, to).
static inline plain_run run_without(plain_run run, int from, int to) {
    if (to <= run.from || from >= run.to) return run;
    int left = from - run.from, right = run.to - to;
    if (left >= right) run.to = from;
    else run.from = to;
    return run;
}

// The two runs of one row as one: joined when they meet in the same colour,
// otherwise the longer.
static inline plain_run run_merge(plain_run a, plain_run b) {
    bool a_empty = a.from >= a.to, b_empty = b.from >= b.to;
    if (a_empty) return b;
    if (b_empty) return a;
    if (a.color == b.color && a.from <= b.to && b.from <= a.to)
        return plain_run{std::min(a.from, b.from), std::max(a.to, b.to), a.color};
    return a.to - a.from >= b.to - b.from ? a : b;
}

// Rows [y1, y2] now hold anything at all in [from, to).
static void spoil_runs(int y1, int y2, int from, int to) {
    for (int y = y1; y <= y2; ++y) {
        plain_run& run = screen_runs[y];
        if (to <= run.from || from >= run.to) continue;
        if (from - run.from >= run.to - to) run.to = from;  // keep the longer side, as run_without
        else run.from = to;
    }
}

const gfx_color* gfx_screen_pixels() {
    settle(&screen_surface);
    return screen_pixels;
}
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

// Fills [from, to) of screen row y, leaving out the part its run says holds
// the colour already.
// What the run of a row knows once [from, to) has been filled with colour.
[[gnu::always_inline]] static inline void note_fill(plain_run& run, int from, int to, gfx_color color) {
    if (run.color == color && run.from < to && from < run.to) {
        run.from = std::min<int>(run.from, from);
        run.to = std::max<int>(run.to, to);
    } else {
        run = run_merge(run_without(run, from, to), plain_run{from, to, color});
    }
}

[[gnu::always_inline]] static inline void fill_screen_row(int y, int from, int to, gfx_color color) {
    gfx_color* row = screen_pixels + size_t(y) * SCREEN_WIDTH;
    plain_run& run = screen_runs[y];
    if (run.color == color && run.from < to && from < run.to) {
        if (from < run.from) fill_pixels(row + from, size_t(run.from - from), color);
        if (run.to < to) fill_pixels(row + run.to, size_t(to - run.to), color);
    } else {
        fill_pixels(row + from, size_t(to - from), color);
    }
    note_fill(run, from, to, color);
}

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
    size_t count = size_t(x2 - x1 + 1);
    if (s->untouched && color == 0) return;  // black already
    if (!has_pixels(s)) return;
    bool screen = s == &screen_surface;
    if (screen && count == size_t(s->width) && y1 == 0 && y2 == s->height - 1) {
        if (!clear_pending) std::copy(std::begin(screen_runs), std::end(screen_runs), written_runs);
        clear_pending = true;
        pending_color = color;
        for (plain_run& run : screen_runs) run = plain_run{0, SCREEN_WIDTH, color};
        touched(s);  // a band's waiting fill is cleared over too
        return;
    }
    if (screen && band.state == BAND_LINE && band.x1 == x1 && band.y1 == y1 && band.x2 == x2 && band.y2 == y2 &&
        band.color == color) {
        band.state = BAND_WAITING;
        return;
    }
    settle(s);
    if (count == 1) {  // the side of a box: a run of one pixel is worth nothing
        gfx_color* p = pixel_at(s, x1, y1);
        for (int y = y1; y <= y2; ++y, p += s->width) *p = color;
        if (screen) spoil_runs(y1, y2, x1, x1 + 1);
    } else if (screen) {
        for (int y = y1; y <= y2; ++y) fill_screen_row(y, x1, x2 + 1, color);
    } else if (count == size_t(s->width)) {  // whole rows lie end to end
        fill_pixels(pixel_at(s, 0, y1), count * size_t(y2 - y1 + 1), color);
    } else {
        for (int y = y1; y <= y2; ++y) fill_pixels(pixel_at(s, x1, y), count, color);
    }
    touched(s);
    if (screen) {
        band.state = BAND_FILLED;
        band.x1 = x1;
        band.y1 = y1;
        band.x2 = x2;
        band.y2 = y2;
        band.color = color;
    }
}

void gfx_clear_screen(gfx_color color) {
    fill_rect(&screen_surface, 0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1, color);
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
    gfx_context* s = target;
    if (x < 0 || y < 0 || x >= s->width || y >= s->height || !has_pixels(s)) return;
    if (s == &screen_surface) {
        settle(s);
        spoil_runs(y, y, x, x + 1);
    }
    touched(s);
    *pixel_at(s, x, y) = color;
}

gfx_color gfx_read_pixel(int x, int y) {
    if (x < 0 || y < 0 || x >= target->width || y >= target->height || !target->pixels) return 0;
    settle(target);
    return *pixel_at(target, x, y);
}

// The eight pixels of every possible glyph row in one pair of colours, so
// that a row is drawn as one copy. Remade only when the colours change, which
// in a game is almost never.
struct glyph_row_table {
    bool ready = false;
    gfx_color foreground = 0;
    gfx_color background = 0;
    gfx_color rows[256][8];
};

static glyph_row_table glyph_rows;

static const gfx_color* glyph_row_pixels(gfx_color foreground, gfx_color background) {
    glyph_row_table& t = glyph_rows;
    if (!t.ready || t.foreground != foreground || t.background != background) {
        for (int bits = 0; bits < 256; ++bits)
            for (int col = 0; col < 8; ++col)
                t.rows[bits][col] = (bits & (0x80 >> col)) ? foreground : background;
        t.foreground = foreground;
        t.background = background;
        t.ready = true;
    }
    return &t.rows[0][0];
}

// The part of a string that lands on a surface: its cells [first, last) and
// glyph rows [top, bottom). Worked out once per string, in 64 bits, so that
// no text position can overflow and the drawing loop needs no checks.
struct string_clip {
    int first = 0, last = 0;
    int top = 0, bottom = 0;
};

static string_clip clip_string(const gfx_context* s, const gfx_font* font, int length, int x, int y) {
    string_clip c;
    long long cell = font->width;
    if (cell <= 0 || font->height <= 0 || length <= 0) return c;
    long long first = x < 0 ? -(long long)x / cell : 0;  // cell i ends at x + (i + 1) * cell
    long long room = (long long)s->width - x;             // cell i starts at x + i * cell
    long long last = room > 0 ? std::min<long long>(length, (room + cell - 1) / cell) : 0;
    long long top = std::max<long long>(0, -(long long)y);
    long long bottom = std::min<long long>(font->height, (long long)s->height - y);
    if (first >= last || top >= bottom) return c;
    c.first = int(first);
    c.last = int(last);
    c.top = int(top);
    c.bottom = int(bottom);
    return c;
}

// True when every screen row the string's cells cover is known to hold the
// background colour across them, so that its blank glyph rows need no
// drawing.
static bool lies_on(const string_clip& c, int x, int y, int cell, gfx_color background) {
    long long left = x + (long long)c.first * cell, right = x + (long long)c.last * cell;
    for (int row = c.top; row < c.bottom; ++row) {
        const plain_run& run = screen_runs[y + row];
        if (run.color != background || run.from > left || run.to < right) return false;
    }
    return true;
}

// Glyph rows come from the colour table: a cell wholly on the surface is
// eight pixels copied per row, a cell cut by an edge copies only the columns
// that land. A font cell wider than eight pixels leaves its extra columns as
// they were.
// True when `length` cells of the font at (x, y) lie wholly on the band and
// the string's background is the band's colour.
static bool on_band(const gfx_font* font, int length, int x, int y, const text_style* style) {
    return font->width == 8 && font->height > 0 && length >= 0 && length <= BAND_TEXT_MAX &&
           style->background == band.color && x >= band.x1 && y >= band.y1 && y + font->height - 1 <= band.y2 &&
           (long long)x + 8LL * length - 1 <= band.x2;
}

// The band's string replaced by `text` as described above: the cells that
// differ drawn or cleared, the runs left as the fill and the whole string
// would have left them.
static void redraw_band(const char* text, int length, const gfx_font* font, const text_style* style) {
    settle_screen();
    const gfx_color* table = glyph_row_pixels(style->foreground, style->background);
    int cells = std::max(length, band.length);
    for (int i = 0; i < cells; ++i) {
        if (i < length && i < band.length && text[i] == band.text[i]) continue;
        gfx_color* out = pixel_at(&screen_surface, band.x + 8 * i, band.y);
        const unsigned char* glyph =
            i < length ? font->glyphs + size_t(static_cast<unsigned char>(text[i])) * size_t(font->height) : nullptr;
        for (int row = 0; row < font->height; ++row, out += SCREEN_WIDTH) {
            if (glyph) std::memcpy(out, table + size_t(glyph[row]) * 8, 8 * sizeof(gfx_color));
            else fill_pixels(out, 8, band.color);
        }
    }
    for (int row = band.y1; row <= band.y2; ++row) note_fill(screen_runs[row], band.x1, band.x2 + 1, band.color);
    if (length > 0) spoil_runs(band.y, band.y + font->height - 1, band.x, band.x + 8 * length);
    band_line kept = band;
    touched(&screen_surface);
    band = kept;
    band.state = BAND_LINE;
    band.length = length;
    if (length > 0) std::memcpy(band.text, text, size_t(length));
}

void gfx_draw_string(const char* text, int length, int x, int y, const text_style* style) {
    const gfx_font* font = style->font ? style->font : gfx_default_font();
    gfx_context* s = target;
    if (s == &screen_surface && band.state == BAND_WAITING && x == band.x && y == band.y && font == band.font &&
        style->foreground == band.foreground && on_band(font, length, x, y, style)) {
        redraw_band(text, std::max(length, 0), font, style);
        return;
    }
    bool after_fill = s == &screen_surface && band.state == BAND_FILLED;
    string_clip c = clip_string(s, font, length, x, y);
    if (c.first < c.last && has_pixels(s)) {
        settle(s);
        const gfx_color* table = glyph_row_pixels(style->foreground, style->background);
        int drawn = std::min(font->width, 8);
        bool on_background = s == &screen_surface && lies_on(c, x, y, font->width, style->background);
        for (int i = c.first; i < c.last; ++i) {
            long long cell_x = x + (long long)i * font->width;
            int from = cell_x < 0 ? int(-cell_x) : 0;
            int to = int(std::min<long long>(drawn, s->width - cell_x));
            if (from >= to) continue;
            const unsigned char* glyph =
                font->glyphs + size_t(static_cast<unsigned char>(text[i])) * size_t(font->height);
            gfx_color* out = pixel_at(s, int(cell_x + from), y + c.top);
            if (to - from == 8 && on_background) {  // a blank glyph row changes nothing
                for (int row = c.top; row < c.bottom; ++row, out += s->width)
                    if (glyph[row]) std::memcpy(out, table + size_t(glyph[row]) * 8, 8 * sizeof(gfx_color));
            } else if (to - from == 8) {
                for (int row = c.top; row < c.bottom; ++row, out += s->width)
                    std::memcpy(out, table + size_t(glyph[row]) * 8, 8 * sizeof(gfx_color));
            } else {
                size_t bytes = size_t(to - from) * sizeof(gfx_color);
                for (int row = c.top; row < c.bottom; ++row, out += s->width)
                    std::memcpy(out, table + size_t(glyph[row]) * 8 + from, bytes);
            }
        }
        if (s == &screen_surface) {
            long long left = std::max<long long>(0, x + (long long)c.first * font->width);
            long long right = std::min<long long>(s->width, x + (long long)c.last * font->width);
            spoil_runs(y + c.top, y + c.bottom - 1, int(left), int(right));
        }
    }
    if (length > 0) touched(s);
    if (after_fill && length > 0 && on_band(font, length, x, y, style)) {
        band.state = BAND_LINE;
        band.x = x;
        band.y = y;
        band.font = font;
        band.foreground = style->foreground;
        band.length = length;
        std::memcpy(band.text, text, size_t(length));
    }
}

int gfx_string_width(const gfx_font* font, const char*, int length, int) {
    return (font ? font->width : 8) * std::max(length, 0);
}

gfx_context* gfx_create_context(int width, int height) {
    if (width <= 0 || height <= 0 || (long long)width * height > MAX_CONTEXT_PIXELS) return nullptr;
    return new (std::nothrow) gfx_context{width, height, nullptr, true};
}

gfx_color* gfx_context_row(gfx_context* context, int y) {
    if (!context || context == &screen_surface || y < 0 || y >= context->height) return nullptr;
    if (!has_pixels(context)) return nullptr;
    context->untouched = false;
    return pixel_at(context, 0, y);
}

void gfx_destroy_context(gfx_context* context) {
    if (!context || context == &screen_surface) return;
    if (target == context) target = &screen_surface;
    std::free(context->pixels);
    delete context;
}

void gfx_set_context(gfx_context* context) { target = surface_or_screen(context); }

void gfx_clear_context(gfx_color color) {
    fill_rect(target, 0, 0, target->width - 1, target->height - 1, color);
}

// Copies h rows of w pixels from one surface to another, row sy + i to row
// dy + i, in the order given.
static void copy_rows(gfx_context* dst, int dx, int dy, gfx_context* src, int sx, int sy, int w, int h,
                      bool bottom_up) {
    for (int i = 0; i < h; ++i) {
        int row = bottom_up ? h - 1 - i : i;
        std::memmove(pixel_at(dst, dx, dy + row), pixel_at(src, sx, sy + row), size_t(w) * sizeof(gfx_color));
    }
    if (dst == &screen_surface) spoil_runs(dy, dy + h - 1, dx, dx + w);
}

// The same for rows of the screen moved to other rows of the screen (the
// scroll). Where the row copied from and the row it replaces hold the same
// plain colour, nothing needs to move; the target row's run is worked out
// from both.
static void move_screen_rows(int dx, int dy, int sx, int sy, int w, int h, bool bottom_up) {
    int shift = dx - sx;
    for (int i = 0; i < h; ++i) {
        int row = bottom_up ? h - 1 - i : i;
        plain_run& here = screen_runs[dy + row];
        const plain_run& there = screen_runs[sy + row];
        if (here.color == there.color && here.from <= dx && here.to >= dx + w && there.from <= sx &&
            there.to >= sx + w)
            continue;  // both wholly plain: the row stays as it is, and so does its run
        plain_run arriving{std::max(there.from, sx) + shift, std::min(there.to, sx + w) + shift, there.color};
        gfx_color* out = screen_pixels + size_t(dy + row) * SCREEN_WIDTH + dx;
        const gfx_color* in = screen_pixels + size_t(sy + row) * SCREEN_WIDTH + sx;
        int same_from = std::max(arriving.from, here.from), same_to = std::min(arriving.to, here.to);
        if (arriving.color == here.color && same_from < same_to) {
            if (same_from > dx) std::memcpy(out, in, size_t(same_from - dx) * sizeof(gfx_color));
            if (same_to < dx + w)
                std::memcpy(out + (same_to - dx), in + (same_to - dx), size_t(dx + w - same_to) * sizeof(gfx_color));
        } else {
            std::memcpy(out, in, size_t(w) * sizeof(gfx_color));
        }
        here = run_merge(run_without(here, dx, dx + w), arriving);
    }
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
    if (!src->pixels) {  // never drawn on: black
        fill_rect(dst, int(dx), int(dy), int(dx + w - 1), int(dy + h - 1), 0);
        return;
    }
    if (!has_pixels(dst)) return;
    settle(src);
    settle(dst);
    bool bottom_up = src == dst && dy > sy1;
    if (src == &screen_surface && dst == &screen_surface && dy != sy1)
        move_screen_rows(int(dx), int(dy), int(sx1), int(sy1), int(w), int(h), bottom_up);
    else
        copy_rows(dst, int(dx), int(dy), src, int(sx1), int(sy1), int(w), int(h), bottom_up);
    touched(dst);
}
