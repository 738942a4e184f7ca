// SPDX-License-Identifier: GPL-2.0-or-later
// The cost of a jump back to a while line, with the guard that stops a loop
// which can no longer end, beside the cost of the same lines scanned straight
// through; in a small game and in a large one (the guard's check must not grow
// with the game). And how long the guard takes to stop a loop that counts a
// variable round all its 65,536 values for ever, and what a short loop costs
// in a large game.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/engine.h"

namespace {

constexpr int ROUNDS = 30000;
constexpr int COUNTER = 1;  // variable slot 1

statement_record line(char kind, char code, int a1, int a2) {
    statement_record r;
    r.line_kind = kind;
    r.opcodes[0] = int8_t(code);
    r.arg1[0] = int16_t(a1);
    r.arg2[0] = int16_t(a2);
    return r;
}

// A game of the given size in which nothing happens but the rules below.
void make_game(int objects, int locations) {
    if (!db.pool && !pool_allocate()) std::abort();
    reset_database();
    grow_table(db.objects, objects);
    grow_table(db.locations, locations);
    db.variables.resize(3);
    db.player_location = 1;
    reset_run_state();
}

int game_size(const benchmark::State& state) { return int(state.range(0)); }

// while lt counter ROUNDS / do add counter 1: ROUNDS jumps back.
void BM_loop_jump(benchmark::State& state) {
    make_game(game_size(state), game_size(state));
    db.events = {line('w', '<', COUNTER, ROUNDS), line('o', '+', COUNTER, 1)};
    for (auto _ : state) {
        db.variables[COUNTER].value = 0;
        run_events(0);
    }
    if (db.variables[COUNTER].value != ROUNDS) state.SkipWithError("the loop did not finish");
    state.counters["per_jump"] =
        benchmark::Counter(ROUNDS, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_loop_jump)->Arg(10)->Arg(2000)->Unit(benchmark::kMillisecond);

// The same two lines, ROUNDS times over, without a loop.
void BM_straight_lines(benchmark::State& state) {
    make_game(game_size(state), game_size(state));
    db.events.clear();
    for (int i = 0; i < ROUNDS; ++i) {
        db.events.push_back(line('c', '<', COUNTER, ROUNDS));
        db.events.push_back(line('o', '+', COUNTER, 1));
    }
    for (auto _ : state) {
        db.variables[COUNTER].value = 0;
        run_events(0);
    }
    state.counters["per_round"] =
        benchmark::Counter(ROUNDS, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_straight_lines)->Arg(10)->Arg(2000)->Unit(benchmark::kMillisecond);

// A loop of three rounds: the guard's start in a pass (the fingerprint built
// afresh, the state saved at the first jumps) grows with the game.
void BM_short_loop(benchmark::State& state) {
    make_game(game_size(state), game_size(state));
    db.events = {line('w', '<', COUNTER, 3), line('o', '+', COUNTER, 1)};
    for (auto _ : state) {
        db.variables[COUNTER].value = 0;
        run_events(0);
    }
}
BENCHMARK(BM_short_loop)->Arg(10)->Arg(2000)->Unit(benchmark::kMicrosecond);

// while always / do add counter 1: the counter wraps every 65,536 rounds.
void BM_endless_loop_stopped(benchmark::State& state) {
    make_game(game_size(state), game_size(state));
    db.events = {line('w', ' ', 0, 0), line('o', '+', COUNTER, 1)};
    for (auto _ : state) {
        db.variables[COUNTER].value = 0;
        run_events(0);
    }
}
BENCHMARK(BM_endless_loop_stopped)->Arg(10)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
