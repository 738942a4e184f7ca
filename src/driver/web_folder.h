// SPDX-License-Identifier: GPL-2.0-or-later
// The web build's folder, which --export-web and --export-studio copy from:
// beside the program in the build folder (scripts/web.sh writes it there),
// else where an installation put it.
#pragma once

#include <filesystem>
#include <span>
#include <string>

// The first of the two places that holds every one of `needed` (names
// relative to it); empty, with *looked_in naming both, when neither does.
std::filesystem::path find_web_folder(std::span<const char* const> needed, std::string* looked_in);

// Copies `from` to `to` whole (through write_whole_file, so a reader never
// meets half a file). 0, or -1 with the reason recorded.
int copy_whole(const std::filesystem::path& from, const std::filesystem::path& to);
