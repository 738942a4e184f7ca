// SPDX-License-Identifier: GPL-2.0-or-later
// What an author waits for when building a large game: reading a source of
// 2,000 locations, 2,000 objects and 5,000 rule lines spread over five
// include files, and writing and reading the compiled game file made of it.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "large_source.h"

namespace {

// Generates a source once per process and times its passage through the one global database: text
// into the database, database out to a compiled file, and that file back in. Each benchmark first
// makes the state it needs, so it can run alone or in a different order. That preparation stays
// outside the timed loops, and the generated folder, named by process id, goes at exit with the
// compiled file in it.
const generated_source& source() {
    static const generated_source made = [] {
        generated_source s =
            write_large_source("/tmp/quv_compile_bench_" + std::to_string(getpid()), LARGE_GAME);
        remove_at_exit(s.folder);
        return s;
    }();
    return made;
}

// Reads the generated source into a fresh database: its result (0 clean).
int read_generated() { return read_fresh_source(source().main_file, "game.adv"); }

// Locations are numbered from 0 and objects from 1, so the 2,000 of each in LARGE_GAME give
// highest numbers of 1999 and 2000. The pool cursor must also stop short of the pool's last byte.
bool database_complete() {
    return highest_location() == LARGE_GAME.locations - 1 && highest_object() == LARGE_GAME.objects &&
           event_count() > 0 && action_count() > 0 && db.pool_cursor < POOL_SIZE - 1;
}

void BM_read_source(benchmark::State& state) {
    const generated_source& s = source();
    int result = 0;
    {
        // Redirected once around the whole loop, so switching the output is not timed. The scope
        // ends before results are reported, which puts standard output back.
        quiet_stdout quiet;
        for (auto _ : state) {
            result = read_generated();
            benchmark::DoNotOptimize(result);
        }
    }
    if (result != 0 || !database_complete()) {
        state.SkipWithError("the generated source did not read cleanly");
        return;
    }
    state.SetItemsProcessed(state.iterations() * s.lines);
    state.SetBytesProcessed(state.iterations() * s.bytes);
    state.counters["lines"] = double(s.lines);
    // Each read starts from an emptied database, so these counts describe one game however many
    // iterations ran.
    state.counters["records"] = double(event_count() + action_count());
    state.counters["pool_bytes"] = double(db.pool_cursor);
}
BENCHMARK(BM_read_source)->Unit(benchmark::kMillisecond);

std::string compiled_path() { return source().folder + "/game.quv"; }

bool compiled_game_ready() {
    quiet_stdout quiet;
    // The read must come first, since it fills the database that the second check inspects.
    return read_generated() == 0 && database_complete();
}

void BM_write_compiled_game(benchmark::State& state) {
    if (!compiled_game_ready()) {
        state.SkipWithError("the generated source did not read cleanly");
        return;
    }
    const std::string path = compiled_path();
    for (auto _ : state) {
        int result = write_compiled_game(path.c_str());
        if (result != 0) {
            state.SkipWithError("write_compiled_game failed");
            // SkipWithError does not end a range-based loop by itself, so the break is needed.
            break;
        }
    }
    struct stat info {};
    if (stat(path.c_str(), &info) == 0) state.counters["file_bytes"] = double(info.st_size);
}
BENCHMARK(BM_write_compiled_game)->Unit(benchmark::kMillisecond);

void BM_read_compiled_game(benchmark::State& state) {
    const std::string path = compiled_path();
    // Writes its own file rather than relying on the write benchmark, which a filter may have left
    // out.
    if (!compiled_game_ready() || write_compiled_game(path.c_str()) != 0) {
        state.SkipWithError("cannot make the compiled game file");
        return;
    }
    for (auto _ : state) {
        int result = read_compiled_game(path.c_str());
        if (result != 0) {
            state.SkipWithError("read_compiled_game refused the file");
            break;
        }
    }
    if (!database_complete()) state.SkipWithError("the compiled game read back incomplete");
}
BENCHMARK(BM_read_compiled_game)->Unit(benchmark::kMillisecond);

// The game at the table and pool limits, read and then written as the
// compile mode does (zlib's deflate of the dump included here).
const generated_source& source_at_limits() {
    // The folder prefix differs from the smaller game's, so both sources can exist under the same
    // process id.
    static const generated_source made = [] {
        generated_source s =
            write_large_source("/tmp/quv_limits_bench_" + std::to_string(getpid()), GAME_AT_LIMITS);
        remove_at_exit(s.folder);
        return s;
    }();
    return made;
}

void BM_compile_at_limits(benchmark::State& state) {
    const generated_source& s = source_at_limits();
    const std::string path = s.folder + "/game.quv";
    for (auto _ : state) {
        int result = 0;
        {
            // Here the redirection sits inside the timed loop, and ends before the write.
            quiet_stdout quiet;
            result = read_fresh_source(s.main_file, "game.adv");
        }
        if (result != 0 || write_compiled_game(path.c_str()) != 0) {
            state.SkipWithError("the game at the limits did not compile cleanly");
            break;
        }
    }
    // The rate counts bytes of source text, not of the compiled file.
    state.SetBytesProcessed(state.iterations() * s.bytes);
    state.counters["source_bytes"] = double(s.bytes);
    state.counters["pool_bytes"] = double(db.pool_cursor);
}
BENCHMARK(BM_compile_at_limits)->Unit(benchmark::kMillisecond);

}  // namespace
