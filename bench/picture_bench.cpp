// SPDX-License-Identifier: GPL-2.0-or-later
// Decoding one 384x256 true-colour location picture: the player's reader
// (file to screen, through the off-screen surface) against libpng's decoder
// (file to a memory buffer) on the same file.
#include <benchmark/benchmark.h>
#include <png.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "screen/screen.h"

namespace {

// A photograph-like picture: smooth gradients with a little noise, written
// by libpng with its default compression.
const std::string& picture_file() {
    static const std::string path = [] {
        std::string p = "/tmp/quv_picture_bench_" + std::to_string(getpid()) + ".png";
        std::vector<unsigned char> rgb;
        // The fixed seed gives the same pixels on every run, so timings stay comparable.
        uint32_t seed = 12345;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 384; ++x) {
                seed = seed * 1103515245 + 12345;
                // The shift binds before the mask, so this takes bits 16 to 19, a value of 0 to
                // 15, and yields noise from -8 to 7. The lowest bits of such a generator repeat
                // after very few steps.
                int noise = int(seed >> 16 & 15) - 8;
                // No clamping is needed: red peaks at 383 * 200 / 384 + 30 + 7 = 236, and the
                // smallest value is red's 30 - 8 = 22.
                int r = x * 200 / 384 + 30 + noise, g = y * 180 / 256 + 40 + noise,
                    b = (x + y) * 120 / 640 + 60 + noise;
                rgb.insert(rgb.end(), {(unsigned char)r, (unsigned char)g, (unsigned char)b});
            }
        png_image image;
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        image.width = 384;
        image.height = 256;
        image.format = PNG_FORMAT_RGB;
        png_image_write_to_file(&image, p.c_str(), 0, rgb.data(), 0, nullptr);
        // The exit handler captures nothing and runs after the static path string is destroyed,
        // because that string finishes construction after the handler is registered. A static char
        // array has no destructor, so the name is still readable then.
        static char to_remove[128];
        std::snprintf(to_remove, sizeof to_remove, "%s", p.c_str());
        std::atexit([] { std::remove(to_remove); });
        return p;
    }();
    return path;
}

void BM_load_picture(benchmark::State& state) {
    const std::string& path = picture_file();
    picture_display = 1;
    for (auto _ : state) {
        int result = load_picture(path.c_str(), 0, 0);
        if (result != 0) state.SkipWithError("load_picture failed");
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_load_picture)->Unit(benchmark::kMicrosecond);

void BM_libpng_decode(benchmark::State& state) {
    const std::string& path = picture_file();
    // Three bytes for each pixel, 294,912 in all, allocated once so that the loop times decoding
    // alone.
    std::vector<unsigned char> buffer(384 * 256 * 3);
    for (auto _ : state) {
        png_image image;
        // libpng needs a zeroed structure with its version set for each read, so it is prepared
        // afresh every iteration.
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&image, path.c_str())) {
            state.SkipWithError("libpng cannot read the file");
            break;
        }
        // Set after the header is read, because that step fills in the file's own format; this one
        // chooses the output layout.
        image.format = PNG_FORMAT_RGB;
        // A row stride of 0 means tightly packed rows, 1,152 bytes each, which is what the
        // buffer's size assumes.
        png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr);
        benchmark::DoNotOptimize(buffer.data());
    }
}
BENCHMARK(BM_libpng_decode)->Unit(benchmark::kMicrosecond);

}  // namespace
