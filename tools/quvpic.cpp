// SPDX-License-Identifier: GPL-2.0-or-later
// quvpic: turns any PNG into a location picture the player shows: 384x256,
// 8 bits a sample, palette when the picture has at most 256 colours, true
// colour otherwise, and optionally scrambled.
//
// libpng does the reading (every size, colour type, depth and interlace) and
// the writing; scrambling is done afterwards on the written bytes, so the
// chunks libpng produced pass through unchanged apart from the image data.
#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "database/byte_order.h"
#include "database/database.h"
#include "pictures/pictures.h"

namespace {

constexpr int OUT_WIDTH = PICTURE_WIDTH;
constexpr int OUT_HEIGHT = PICTURE_HEIGHT;
constexpr uint64_t MOST_INPUT_PIXELS = 100000000;  // refuse absurd sizes before allocating

using bytes = byte_buffer;

const char* const USAGE =
    "Usage: quvpic [--scramble] INPUT.png OUTPUT.png\n"
    "Converts a PNG image into a location picture for the Q.U.V. player:\n"
    "stretched to 384x256 when its size differs, transparency flattened onto\n"
    "black, written as a palette picture when it has at most 256 colours and\n"
    "as 8-bit true colour otherwise.\n"
    "\n"
    "  -s, --scramble  scramble the image data: the player still shows it,\n"
    "                  ordinary image viewers no longer do\n"
    "  -h, --help      show this text\n";

// An RGB picture, 3 bytes a pixel, rows top-down.
struct rgb_image {
    int width = 0;
    int height = 0;
    bytes pixels;
};

// Reads any PNG as 8-bit RGB, compositing transparency onto black. Returns
// false with a reason in *error.
bool read_png(const char* path, rgb_image* out, std::string* error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path)) {
        *error = image.message;
        return false;
    }
    if (uint64_t(image.width) * image.height > MOST_INPUT_PIXELS) {
        png_image_free(&image);
        *error = "the image is too large";
        return false;
    }
    image.format = PNG_FORMAT_RGB;
    out->width = int(image.width);
    out->height = int(image.height);
    out->pixels.resize(PNG_IMAGE_SIZE(image));
    png_color black = {0, 0, 0};
    if (!png_image_finish_read(&image, &black, out->pixels.data(), 0, nullptr)) {
        *error = image.message;
        return false;
    }
    return true;
}

// Area-weighted box filter along one axis: every output sample averages the
// input samples its span covers, partly covered ones by the part covered.
// Enlarging repeats samples; shrinking averages them.
void resample_line(const float* in, int in_count, int in_step, float* out, int out_count,
                   int out_step) {
    double scale = double(in_count) / out_count;
    for (int o = 0; o < out_count; ++o) {
        double start = o * scale, end = (o + 1) * scale;
        double sum = 0, weight = 0;
        for (int i = int(start); i < in_count && i < end; ++i) {
            double cover = std::fmin(end, i + 1.0) - std::fmax(start, double(i));
            if (cover <= 0) continue;
            sum += cover * in[size_t(i) * size_t(in_step)];
            weight += cover;
        }
        out[size_t(o) * size_t(out_step)] = float(weight > 0 ? sum / weight : 0);
    }
}

// Resizes to the picture size, first across, then down.
rgb_image resize_to_picture(const rgb_image& in) {
    if (in.width == OUT_WIDTH && in.height == OUT_HEIGHT) return in;
    std::vector<float> source(in.pixels.begin(), in.pixels.end());
    std::vector<float> across(size_t(OUT_WIDTH) * size_t(in.height) * 3);
    for (int y = 0; y < in.height; ++y)
        for (int c = 0; c < 3; ++c)
            resample_line(&source[size_t(y) * size_t(in.width) * 3 + size_t(c)], in.width, 3,
                          &across[size_t(y) * OUT_WIDTH * 3 + size_t(c)], OUT_WIDTH, 3);
    std::vector<float> done(size_t(OUT_WIDTH) * OUT_HEIGHT * 3);
    for (int x = 0; x < OUT_WIDTH; ++x)
        for (int c = 0; c < 3; ++c)
            resample_line(&across[size_t(x) * 3 + size_t(c)], in.height, OUT_WIDTH * 3,
                          &done[size_t(x) * 3 + size_t(c)], OUT_HEIGHT, OUT_WIDTH * 3);
    rgb_image out;
    out.width = OUT_WIDTH;
    out.height = OUT_HEIGHT;
    out.pixels.resize(done.size());
    for (size_t i = 0; i < done.size(); ++i)
        out.pixels[i] = (unsigned char)std::lround(std::fmin(255.0, std::fmax(0.0, done[i])));
    return out;
}

