// SPDX-License-Identifier: GPL-2.0-or-later
// Build-time generator of the built-in screen font: the 8x14 glyphs of code
// page 437 as a C++ array. The console font of code page 865 has the same
// glyphs at the same places except for three, which are taken by their Unicode
// value from a font with a Unicode table.
//
//   quv_fontgen CP865_FONT UNICODE_FONT OUTPUT.cpp
#include <cstdio>
#include <string>
#include <vector>

#include "../psf.h"

// Code page 437's own characters where code page 865 has others.
static const struct {
    int code;
    uint32_t unicode;
} differences[] = {{0x9B, 0x00A2}, {0x9D, 0x00A5}, {0xAF, 0x00BB}};

static int fail(const char* path, const std::string& why) {
    std::fprintf(stderr, "quv_fontgen: %s: %s\n", path, why.c_str());
    return 1;
}

// Reads and decodes one font, insisting on 8x14 glyphs.
static int load(const char* path, psf_font* font) {
    std::string error;
    if (psf_load(path, font, &error) != 0) return fail(path, error);
    if (font->width != 8 || font->height != 14) return fail(path, "not an 8x14 font");
    return 0;
}

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: quv_fontgen CP865_FONT UNICODE_FONT OUTPUT.cpp\n");
        return 2;
    }
    psf_font base, unicode_font;
    if (load(argv[1], &base) != 0 || load(argv[2], &unicode_font) != 0) return 1;
    if (base.count < 256) return fail(argv[1], "fewer than 256 glyphs");

    std::vector<unsigned char> glyphs(base.glyphs.begin(), base.glyphs.begin() + 256 * 14);
    for (const auto& d : differences) {
        int index = psf_find_unicode(unicode_font, d.unicode);
        if (index < 0) {
            char what[64];
            std::snprintf(what, sizeof what, "no glyph for U+%04X", unsigned(d.unicode));
            return fail(argv[2], what);
        }
        for (int row = 0; row < 14; ++row)
            glyphs[size_t(d.code) * 14 + size_t(row)] =
                unicode_font.glyphs[size_t(index) * 14 + size_t(row)];
    }

    std::FILE* out = std::fopen(argv[3], "w");
    if (!out) return fail(argv[3], "cannot be written");
    std::fprintf(out, "// Generated at build time by quv_fontgen; not to be edited.\n");
    std::fprintf(out, "extern const unsigned char builtin_font_glyphs[256 * 14];\n");
    std::fprintf(out, "const unsigned char builtin_font_glyphs[256 * 14] = {\n");
    for (int code = 0; code < 256; ++code) {
        std::fprintf(out, "   ");
        for (int row = 0; row < 14; ++row)
            std::fprintf(out, " 0x%02X,", glyphs[size_t(code) * 14 + size_t(row)]);
        std::fprintf(out, "  // 0x%02X\n", code);
    }
    std::fprintf(out, "};\n");
    if (std::fclose(out) != 0) return fail(argv[3], "cannot be written");
    return 0;
}
