// SPDX-License-Identifier: GPL-2.0-or-later
// Undoing the PNG filters of a picture's rows. Each filter has its own loop
// so that the work per byte is what the format needs: Up adds 16 bytes at a
// time, Average and Paeth on true colour work on a whole pixel at a time in
// 16-bit lanes (where the machine has SSE2).
#include "row_filters.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// ---------------------------------------------------------------- filters, a byte at a time

using byte_vector = unsigned char __attribute__((vector_size(16)));

void unfilter_sub(unsigned char* x, int n, int bpp) {
    for (int i = bpp; i < n; ++i) x[i] = (unsigned char)(x[i] + x[i - bpp]);
}

void unfilter_up(unsigned char* x, const unsigned char* b, int n) {
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        byte_vector v, w;
        std::memcpy(&v, x + i, 16);
        std::memcpy(&w, b + i, 16);
        v += w;
        std::memcpy(x + i, &v, 16);
    }
    for (; i < n; ++i) x[i] = (unsigned char)(x[i] + b[i]);
}

// Left of the first pixel a is 0.
void unfilter_average(unsigned char* x, const unsigned char* b, int n, int bpp) {
    for (int i = 0; i < bpp; ++i) x[i] = (unsigned char)(x[i] + b[i] / 2);
    for (int i = bpp; i < n; ++i) x[i] = (unsigned char)(x[i] + (x[i - bpp] + b[i]) / 2);
}

// The Paeth predictor with the PNG tie order (a, then b, then c), written so
// that the compiler picks with conditional moves.
inline int paeth(int a, int b, int c) {
    int pa = std::abs(b - c);          // |p - a| with p = a + b - c
    int pb = std::abs(a - c);          // |p - b|
    int pc = std::abs(a + b - 2 * c);  // |p - c|
    int b_or_c = pb <= pc ? b : c;
    return ((pa <= pb) & (pa <= pc)) ? a : b_or_c;
}

// Left of the first pixel a and c are 0, and the predictor is b.
void unfilter_paeth(unsigned char* x, const unsigned char* b, int n, int bpp) {
    for (int i = 0; i < bpp; ++i) x[i] = (unsigned char)(x[i] + b[i]);
    for (int i = bpp; i < n; ++i) x[i] = (unsigned char)(x[i] + paeth(x[i - bpp], b[i], b[i - bpp]));
}

// ---------------------------------------------------------------- filters, a true-colour pixel at a time

#ifdef __SSE2__
// A pixel's three bytes, and the byte after them, one to a 16-bit lane. The
// fourth lane's prediction is always 0, so it is written back as it was read:
// the next pixel's first byte, or at the end of the row the byte after it
// (the next row's filter byte, or the buffer's padding).
using lanes = int16_t __attribute__((vector_size(16)));

constexpr lanes LOW_BYTE = {255, 255, 255, 255, 255, 255, 255, 255};
constexpr lanes PIXEL_LANES = {255, 255, 255, 0, 0, 0, 0, 0};

inline lanes load_pixel(const unsigned char* p) {
    int word;
    std::memcpy(&word, p, 4);
    return lanes(_mm_unpacklo_epi8(_mm_cvtsi32_si128(word), _mm_setzero_si128()));
}

// Lanes 0-3, each 0-255, as the 4 bytes at p.
inline void store_pixel(unsigned char* p, lanes v) {
    int word = _mm_cvtsi128_si32(_mm_packus_epi16(__m128i(v), __m128i(v)));
    std::memcpy(p, &word, 4);
}

inline lanes abs_lanes(lanes v) { return v < 0 ? -v : v; }

void unfilter_average3(unsigned char* x, const unsigned char* b, int n) {
    lanes a = {};
    for (int i = 0; i < n; i += 3) {
        lanes up = load_pixel(b + i) & PIXEL_LANES;
        a = (load_pixel(x + i) + ((a + up) >> 1)) & LOW_BYTE;
        store_pixel(x + i, a);
        a &= PIXEL_LANES;
    }
}

void unfilter_paeth3(unsigned char* x, const unsigned char* b, int n) {
    lanes a = {}, c = {};
    for (int i = 0; i < n; i += 3) {
        lanes up = load_pixel(b + i) & PIXEL_LANES;
        lanes da = up - c, db = a - c;
        lanes pa = abs_lanes(da), pb = abs_lanes(db), pc = abs_lanes(da + db);
        lanes b_or_c = pb <= pc ? up : c;
        lanes prediction = ((pa <= pb) & (pa <= pc)) ? a : b_or_c;
        a = (load_pixel(x + i) + prediction) & LOW_BYTE;
        store_pixel(x + i, a);
        a &= PIXEL_LANES;
        c = up;
    }
}
#endif

}  // namespace

void unfilter_row(int filter, unsigned char* row, const unsigned char* previous, int length, int bpp) {
    switch (filter) {
    case 1: unfilter_sub(row, length, bpp); break;
    case 2: unfilter_up(row, previous, length); break;
#ifdef __SSE2__
    case 3:
        if (bpp == 3) unfilter_average3(row, previous, length);
        else unfilter_average(row, previous, length, bpp);
        break;
    case 4:
        if (bpp == 3) unfilter_paeth3(row, previous, length);
        else unfilter_paeth(row, previous, length, bpp);
        break;
#else
    case 3: unfilter_average(row, previous, length, bpp); break;
    case 4: unfilter_paeth(row, previous, length, bpp); break;
#endif
    default: break;  // 0, and anything above 4, means no filter
    }
}
