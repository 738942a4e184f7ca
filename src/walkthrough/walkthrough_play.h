// SPDX-License-Identifier: GPL-2.0-or-later
// Playing one walkthrough test in a child process, and what came of it.
#pragma once

#include <string>
#include <vector>

#include "walkthrough.h"

// What game_wait::typed holds when no step's line was typed at a wait.
constexpr long TYPED_RUNNER_ANSWER = -1;  // the runner's own answer (no to the restore question)
constexpr long TYPED_THE_END = -2;        // none: the run ended there

// One time the game waited for keys.
struct game_wait {
    long offset = 0;        // how much of the output had been written
    int location = 0;       // the player's location
    bool game_over = false; // the game had ended (the play-again question, or after it)
    long typed = 0;         // the step whose line was typed, or TYPED_RUNNER_ANSWER, TYPED_THE_END
    std::string regions;    // the status and description regions as they stood
};

struct played_test {
    std::string shown;             // what the player read, with the typed lines echoed
    std::string errors;            // the game's standard error
    std::vector<game_wait> waits;  // in order; the last one is the end of the run
    int status = -1;               // the exit status, or -1 when a signal ended it
    int signal = 0;
};

// Plays `test` from a fresh game with the random numbers seeded with `seed`;
// a game that has not finished within `time_limit` seconds is stopped. 0, or
// -1 with failure_reason() saying why it could not be played at all.
int play_test(const walkthrough_test& test, uint32_t seed, int time_limit, played_test* out);
