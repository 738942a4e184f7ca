// SPDX-License-Identifier: GPL-2.0-or-later
// The guard against a while loop that can no longer end. The interpreter is
// deterministic: a jump back in a state met at an earlier jump back of the same
// pass repeats the rounds between them for ever. Brent's method finds such a
// cycle keeping one saved state whatever the number of jumps; comparing
// fingerprints first keeps every check at a constant cost, and a match is
// confirmed value by value, so a loop that ends is never stopped.
#include <cstring>

#include "engine.h"

namespace {

void save_point(loop_guard* guard, const int16_t (&pass_key)[PASS_KEY_SIZE]) {
    guard->saved_fingerprint = state_fingerprint();
    guard->saved_random = random_state();
    guard->saved_input = input_taken();
    std::memcpy(guard->saved_key, pass_key, sizeof guard->saved_key);
    take_run_state(&guard->saved_state);
    guard->since_saved = 0;
}

bool same_as_saved(const loop_guard& guard, const int16_t (&pass_key)[PASS_KEY_SIZE]) {
    return guard.saved_fingerprint == state_fingerprint() && guard.saved_random == random_state() &&
           guard.saved_input == input_taken() &&
           std::memcmp(guard.saved_key, pass_key, sizeof guard.saved_key) == 0 &&
           run_state_matches(guard.saved_state);
}

}  // namespace

// The guard starts at the GUARD_FIRST_JUMP-th jump of a pass, so that the
// many short loops never pay for it: building the fingerprint afresh (values
// may have changed since the last pass without notes) and saving the state
// cost time in proportion to the game's size. A loop that repeats goes on
// repeating, so starting late finds it all the same. Every later jump is
// compared with the saved point; after `power` jumps the saved point moves to
// the current one and `power` doubles, so a cycle of any length is met within
// a few times its length after the guard starts.
bool loop_repeats(loop_guard* guard, const int16_t (&pass_key)[PASS_KEY_SIZE]) {
    ++guard->jumps;
    if (guard->jumps < GUARD_FIRST_JUMP) return false;
    if (guard->jumps == GUARD_FIRST_JUMP) {
        recompute_fingerprint();
        save_point(guard, pass_key);
        return false;
    }
    if (same_as_saved(*guard, pass_key)) return true;
    if (++guard->since_saved == guard->power) {
        save_point(guard, pass_key);
        guard->power *= 2;
    }
    return false;
}
