// SPDX-License-Identifier: GPL-2.0-or-later
// Decoding of PC screen font files (PSF1 and PSF2), shared by the build-time
// font generator and the run-time font loader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct psf_font {
    int width = 0;
    int height = 0;
    int count = 0;            // glyphs in the file
    int bytes_per_glyph = 0;  // height * bytes per row
    std::vector<unsigned char> glyphs;
    // (Unicode value, glyph index) for every single code point of the file's
    // Unicode table, in file order; empty when the file has none.
    std::vector<std::pair<uint32_t, int>> unicode;
};

// Decodes `size` bytes of an uncompressed PSF file. Returns 0, or -1 with a
// short reason in `error`; never reads outside `data`.
int psf_decode(const unsigned char* data, size_t size, psf_font* font, std::string* error);
// The first glyph the Unicode table gives for `unicode`, or -1.
int psf_find_unicode(const psf_font& font, uint32_t unicode);
// Reads a whole file, gzip'd or not, of at most `limit` bytes once inflated.
// Returns 0, or -1 with a reason in `error`.
int psf_read_file(const char* path, size_t limit, std::vector<unsigned char>* data,
                  std::string* error);
// psf_read_file and psf_decode in one, for a font file on disk: at most 4 MB
// once inflated, room for 65536 glyphs of 14 bytes and a generous table.
int psf_load(const char* path, psf_font* font, std::string* error);
