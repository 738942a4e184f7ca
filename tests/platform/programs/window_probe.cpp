// SPDX-License-Identifier: GPL-2.0-or-later
// A tiny program the window tests drive under a virtual X server.
//
//   quv_window_probe draw FRAME.raw   draws a known picture at scale 1, writes
//                                     the framebuffer to FRAME.raw, prints
//                                     "ready" and waits for Escape
//   quv_window_probe keys             prints "ready", then each key code read,
//                                     one a line, up to and including Escape
// The window title is "quv-probe-" and the process id, for xdotool to find.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/platform.h"

// Colour bars, outlines, a copied block and a line of text in several colours.
static void draw_picture() {
    gfx_clear_screen(gfx_alloc_color(0, 0, 40));
    const gfx_color bars[] = {gfx_alloc_color(255, 0, 0), gfx_alloc_color(0, 255, 0),
                              gfx_alloc_color(0, 0, 255), gfx_alloc_color(255, 255, 255),
                              gfx_alloc_color(18, 52, 86)};
    for (int i = 0; i < 5; ++i) gfx_fill_box(20 + 60 * i, 20, 70 + 60 * i, 120, bars[i]);
    gfx_draw_box(0, 0, 799, 599, gfx_alloc_color(255, 255, 0));
    gfx_draw_box(0, 0, 384, 256, gfx_alloc_color(170, 170, 170));
    for (int x = 400; x < 800; x += 2) gfx_plot(x, 300, gfx_alloc_color(x & 255, 0, 255 - (x & 255)));
    gfx_blit(nullptr, 420, 20, nullptr, 20, 20, 200, 120);
    text_style style;
    style.font = gfx_default_font();
    style.foreground = gfx_alloc_color(255, 255, 85);
    style.background = gfx_alloc_color(0, 0, 170);
    const char* line = "Q.U.V. window test: \x01 \x9B\x9D\xAF \xB0\xB1\xB2\xDB";
    gfx_draw_string(line, int(std::strlen(line)), 16, 330, &style);
    style.foreground = gfx_alloc_color(255, 255, 255);
    style.background = gfx_alloc_color(0, 0, 0);
    const char* prompt = "You are in a dark room. >take lamp_";
    gfx_draw_string(prompt, int(std::strlen(prompt)), 16, 585, &style);
}

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    std::string mode = argv[1];
    std::string title = "quv-probe-" + std::to_string(getpid());
    platform_set_scale(argc > 3 ? std::atoi(argv[3]) : 1);
    gfx_set_window_title(title.c_str());
    gfx_set_mode(GFX_GRAPHICS_MODE);
    if (mode == "draw") {
        if (argc < 3) return 2;
        draw_picture();
        std::FILE* f = std::fopen(argv[2], "wb");
        if (!f) return 3;
        std::fwrite(gfx_screen_pixels(), sizeof(gfx_color), SCREEN_WIDTH * SCREEN_HEIGHT, f);
        std::fclose(f);
    }
    platform_idle(0);  // shows the picture
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        int code = key_read();
        if (mode == "keys") {
            std::printf("%d\n", code);
            std::fflush(stdout);
        }
        if (code == KEY_ESCAPE) break;
    }
    gfx_set_mode(GFX_TEXT_MODE);
    return 0;
}
