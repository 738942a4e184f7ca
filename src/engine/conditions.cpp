// SPDX-License-Identifier: GPL-2.0-or-later
// The condition opcodes of the rule language and the evaluation of one
// condition line. Each opcode is one small test reached through a table
// indexed by its code; codes without a test hold.
#include <cstdlib>

#include "engine.h"

namespace {

// What one slot's test sees: the command, the pass mode, the slot's two
// arguments with the position of object a1, and the marks of the line.
struct condition_context {
    int verb = 0;
    int noun1 = 0;
    int noun2 = 0;
    int noun3 = 0;
    int mode = 0;
    int a1 = 0;
    int a2 = 0;
    int position = 0;        // of object a1; 0 when a1 is not an object
    bool verb_mark = false;  // a verb test of this line held
    bool noun_mark = false;  // a noun test of this line held
};

using condition_test = bool (*)(condition_context&);

bool test_begin(condition_context& c) { return c.mode == MODE_BEGIN; }

// The mark records the raw match, so a negated verb test that fails still
// counts as "the rule knew this verb".
bool test_verb(condition_context& c) {
    bool holds = c.a1 == c.verb;
    if (holds) c.verb_mark = true;
    return holds;
}

bool test_noun(condition_context& c) {
    bool holds = c.a1 == c.noun1;
    if (holds) c.noun_mark = true;
    return holds;
}

bool test_noun2(condition_context& c) { return c.a1 == c.noun2; }
bool test_noun3(condition_context& c) { return c.a1 == c.noun3; }

bool test_anynoun(condition_context& c) {
    return c.a1 == c.noun1 || c.a1 == c.noun2 || c.a1 == c.noun3;
}

// Only a direction verb moves; a1 asks for any direction (0), an open exit (1)
// or a closed one (2).
bool test_move(condition_context& c) {
    if (c.verb < 1 || c.verb > DIRECTION_COUNT) return false;
    int16_t exit = effective_exit(db.player_location, c.verb);
    if (c.a1 == 0) return true;
    if (c.a1 == 1) return exit != 0;
    if (c.a1 == 2) return exit == 0;
    return false;
}

bool test_at(condition_context& c) { return db.player_location == c.a1; }
bool test_exist(condition_context& c) { return c.position != 0; }
bool test_isin(condition_context& c) { return c.position == c.a2; }
bool test_carried(condition_context& c) { return c.position == LOC_CARRIED; }
bool test_worn(condition_context& c) { return c.position == LOC_WORN; }
bool test_owned(condition_context& c) { return is_owned(c.position); }
bool test_here(condition_context& c) { return c.position == db.player_location; }

bool test_present(condition_context& c) {
    return c.position == db.player_location || is_owned(c.position);
}

// is_dark treats a number outside the locations table as lit.
bool test_dark(condition_context& c) {
    return is_dark(c.a1 == 0 ? db.player_location : c.a1) == 1;
}

bool test_eq(condition_context& c) { return rule_variable_value(c.a1) == c.a2; }
bool test_gt(condition_context& c) { return rule_variable_value(c.a1) > c.a2; }
bool test_lt(condition_context& c) { return rule_variable_value(c.a1) < c.a2; }
bool test_free(condition_context&) { return db.carried_count < db.MaxItems; }

// A fresh number at every evaluation. A second argument of 0 compares the raw
// number 0..32767 with a1 (as if the range were 32768) instead of dividing by
// zero.
bool test_random(condition_context& c) {
    int range = std::abs(c.a2);
    int number = random_next();
    if (range != 0) number %= range;
    return number < c.a1;
}

bool test_continued(condition_context& c) { return c.mode == MODE_CONTINUED; }

struct condition_table {
    condition_test test[OPCODE_CODES] = {};
};

constexpr condition_table make_condition_table() {
    condition_table t;
    t.test[COND_BEGIN] = test_begin;
    t.test[COND_VERB] = test_verb;
    t.test[COND_NOUN] = test_noun;
    t.test[COND_NOUN2] = test_noun2;
    t.test[COND_NOUN3] = test_noun3;
    t.test[COND_ANYNOUN] = test_anynoun;
    t.test[COND_MOVE] = test_move;
    t.test[COND_AT] = test_at;
    t.test[COND_EXIST] = test_exist;
    t.test[COND_ISIN] = test_isin;
    t.test[COND_CARRIED] = test_carried;
    t.test[COND_WORN] = test_worn;
    t.test[COND_OWNED] = test_owned;
    t.test[COND_HERE] = test_here;
    t.test[COND_PRESENT] = test_present;
    t.test[COND_DARK] = test_dark;
    t.test[COND_EQ] = test_eq;
    t.test[COND_GT] = test_gt;
    t.test[COND_LT] = test_lt;
    t.test[COND_FREE] = test_free;
    t.test[COND_RANDOM] = test_random;
    t.test[COND_CONTINUED] = test_continued;
    return t;
}

constexpr condition_table conditions = make_condition_table();

// A blank slot and a code without a test hold.
bool run_condition(int code, condition_context& c) {
    if (code < 0 || code >= OPCODE_CODES || !conditions.test[code]) return true;
    return conditions.test[code](c);
}

}  // namespace

bool condition_has_test(int code) {
    return code >= 0 && code < OPCODE_CODES && conditions.test[code] != nullptr;
}

// Evaluates every slot, always: a random test draws even after an earlier
// slot failed. A negative code byte is the negated test of its absolute value.
// The unused slots after the line's last one hold, so they need no visit.
int test_condition_line(const rule_view& record, int verb, int noun1, int noun2, int noun3,
                        int mode) {
    condition_context c;
    c.verb = verb;
    c.noun1 = noun1;
    c.noun2 = noun2;
    c.noun3 = noun3;
    c.mode = mode;
    bool result = true;
    for (int slot = 0; slot < record.count; ++slot) {
        int code = record.opcodes.values[slot];
        bool negated = code < 0;
        if (negated) code = -code;
        c.a1 = record.arg1.values[slot];
        c.a2 = record.arg2.values[slot];
        c.position = rule_object_position(c.a1);
        bool holds = run_condition(code, c);
        if (negated) holds = !holds;
        result = result && holds;
    }
    if (!result && c.verb_mark && c.noun_mark) return -1;
    return result ? 1 : 0;
}
