// SPDX-License-Identifier: GPL-2.0-or-later
// Writes a generated game into a folder, for measuring the real program on
// it (scripts/bench.sh): quv_bench_source FOLDER [limits|nouns], the game at
// the limits unless told. Prints the main file, then the bytes and lines of
// all its files.
#include <cstdio>
#include <cstring>

#include "../large_source.h"

int main(int argc, char** argv) {
    bool nouns = argc == 3 && std::strcmp(argv[2], "nouns") == 0;
    bool known_shape = argc != 3 || nouns || std::strcmp(argv[2], "limits") == 0;
    // An option is no folder (a "--help" once left a folder of that name).
    if (argc < 2 || argc > 3 || argv[1][0] == '-' || !known_shape) {
        std::fprintf(stderr, "usage: quv_bench_source FOLDER [limits|nouns]\n");
        return 2;
    }
    generated_source s = write_large_source(argv[1], nouns ? GAME_OF_MANY_NOUNS : GAME_AT_LIMITS);
    std::printf("%s %ld %ld\n", s.main_file.c_str(), s.bytes, s.lines);
    return 0;
}
