// SPDX-License-Identifier: GPL-2.0-or-later
// What the text tests share: a small game set up directly in the database, a
// screen in the game's colours, a font whose glyphs spell their own codes (so
// text can be read back from the pixels, at the exact place it was drawn),
// and a transcript read back as a string.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "screen/screen.h"

namespace text_test {

constexpr unsigned char GLYPH_MARK = 0xA5;  // row 1 of every glyph: "a character is here"

// Glyph c holds c in its top row and the mark below it.
inline const gfx_font* code_font() {
    static unsigned char glyphs[256 * 14];
    static gfx_font font{8, 14, glyphs};
    for (int c = 0; c < 256; ++c) {
        glyphs[c * 14] = (unsigned char)c;
        glyphs[c * 14 + 1] = GLYPH_MARK;
    }
    return &font;
}

inline gfx_color pixel(int x, int y) { return gfx_screen_pixels()[y * SCREEN_WIDTH + x]; }

// The row of 8 pixels at (x, y) as bits (foreground = 1), or -1 when a pixel
// is neither text colour.
inline int cell_bits(int x, int y) {
    int bits = 0;
    for (int i = 0; i < 8; ++i) {
        gfx_color c = pixel(x + i, y);
        if (c == screen_text_style.foreground)
            bits |= 0x80 >> i;
        else if (c != screen_text_style.background)
            return -1;
    }
    return bits;
}

// The characters drawn from (x, y) on, cell by cell, up to the first cell that
// holds no glyph.
inline std::string text_at(int x, int y) {
    std::string text;
    for (; x + 8 <= SCREEN_WIDTH; x += 8) {
        if (cell_bits(x, y + 1) != GLYPH_MARK) break;
        text += char(cell_bits(x, y));
    }
    return text;
}

inline std::string scratch_path(const std::string& name) {
    std::filesystem::create_directories(QUV_SCRATCH);
    return std::string(QUV_SCRATCH) + "/" + name;
}

// Keys come from the queue only; an empty key script also keeps the window
// closed, so the screen is the framebuffer alone.
inline void go_headless() {
    static bool done = false;
    if (done) return;
    std::string script = scratch_path("no_keys.txt");
    std::ofstream(script).close();
    ASSERT_EQ(platform_set_key_script(script.c_str()), 0);
    done = true;
}

inline void drain_keys() {
    while (key_pressed()) key_read();
}

// A text in the pool.
inline text_ref add(const char* text) { return pool_append(text, 0); }

inline void set_sysmsg(int slot, const char* text) { db.system_messages[slot] = add(text); }

inline void add_variable(const char* name, int16_t value) {
    if (db.variables.empty()) {
        variable_record placeholder;
        copy_word(placeholder.name, "^foobar^", 8);
        db.variables.push_back(placeholder);
    }
    variable_record v;
    copy_word(v.name, name, 8);
    v.value = value;
    db.variables.push_back(v);
}

inline location_record& add_location(int n, const char* name, const char* description = nullptr) {
    grow_table(db.locations, n);
    location_record& l = db.locations[size_t(n)];
    l.name = name ? add(name) : 0;
    l.description = description ? add(description) : 0;
    l.light_override = NO_OVERRIDE;  // as a game starts
    return l;
}

inline object_record& add_object(int n, const char* name, int16_t where) {
    grow_table(db.objects, n);
    object_record& o = db.objects[size_t(n)];
    o.name = name ? add(name) : 0;
    o.initial_location = where;
    o.current_location = NO_OVERRIDE;
    return o;
}

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// An empty game on a freshly framed screen, drawn in the code font, with no
// keys waiting and a transcript being written.
struct TextScreen : ::testing::Test {
    std::string transcript_path;

    void SetUp() override {
        go_headless();
        if (!db.pool) {
            ASSERT_TRUE(pool_allocate());
        }
        reset_database();
        std::memset(db.directions, 0, sizeof db.directions);
        history_reset();
        drain_keys();
        picture_display = 1;
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        transcript_path = scratch_path(name + ".transcript");
        ASSERT_EQ(transcript_open(transcript_path.c_str()), 0);
        // As the program does: an end through platform_exit finishes the transcript.
        platform_set_exit_hook([](int status) {
            transcript_close();
            return status;
        });
        setup_screen();
        screen_text_style.font = code_font();
        output_region = REGION_PICTURE;
        output_flags = 0;
        line_offset = 0;
    }

    void TearDown() override {
        transcript_close();
        drain_keys();
    }

    // Closes the transcript and returns all it holds.
    std::string transcript() {
        transcript_close();
        return read_file(transcript_path);
    }

    // Writes text to the conversation as every message is written.
    static void say(const char* text) {
        output_region = REGION_CONVERSATION;
        output_flags = DRAW_CONVERSATION;
        text_out(text);
    }

    static void push_keys(const char* keys) {
        for (const char* k = keys; *k; ++k) key_push(*k == '\n' ? KEY_ENTER : (unsigned char)*k);
    }
};

// Conversation bottom line and the line above it.
constexpr int BOTTOM_Y = 580;
constexpr int ABOVE_BOTTOM_Y = 564;

}  // namespace text_test
