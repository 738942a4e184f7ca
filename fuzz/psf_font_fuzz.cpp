// SPDX-License-Identifier: GPL-2.0-or-later
// Feeds arbitrary bytes to the PSF font reader: whatever the header says
// about glyph sizes, counts and the Unicode table, the reader either gives a
// font whose glyphs are all there or refuses it with a reason, and never
// reads outside the bytes it was given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/psf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    psf_font font;
    std::string error;
    if (psf_decode(data, size, &font, &error) != 0) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (font.width < 1 || font.height < 1 || font.count < 1 || font.bytes_per_glyph < 1) std::abort();
    if (font.glyphs.size() != size_t(font.count) * size_t(font.bytes_per_glyph)) std::abort();
    for (const auto& entry : font.unicode)
        if (entry.second < 0 || entry.second >= font.count) std::abort();
    (void)psf_find_unicode(font, 0x2591);
    return 0;
}
