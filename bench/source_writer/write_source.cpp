// Writes the generated game at the limits into a folder, for measuring the
// real program on it (scripts/bench.sh): quv_bench_source FOLDER. Prints the
// main file, then the bytes and lines of all its files.
#include <cstdio>

#include "../large_source.h"

int main(int argc, char** argv) {
    // An option is no folder (a "--help" once left a folder of that name).
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: quv_bench_source FOLDER\n");
        return 2;
    }
    generated_source s = write_large_source(argv[1], GAME_AT_LIMITS);
    std::printf("%s %ld %ld\n", s.main_file.c_str(), s.bytes, s.lines);
    return 0;
}