// Encodes the picture as a PNG in memory: palette when it has at most 256
// colours (libpng picks the smallest bit depth that holds them), true colour
// otherwise.
bool encode_png(const rgb_image& picture, bytes* out, std::string* error) {
    std::map<uint32_t, int> colours;
    size_t count = size_t(picture.width) * size_t(picture.height);
    for (size_t i = 0; i < count && colours.size() <= 256; ++i) {
        const unsigned char* p = &picture.pixels[i * 3];
        colours.emplace(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2], 0);
    }
    bool palette = colours.size() <= 256;

    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(picture.width);
    image.height = png_uint_32(picture.height);
    bytes indexed;
    bytes colormap;
    const void* buffer = picture.pixels.data();
    if (palette) {
        image.format = PNG_FORMAT_RGB_COLORMAP;
        image.colormap_entries = png_uint_32(colours.size());
        int next = 0;
        for (auto& entry : colours) {
            entry.second = next++;
            colormap.push_back((unsigned char)(entry.first >> 16));
            colormap.push_back((unsigned char)(entry.first >> 8));
            colormap.push_back((unsigned char)entry.first);
        }
        indexed.resize(count);
        for (size_t i = 0; i < count; ++i) {
            const unsigned char* p = &picture.pixels[i * 3];
            indexed[i] = (unsigned char)colours[uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]];
        }
        buffer = indexed.data();
    } else {
        image.format = PNG_FORMAT_RGB;
    }
    const void* map = palette ? colormap.data() : nullptr;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, buffer, 0, map)) {
        *error = image.message;
        return false;
    }
    out->resize(size);
    if (!png_image_write_to_memory(&image, out->data(), &size, 0, buffer, 0, map)) {
        *error = image.message;
        return false;
    }
    out->resize(size);
    return true;
}

// Rewrites a PNG written by libpng with the "SrMB" marker in front of its
// first IDAT chunk and every IDAT chunk's data XORed with the scramble key,
// the key restarting with each chunk (as the player reads it). The CRCs are
// computed afresh so the file stays well formed.
bytes scramble_png(const bytes& png) {
    byte_reader in = make_reader(png.data(), png.size());
    bytes out;
    put_bytes(out, png.data(), std::min<size_t>(png.size(), 8));
    skip_bytes(in, 8);
    bool marked = false;
    png_chunk chunk;
    while (next_png_chunk(in, &chunk) && chunk.whole) {
        char type[5] = {};
        std::memcpy(type, chunk.type, 4);
        bytes data(chunk.data, chunk.data + chunk.length);
        if (std::strcmp(type, "IDAT") == 0) {
            if (!marked) {
                append_png_chunk(out, "SrMB", reinterpret_cast<const unsigned char*>("quv?"), 4);
                marked = true;
            }
            int key_position = 0;
            scramble_bytes(data.data(), data.size(), &key_position);
        }
        append_png_chunk(out, type, data.data(), chunk.length);
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    bool scramble = false;
    const char* paths[2] = {nullptr, nullptr};
    int path_count = 0;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            std::fputs(USAGE, stdout);
            return 0;
        } else if (arg == "-s" || arg == "--scramble") {
            scramble = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            std::fprintf(stderr, "quvpic: unknown option %s\n%s", argv[i], USAGE);
            return 2;
        } else if (path_count < 2) {
            paths[path_count++] = argv[i];
        } else {
            std::fprintf(stderr, "quvpic: too many file names\n%s", USAGE);
            return 2;
        }
    }
    if (path_count < 2) {
        std::fprintf(stderr, "quvpic: an input and an output file are needed\n%s", USAGE);
        return 2;
    }

    std::string error;
    rgb_image input;
    if (!read_png(paths[0], &input, &error)) {
        std::fprintf(stderr, "quvpic: cannot read %s: %s\n", paths[0], error.c_str());
        return 1;
    }
    bytes png;
    if (!encode_png(resize_to_picture(input), &png, &error)) {
        std::fprintf(stderr, "quvpic: cannot encode the picture: %s\n", error.c_str());
        return 1;
    }
    if (scramble) png = scramble_png(png);
    if (write_whole_file(paths[1], png.data(), png.size()) != 0) {
        std::fprintf(stderr, "quvpic: cannot write %s: %s\n", paths[1], std::strerror(errno));
        return 1;
    }
    return 0;
}
