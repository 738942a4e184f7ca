// SPDX-License-Identifier: GPL-2.0-or-later
// Undoing a row's PNG filter, for the picture decoder.
#pragma once

// Undoes filter `filter` (0 none, 1 Sub, 2 Up, 3 Average, 4 Paeth; anything
// else counts as none) on the `length` data bytes of `row`, left to right,
// with `previous` the decoded row above and `bpp` the bytes the filters step
// back.
void unfilter_row(int filter, unsigned char* row, const unsigned char* previous, int length, int bpp);
