// SPDX-License-Identifier: GPL-2.0-or-later
// Feeds arbitrary bytes to the compiled game file reader: whatever a file
// holds, the reader either loads a game it has checked or refuses it.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "database/database.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = [] {
        const char* folder = std::getenv("TMPDIR");
        return std::string(folder ? folder : "/tmp") + "/quv_compiled_game_fuzz_" +
               std::to_string(getpid()) + ".quv";
    }();
    if (!db.pool && !pool_allocate()) return 0;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    reset_database();
    if (read_compiled_game(path.c_str()) == 0) {
        // A loaded game must hold only texts that end inside the pool.
        for (const location_record& l : db.locations)
            if (const char* name = pool_text(l.name)) (void)std::string(name);
        for (int k = 1; k <= DIRECTION_COUNT; ++k)
            if (const char* name = direction_name(k)) (void)std::string(name);
        (void)std::string(db.Prompt);
        (void)std::string(db.Title);
        (void)std::string(db.StatusLine);
        (void)std::string(db.ImagePath);
        write_compiled_game(path.c_str());
    }
    std::remove(path.c_str());
    return 0;
}
