// SPDX-License-Identifier: GPL-2.0-or-later
// Turning a picture's decoded rows into the colour values of its pixels:
// each kind of row has its own conversion, and true-colour rows become
// pixels through word loads.
#include "picture_rows.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace {

// ---------------------------------------------------------------- rows to colours

// Three bytes a pixel, red first. On a little-endian machine an 8-byte word
// read at a pixel holds it in its low three bytes and the next pixel from
// bit 24: 12 bytes give four pixels from two loads.
int true_colour_row(const unsigned char* data, int length, gfx_color* out) {
    int pixels = length / 3;
    int k = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; k + 4 <= pixels; k += 4, data += 12) {
            uint64_t first, second;
            std::memcpy(&first, data, 8);
            std::memcpy(&second, data + 6, 8);
            uint64_t pair0 = (first & 0xFFFFFF) | (first << 8 & 0xFFFFFF00000000);
            uint64_t pair1 = (second & 0xFFFFFF) | (second << 8 & 0xFFFFFF00000000);
            std::memcpy(out + k, &pair0, 8);
            std::memcpy(out + k + 2, &pair1, 8);
        }
    }
    for (; k < pixels; ++k, data += 3) out[k] = gfx_alloc_color(data[0], data[1], data[2]);
    return pixels;
}

// One byte a pixel, through a table, eight at a time.
int indexed_row(const unsigned char* data, int length, const gfx_color* table, gfx_color* out) {
    int i = 0;
    for (; i + 8 <= length; i += 8) {
        const unsigned char* d = data + i;
        gfx_color* o = out + i;
        o[0] = table[d[0]];
        o[1] = table[d[1]];
        o[2] = table[d[2]];
        o[3] = table[d[3]];
        o[4] = table[d[4]];
        o[5] = table[d[5]];
        o[6] = table[d[6]];
        o[7] = table[d[7]];
    }
    for (; i < length; ++i) out[i] = table[data[i]];
    return length;
}

// 8 / depth pixels a byte, most significant bits first: shifted left by the
// depth, what stands above the low 8 bits is the index, and the low 8 bits
// are kept for the next pixel.
int packed_row(const unsigned char* data, int length, int depth, const gfx_color* table, gfx_color* out) {
    int per_byte = 8 / depth;
    int n = 0;
    for (int i = 0; i < length; ++i) {
        unsigned value = data[i];
        for (int p = 0; p < per_byte; ++p) {
            value <<= depth;
            out[n++] = table[value >> 8];
            value &= 255;
        }
    }
    return n;
}

}  // namespace

int row_colors(const unsigned char* data, int length, int colour_type, int bit_depth, const gfx_color* table,
               const gfx_color* grey8, gfx_color* out) {
    if (colour_type == 2) return true_colour_row(data, length, out);
    if (colour_type == 0 && bit_depth == 8) return indexed_row(data, length, grey8, out);
    if (bit_depth == 8) return indexed_row(data, length, table, out);
    return packed_row(data, length, bit_depth, table, out);
}
