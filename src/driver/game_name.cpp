// SPDX-License-Identifier: GPL-2.0-or-later
// The game's name: taken from the command line or from the program's own
// path, cut at its extension, and kept in game_name, from which the game's
// file names are made.
#include <cstring>

#include "driver.h"
#include "engine/engine.h"

char game_name[256] = {};

const char* program_name(const char* path) {
    if (!path) return "";
    if (size_t start = file_name_start(path)) return path + start;
    if (const char* backslash = std::strrchr(path, '\\')) return backslash + 1;
    return path;
}

size_t game_name_length(const char* name) {
    size_t start = file_name_start(name);
    return start + std::strcspn(name + start, ".");
}

bool take_game_name(const char* name, size_t length) {
    if (length >= sizeof game_name) return false;
    std::memcpy(game_name, name, length);
    game_name[length] = 0;
    set_saved_game_name(game_name);
    return true;
}
