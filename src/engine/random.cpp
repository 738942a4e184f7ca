// The random numbers behind the `random` condition. One small generator of
// our own with a fixed formula, so that a seed (--seed=N) plays the same game
// on every machine and with every C library.
#include "engine.h"

static uint32_t generator = 1;

void random_seed(uint32_t seed) { generator = seed; }

uint32_t random_state() { return generator; }

// Advances the generator and returns its next value, 0..32767. The state wraps
// as an unsigned 32-bit number on purpose. The generator is part of the
// run-time state the loop guard watches.
int random_next() {
    uint32_t old = generator;
    generator = generator * 1103515245u + 12345u;
    note_state_change(FIELD_RANDOM, 0, int(old), int(generator));
    return int((generator / 65536u) % 32768u);
}
