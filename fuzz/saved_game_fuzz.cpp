// SPDX-License-Identifier: GPL-2.0-or-later
// Feeds arbitrary bytes to the saved game reader: whatever a slot file holds,
// a restore either applies a file it has checked or leaves the game as it was.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "database/database.h"
#include "engine/engine.h"
#include "platform/platform.h"

// A small game: three locations, four objects, three variables.
static void load_small_game() {
    reset_database();
    grow_table(db.locations, 2);
    for (location_record& l : db.locations) l.name = pool_append("room", 0);
    grow_table(db.objects, 4);
    for (int i = 1; i <= 4; ++i) {
        db.objects[size_t(i)].name = pool_append("thing", 0);
        db.objects[size_t(i)].initial_location = int16_t(i % 3);
    }
    db.variables.resize(3);
    std::memcpy(db.variables[0].name, "^foobar^", 8);
    copy_word(db.variables[1].name, "score", 8);
    copy_word(db.variables[2].name, "turns", 8);
    db.player_location = 1;
}

// Slot files are named after the first 8 characters of the game name, so
// they can only be in the working folder. Each process restores in a folder
// of its own (parallel workers would otherwise restore each other's files)
// and steps back out at once, since libFuzzer names its files from where it
// started. The folder is removed at the end unless something was left in it.
struct own_folder {
    std::string path;
    int own = -1;
    int started = -1;
};

static own_folder make_own_folder() {
    own_folder folder;
    const char* tmp = std::getenv("TMPDIR");
    folder.path = std::string(tmp ? tmp : "/tmp") + "/quv_saved_game_fuzz_XXXXXX";
    if (!mkdtemp(folder.path.data())) std::abort();
    folder.own = open(folder.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    folder.started = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder.own < 0 || folder.started < 0) std::abort();
    static std::string removed = folder.path;
    std::atexit([] { rmdir(removed.c_str()); });
    return folder;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const own_folder folder = make_own_folder();
    if (!db.pool && !pool_allocate()) return 0;
    if (fchdir(folder.own) != 0) std::abort();
    set_saved_game_name("qsg");
    const char* slot_file = "qsg.sv1";
    FILE* file = std::fopen(slot_file, "wb");
    if (!file) std::abort();  // our own folder takes files
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    load_small_game();
    key_push('1');  // the slot question
    if (restore_game() == 0) {
        // Whatever was applied, the game must still describe itself safely.
        recount_carried();
        for (int i = 0; i <= highest_object(); ++i) (void)effective_location(i);
        for (int l = 0; l <= highest_location(); ++l)
            for (int d = 1; d <= DIRECTION_COUNT; ++d) (void)effective_exit(l, d);
    }
    std::remove(slot_file);
    if (fchdir(folder.started) != 0) std::abort();
    return 0;
}
