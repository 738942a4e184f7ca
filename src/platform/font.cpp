// SPDX-License-Identifier: GPL-2.0-or-later
// The screen font: the built-in code page 437 glyphs, or one loaded with
// --font=FILE.
#include <cstring>
#include <string>

#include "../database/code_page.h"
#include "platform.h"
#include "psf.h"

extern const unsigned char builtin_font_glyphs[256 * 14];  // generated at build time

static const gfx_font builtin_font{8, 14, builtin_font_glyphs};
static unsigned char loaded_glyphs[256 * 14];
static gfx_font loaded_font{8, 14, loaded_glyphs};
static const gfx_font* current_font = &builtin_font;

const gfx_font* gfx_default_font() { return current_font; }

// Puts the font's glyphs in code page 437 order: by position when it has no
// Unicode table, otherwise by each byte's Unicode value, with the font's
// replacement glyph (or a blank) for characters it lacks. Expects an 8x14 font
// whose glyph count covers every index the table names.
static int arrange_cp437(const psf_font& font, unsigned char* out, std::string* error) {
    if (font.unicode.empty() && font.count < 256) {
        *error = "it has only " + std::to_string(font.count) + " glyphs, 256 are needed";
        return -1;
    }
    int replacement = psf_find_unicode(font, 0xFFFD);
    for (int code = 0; code < 256; ++code) {
        int index = code;
        if (!font.unicode.empty()) {
            index = code == 0 ? psf_find_unicode(font, 0x20)
                              : psf_find_unicode(font, unicode_of_cp437(static_cast<unsigned char>(code)));
            if (index < 0) index = replacement;
        }
        unsigned char* glyph = out + size_t(code) * 14;
        if (index < 0 || index >= font.count) std::memset(glyph, 0, 14);
        else std::memcpy(glyph, font.glyphs.data() + size_t(index) * 14, 14);
    }
    return 0;
}

int platform_load_font(const char* path) {
    if (!path) {
        current_font = &builtin_font;
        return 0;
    }
    std::string error;
    psf_font font;
    if (psf_load(path, &font, &error) == 0) {
        if (font.width != 8 || font.height != 14)
            error = "its glyphs are " + std::to_string(font.width) + "x" +
                    std::to_string(font.height) + ", not 8x14";
        else if (arrange_cp437(font, loaded_glyphs, &error) == 0) {
            current_font = &loaded_font;
            return 0;
        }
    }
    return record_failure("cannot use the font %s: %s", path, error.c_str());
}
