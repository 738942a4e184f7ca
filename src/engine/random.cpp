// The random numbers behind the `random` condition. One small generator of
// our own with a fixed formula, so that a seed (--seed=N) plays the same game
// on every machine and with every C library.
#include "engine.h"

static uint32_t random_state = 1;

void random_seed(uint32_t seed) { random_state = seed; }

// Advances the generator and returns its next value, 0..32767. The state wraps
// as an unsigned 32-bit number on purpose.
int random_next() {
    random_state = random_state * 1103515245u + 12345u;
    return int((random_state / 65536u) % 32768u);
}
