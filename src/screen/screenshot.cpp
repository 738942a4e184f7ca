// SPDX-License-Identifier: GPL-2.0-or-later
// The screenshot: the whole 800x600 screen as "scrshot.bmp" in the working
// directory, an uncompressed 24-bit BMP in the screen's true colours.
//
// The file is composed in memory and written whole in one pass.
#include "../database/byte_order.h"
#include "screen.h"

namespace {

constexpr int BMP_HEADERS_SIZE = 54;  // file header 14 + information header 40
constexpr int BMP_ROW_SIZE = SCREEN_WIDTH * 3;  // 2400: a multiple of 4, so no fill bytes
constexpr int BMP_IMAGE_SIZE = BMP_ROW_SIZE * SCREEN_HEIGHT;
constexpr int BMP_FILE_SIZE = BMP_HEADERS_SIZE + BMP_IMAGE_SIZE;
constexpr int BMP_PIXELS_PER_METRE = 3396;

// The file header and the information header for the whole screen at 24
// bits a pixel, bottom-up rows, no colour table.
void put_headers(byte_buffer& out) {
    put_bytes(out, "BM", 2);
    put_le32(out, BMP_FILE_SIZE);
    put_le32(out, 0);
    put_le32(out, BMP_HEADERS_SIZE);
    put_le32(out, 40);
    put_le32(out, SCREEN_WIDTH);
    put_le32(out, SCREEN_HEIGHT);
    put_le16(out, 1);
    put_le16(out, 24);
    put_le32(out, 0);
    put_le32(out, BMP_IMAGE_SIZE);
    put_le32(out, BMP_PIXELS_PER_METRE);
    put_le32(out, BMP_PIXELS_PER_METRE);
    put_le32(out, 0);
    put_le32(out, 0);
}

}  // namespace

// Writes the screen (whatever the drawing target is) to "scrshot.bmp",
// replacing an earlier file whole: a write that fails leaves the earlier file
// as it was. 0 written; -1 when the file cannot be written. Shows nothing
// either way.
int save_screenshot() {
    byte_buffer file;
    file.reserve(BMP_FILE_SIZE);
    put_headers(file);
    const gfx_color* screen = gfx_screen_pixels();
    for (int y = SCREEN_HEIGHT - 1; y >= 0; --y) {
        const gfx_color* row = screen + size_t(y) * SCREEN_WIDTH;
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            int red, green, blue;
            gfx_query_color(row[x], &red, &green, &blue);
            put_u8(file, uint8_t(blue));
            put_u8(file, uint8_t(green));
            put_u8(file, uint8_t(red));
        }
    }
    return write_whole_file("scrshot.bmp", file.data(), file.size());
}
