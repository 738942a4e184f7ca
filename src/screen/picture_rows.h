// Row decoding for the picture reader: undoing a row's PNG filter in place,
// and turning a decoded row into the colour values of its pixels.
#pragma once

#include "../platform/platform.h"

// Bytes a row buffer must hold after its last data byte: the conversion of
// true-colour rows reads whole 8-byte words.
constexpr int ROW_PADDING = 8;

// Undoes filter `filter` (0 none, 1 Sub, 2 Up, 3 Average, 4 Paeth; anything
// else counts as none) on the `length` data bytes of `row`, left to right,
// with `previous` the decoded row above and `bpp` the bytes the filters step
// back.
void unfilter_row(int filter, unsigned char* row, const unsigned char* previous, int length, int bpp);

// The colours of a decoded row's pixels, left to right, into `out` (room for
// 384); returns how many there are. Indices go through `table`, except for
// true colour; `grey8` is the table 8-bit grey uses (entry v is table[v / 2]).
int row_colors(const unsigned char* data, int length, int colour_type, int bit_depth, const gfx_color* table,
               const gfx_color* grey8, gfx_color* out);
