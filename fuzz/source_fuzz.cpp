// SPDX-License-Identifier: GPL-2.0-or-later
// Feeds arbitrary bytes to the source reader as a source file: whatever the
// file holds (NUL bytes, bytes above 127, endless lines, includes of anything)
// the reader reports diagnostics and returns one of its three results.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "compiler/compiler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = [] {
        const char* folder = std::getenv("TMPDIR");
        return std::string(folder ? folder : "/tmp") + "/quv_source_fuzz_" + std::to_string(getpid()) + ".adv";
    }();
    static const bool quiet = std::freopen("/dev/null", "w", stdout) != nullptr;
    (void)quiet;
    if (!db.pool && !pool_allocate()) return 0;
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return 0;
    std::fwrite(data, 1, size, out);
    std::fclose(out);

    reset_database();
    std::memset(db.directions, 0, sizeof db.directions);
    FILE* file = std::fopen(path.c_str(), "r");
    if (file) {
        int result = read_source(file, path.c_str());
        std::fclose(file);
        if (result < -1 || result > 1) std::abort();
    }
    std::remove(path.c_str());
    return 0;
}
