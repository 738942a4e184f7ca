// The screenshot: the whole 800x600 screen as "scrshot.bmp" in the working
// directory, an uncompressed 24-bit BMP in the screen's true colours.
//
// The file is composed in memory and written in one pass, so a screenshot
// costs one open, one write and one close.
#include <cstdio>
#include <vector>

#include "screen.h"

namespace {

constexpr int BMP_HEADERS_SIZE = 54;  // file header 14 + information header 40
constexpr int BMP_ROW_SIZE = SCREEN_WIDTH * 3;  // 2400: a multiple of 4, so no fill bytes
constexpr int BMP_IMAGE_SIZE = BMP_ROW_SIZE * SCREEN_HEIGHT;
constexpr int BMP_FILE_SIZE = BMP_HEADERS_SIZE + BMP_IMAGE_SIZE;
constexpr int BMP_PIXELS_PER_METRE = 3396;

void put16(unsigned char* p, unsigned value) {
    p[0] = (unsigned char)(value & 255);
    p[1] = (unsigned char)(value >> 8 & 255);
}

void put32(unsigned char* p, uint32_t value) {
    for (int i = 0; i < 4; ++i) p[i] = (unsigned char)(value >> (8 * i) & 255);
}

// The file header and the information header for the whole screen at 24
// bits a pixel, bottom-up rows, no colour table.
void put_headers(unsigned char* h) {
    h[0] = 'B';
    h[1] = 'M';
    put32(h + 2, BMP_FILE_SIZE);
    put32(h + 6, 0);
    put32(h + 10, BMP_HEADERS_SIZE);
    put32(h + 14, 40);
    put32(h + 18, SCREEN_WIDTH);
    put32(h + 22, SCREEN_HEIGHT);
    put16(h + 26, 1);
    put16(h + 28, 24);
    put32(h + 30, 0);
    put32(h + 34, BMP_IMAGE_SIZE);
    put32(h + 38, BMP_PIXELS_PER_METRE);
    put32(h + 42, BMP_PIXELS_PER_METRE);
    put32(h + 46, 0);
    put32(h + 50, 0);
}

}  // namespace

// Writes the screen (whatever the drawing target is) to "scrshot.bmp",
// replacing an earlier file. 0 written; -1 when the file cannot be created or
// the write fails. Shows nothing either way.
int save_screenshot() {
    std::vector<unsigned char> file(BMP_FILE_SIZE);
    put_headers(file.data());
    const gfx_color* screen = gfx_screen_pixels();
    unsigned char* out = file.data() + BMP_HEADERS_SIZE;
    for (int y = SCREEN_HEIGHT - 1; y >= 0; --y) {
        const gfx_color* row = screen + size_t(y) * SCREEN_WIDTH;
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            int red, green, blue;
            gfx_query_color(row[x], &red, &green, &blue);
            *out++ = (unsigned char)blue;
            *out++ = (unsigned char)green;
            *out++ = (unsigned char)red;
        }
    }
    FILE* f = std::fopen("scrshot.bmp", "wb");
    if (!f) return -1;
    bool written = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    if (std::fclose(f) != 0) written = false;
    return written ? 0 : -1;
}
