// SPDX-License-Identifier: GPL-2.0-or-later
// What an author waits for when reading a large game back: its source written
// back from the loaded game (quv --decompile), every rule line named and
// compiled back to check it, beside the compile of the same source. The game
// has 32,000 nouns and 16,000 rule lines that name nouns from all over them.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "large_source.h"
#include "decompiler/decompiler.h"

namespace {

const generated_source& source_of_many_nouns() {
    static const generated_source made = [] {
        generated_source s =
            write_large_source("/tmp/quv_decompile_bench_" + std::to_string(getpid()), GAME_OF_MANY_NOUNS);
        remove_at_exit(s.folder);
        return s;
    }();
    return made;
}

int read_many_nouns() {
    quiet_stdout quiet;
    return read_fresh_source(source_of_many_nouns().main_file, "game.adv");
}

void BM_compile_many_nouns(benchmark::State& state) {
    for (auto _ : state) {
        if (read_many_nouns() != 0) {
            state.SkipWithError("the game of many nouns did not compile cleanly");
            break;
        }
    }
    state.counters["nouns"] = double(db.nouns.size());
    state.counters["records"] = double(event_count() + action_count());
}
BENCHMARK(BM_compile_many_nouns)->Unit(benchmark::kMillisecond);

void BM_decompile_many_nouns(benchmark::State& state) {
    if (read_many_nouns() != 0) {
        state.SkipWithError("the game of many nouns did not compile cleanly");
        return;
    }
    FILE* out = std::fopen("/dev/null", "w");
    if (!out) {
        state.SkipWithError("cannot open /dev/null");
        return;
    }
    int inexact = 0;
    for (auto _ : state) inexact = write_source(out, "game.quv");
    std::fclose(out);
    if (inexact != 0) state.SkipWithError("some rule lines were not written back exactly");
    state.counters["records"] = double(event_count() + action_count());
}
BENCHMARK(BM_decompile_many_nouns)->Unit(benchmark::kMillisecond);

}  // namespace
