// SPDX-License-Identifier: GPL-2.0-or-later
// Feeds arbitrary bytes to the picture reader as a picture file: whatever the
// file says about lengths, palettes and compressed data, the reader returns
// one of its results and never reads or writes outside its buffers.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "screen/screen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = [] {
        const char* folder = std::getenv("TMPDIR");
        return std::string(folder ? folder : "/tmp") + "/quv_picture_fuzz_" +
               std::to_string(getpid()) + ".png";
    }();
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return 0;
    std::fwrite(data, 1, size, out);
    std::fclose(out);

    picture_display = 1;
    int result = load_picture(path.c_str(), 0, 0);
    if (result != 0 && result != -1 && result != -2 && result != -3) std::abort();
    return 0;
}
