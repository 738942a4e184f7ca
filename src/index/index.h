// SPDX-License-Identifier: GPL-2.0-or-later
// The game index (quv --index=DIR): a page about the loaded game for its
// author, with the problems the checker found, a map and the pictures.
#pragma once

#include <string>
#include <vector>

#include "../checker/checker.h"

// Writes the index of the loaded game into `folder` (made when missing):
// index.html with the problems --check found, the map drawn by Graphviz's
// dot, and the pictures the game names under pictures/. *map_note is "" or
// says why the page has no map. 0, or -1 with failure_reason() saying what
// could not be written. With `places` (a game read from source), every
// entry and rule links to the file and line that define it.
int write_index(const char* folder, const char* origin, const std::vector<check_problem>& problems,
                std::string* map_note, const source_places* places = nullptr);
