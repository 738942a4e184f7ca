// SPDX-License-Identifier: GPL-2.0-or-later
// The random numbers behind the `random` condition. One small generator of
// our own with a fixed formula, so that a seed (--seed=N) plays the same game
// on every machine and with every C library. Its state is part of the run
// state (run_state.cpp), which advances it with these two steps.
#include "engine.h"

// The state wraps as an unsigned 32-bit number on purpose.
uint32_t random_advance(uint32_t state) { return state * 1103515245u + 12345u; }

int random_value(uint32_t state) { return int((state / 65536u) % 32768u); }
