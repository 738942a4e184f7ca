// SPDX-License-Identifier: GPL-2.0-or-later
// The picture budget's helper: decodes one picture file once, for instruction
// counts under callgrind.
//   quv_bench_picture quv FILE      load_picture, the blit to the screen included
//   quv_bench_picture libpng FILE   libpng reading the same file's rows as they
//                                   are stored (no transformations)
//   quv_bench_picture write FOLDER  writes the nine pictures the budget is
//                                   measured on: smooth, photo-like and noisy,
//                                   in true colour, palette and grey
// Only the decoding is counted when run as
//   valgrind --tool=callgrind --toggle-collect='*decode_with_*' quv_bench_picture ...
#include <png.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "screen/screen.h"

namespace {

// The sample (0-255) of channel `channel` at (x, y) for each kind of
// picture: plain gradients; a photograph's soft shapes with a little grain;
// noise that no filter predicts.
int sample(const std::string& kind, int x, int y, int channel, uint32_t* seed) {
    *seed = *seed * 1103515245 + 12345;
    int random = int(*seed >> 16 & 255);
    if (kind == "noisy") return random;
    double shape = 0.0;
    switch (channel) {
    case 0: shape = 40 + x * 170.0 / 384; break;
    case 1: shape = 50 + y * 150.0 / 256; break;
    default: shape = 60 + (x + y) * 120.0 / 640; break;
    }
    if (kind == "smooth") return int(shape);
    double hill = 50 * std::sin(x / 37.0 + channel) * std::cos(y / 23.0);
    int value = int(shape + hill) + (random & 15) - 8;
    return value < 0 ? 0 : value > 255 ? 255 : value;
}

bool write_picture(const std::string& path, const std::string& kind, const std::string& format) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = 384;
    image.height = 256;
    std::vector<unsigned char> pixels, colormap;
    uint32_t seed = 12345;
    int channels = format == "rgb" ? 3 : 1;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 384; ++x)
            for (int c = 0; c < channels; ++c) pixels.push_back((unsigned char)sample(kind, x, y, c, &seed));
    if (format == "rgb") image.format = PNG_FORMAT_RGB;
    if (format == "grey") image.format = PNG_FORMAT_GRAY;
    if (format == "palette") {
        image.format = PNG_FORMAT_RGB_COLORMAP;
        image.colormap_entries = 256;
        for (int i = 0; i < 256; ++i)
            colormap.insert(colormap.end(), {(unsigned char)i, (unsigned char)(255 - i), (unsigned char)(i * 37)});
    }
    return png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0,
                                   colormap.empty() ? nullptr : colormap.data()) != 0;
}

__attribute__((noinline)) int decode_with_quv(const char* path) { return load_picture(path, 0, 0); }

__attribute__((noinline)) int decode_with_libpng(const char* path) {
    FILE* file = std::fopen(path, "rb");
    if (!file) return -1;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<unsigned char> row;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        return -1;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    row.resize(png_get_rowbytes(png, info));
    for (png_uint_32 y = 0; y < png_get_image_height(png, info); ++y) png_read_row(png, row.data(), nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: quv_bench_picture quv|libpng FILE, or quv_bench_picture write FOLDER\n");
        return 2;
    }
    std::string mode = argv[1];
    if (mode == "write") {
        for (const char* format : {"rgb", "palette", "grey"})
            for (const char* kind : {"smooth", "photo", "noisy"}) {
                std::string path = std::string(argv[2]) + "/" + kind + "_" + format + ".png";
                if (!write_picture(path, kind, format)) {
                    std::fprintf(stderr, "quv_bench_picture: cannot write %s\n", path.c_str());
                    return 1;
                }
            }
        return 0;
    }
    int result = mode == "quv" ? decode_with_quv(argv[2]) : mode == "libpng" ? decode_with_libpng(argv[2]) : -9;
    if (result != 0) std::fprintf(stderr, "quv_bench_picture: %s could not decode %s (%d)\n", mode.c_str(), argv[2], result);
    return result == 0 ? 0 : 1;
}
