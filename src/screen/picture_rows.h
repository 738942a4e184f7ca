// SPDX-License-Identifier: GPL-2.0-or-later
// Row colours for the picture region: a decoded row turned into the colour
// values of its pixels.
#pragma once

#include "../platform/platform.h"

// The colours of a decoded row's pixels, left to right, into `out` (room for
// 384); returns how many there are. Indices go through `table`, except for
// true colour; `grey8` is the table 8-bit grey uses (entry v is table[v / 2]).
// The row must be followed by ROW_PADDING readable bytes (the decoder's rows
// are).
int row_colors(const unsigned char* data, int length, int colour_type, int bit_depth, const gfx_color* table,
               const gfx_color* grey8, gfx_color* out);
