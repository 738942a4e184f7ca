// SPDX-License-Identifier: GPL-2.0-or-later
// Feeds arbitrary bytes to the key script reader as a key script: whatever
// the file holds (unclosed or unknown {NAME}s, huge codes, NUL bytes), the
// reader takes it whole or refuses it with a reason, and every key it gives
// is a 16-bit key code.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/internal.h"
#include "platform/platform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = [] {
        const char* folder = std::getenv("TMPDIR");
        return std::string(folder ? folder : "/tmp") + "/quv_key_script_fuzz_" + std::to_string(getpid()) + ".keys";
    }();
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return 0;
    std::fwrite(data, 1, size, out);
    std::fclose(out);

    if (platform_set_key_script(path.c_str()) == 0) {
        size_t keys = 0;
        int code = 0;
        while (key_script_next(&code)) {
            if (code < 0 || code > 0xFFFF || ++keys > size) std::abort();
        }
    } else if (failure_reason()[0] == 0) {
        std::abort();  // a refusal always says why
    }
    std::remove(path.c_str());
    return 0;
}
