// SPDX-License-Identifier: GPL-2.0-or-later
// Location pictures shown in the picture region: the decoder's rows turned
// into colours on an off-screen surface, which is copied to the picture
// region in one step.
#include <algorithm>
#include <cstring>

#include "../pictures/pictures.h"
#include "picture_rows.h"
#include "screen.h"

int picture_display = 1;
text_ref last_picture = 0;

namespace {

// Entries a picture does not fill keep what an earlier picture left in them.
gfx_color picture_colors[256];

const char* problem = "";

// The region blank and framed, and the colours it was drawn in.
bool region_blank = false;
gfx_color blank_background = 0;
gfx_color blank_frame = 0;

// Fills the first 2^depth (at most 128) entries of the picture colour table
// with an even ramp from black to white.
void build_grey_ramp(int bit_depth) {
    int n = 1 << bit_depth;
    if (n > 128) n = 128;
    for (int i = 0; i < n; ++i) {
        int v = i * 255 / (n - 1);
        picture_colors[i] = gfx_alloc_color(v, v, v);
    }
}

// Draws the decoded rows at (left, top) on the surface.
class surface_sink : public picture_sink {
public:
    surface_sink(gfx_context* surface, int left, int top) : surface_(surface), left_(left), top_(top) {}

    void start(const picture_header& header) override {
        header_ = header;
        alloc_text_colors(header.colour_type == 2 ? 1 : 0);
        if (header.colour_type == 0) build_grey_ramp(header.bit_depth);
    }

    void palette(const unsigned char* rgb, int entries) override {
        for (int k = 0; k < entries; ++k)
            picture_colors[k] = gfx_alloc_color(rgb[3 * k], rgb[3 * k + 1], rgb[3 * k + 2]);
        colors_changed_ = true;
    }

    void row(int y, const unsigned char* data, int length) override {
        if (header_.colour_type == 0 && header_.bit_depth == 8) update_grey8();
        gfx_color* line = gfx_context_row(surface_, top_ + y);
        if (line && left_ == 0) {
            row_colors(data, length, header_.colour_type, header_.bit_depth, picture_colors, grey8_, line);
        } else if (line) {  // placed elsewhere: the part that lands on the surface
            int count = row_colors(data, length, header_.colour_type, header_.bit_depth, picture_colors, grey8_,
                                   pixels_);
            long long from = std::max<long long>(left_, 0);
            long long to = std::min<long long>((long long)left_ + count, PICTURE_WIDTH);
            if (from < to)
                std::memcpy(line + from, pixels_ + (from - left_), size_t(to - from) * sizeof(gfx_color));
        }
    }

private:
    // The table 8-bit grey is drawn through (sample v shows entry v / 2),
    // made again whenever the picture colour table may have changed.
    void update_grey8() {
        if (!colors_changed_) return;
        for (int v = 0; v < 256; ++v) grey8_[v] = picture_colors[v / 2];
        colors_changed_ = false;
    }

    gfx_context* surface_;
    int left_;
    int top_;
    picture_header header_;
    bool colors_changed_ = true;  // the picture colour table may differ from grey8
    gfx_color grey8_[256];
    gfx_color pixels_[PICTURE_WIDTH];
};

}  // namespace

const char* picture_problem() { return problem; }

void picture_region_blank(bool blank) {
    region_blank = blank;
    blank_background = background_color;
    blank_frame = foreground_color;
}

// Decodes the picture file at path into a fresh 384x256 surface, placing its
// top-left pixel at (left, top), and copies the surface to the screen's
// picture region. 0 when something was shown (rows never decoded stay
// black); -1 display off, no surface or buffer, or no file; -2 not a PNG
// signature; -3 header missing or not accepted. Leaves the screen as target.
int load_picture(const char* path, int left, int top) {
    problem = "";
    if (!picture_display) {
        problem = "pictures are turned off";
        return -1;
    }
    gfx_context* surface = gfx_create_context(PICTURE_WIDTH, PICTURE_HEIGHT);
    if (!surface) {
        problem = "out of memory";
        return -1;
    }
    gfx_set_context(surface);
    gfx_clear_context(0);
    surface_sink sink(surface, left, top);
    int status = decode_picture(path, &sink, &problem);
    gfx_set_context(nullptr);
    if (status == 0) {
        gfx_blit(nullptr, 0, 0, surface, 0, 0, PICTURE_WIDTH - 1, PICTURE_HEIGHT - 1);
        region_blank = false;
    }
    gfx_destroy_context(surface);
    return status;
}

// Shows the picture named by a location or show record in the picture
// region. The same reference as last time draws nothing (an equal text in
// another record does load again). No picture, or one that cannot be shown,
// leaves the region blank and framed. 0 shown or unchanged, -1 blanked.
int show_picture(text_ref name) {
    if (name == last_picture) return 0;
    last_picture = name;
    if (name != 0) {
        char path[128];
        picture_path(pool_text(name), path);
        if (load_picture(path, 0, 0) == 0) return 0;
    }
    gfx_set_context(nullptr);
    if (region_blank && blank_background == background_color && blank_frame == foreground_color) return -1;
    const text_rect* box = region_frame_box(REGION_PICTURE);
    gfx_fill_box(box->x1, box->y1, box->x2, box->y2, background_color);
    gfx_draw_box(box->x1, box->y1, box->x2, box->y2, foreground_color);
    picture_region_blank(true);
    return -1;
}
