// SPDX-License-Identifier: GPL-2.0-or-later
// The rule interpreter: one forward scan over the events or the actions table
// with a block depth, a skip flag and a loop start per depth. Nothing is built
// in advance and nothing carries over from one pass to the next.
#include "../screen/screen.h"
#include "engine.h"

namespace {

constexpr int MAX_DEPTH = MAX_BLOCK_DEPTH;  // blocks that can be open at once

// Everything one pass knows, fresh for every pass.
struct pass_state {
    const rule_table* table = nullptr;
    bool actions = false;  // the actions pass, with its opener kinds and flags
    int verb = 0;
    int noun1 = 0;
    int noun2 = 0;
    int noun3 = 0;
    int mode = 0;  // events: 1 begin pass, 0 turn pass

    int index = 0;
    int truth = 1;
    int depth = 0;
    bool skip[MAX_DEPTH + 1] = {};
    int loop_start[MAX_DEPTH + 1] = {-1, -1, -1, -1, -1, -1, -1, -1,
                                     -1, -1, -1, -1, -1, -1, -1, -1};
    char opener[MAX_DEPTH + 1] = {};
    bool keep_scanning = true;
    bool action_ran = false;
    bool verb_noun_matched = false;
    int continued = 0;  // the actions pass's mode for its conditions
    bool jumped = false;  // the record at the index is a while line jumped back to
    loop_guard guard;
};

// Goes back to the while line of the current depth, so that it is handled
// next.
void jump_back(pass_state& p) {
    p.index = p.loop_start[p.depth] - 1;
    p.jumped = true;
    if (p.actions) p.keep_scanning = true;
}

// Everything of the pass that decides what it does next, packed for the loop
// guard. Skip flags and opener kinds above the depth are set afresh before
// they are read again, so they do not count.
static_assert(7 + 3 * (MAX_DEPTH + 1) <= PASS_KEY_SIZE, "the packed pass fits its key");

void pack_pass(const pass_state& p, int16_t (&key)[PASS_KEY_SIZE]) {
    int16_t* at = key;
    *at++ = int16_t(p.index);
    *at++ = int16_t(p.truth);
    *at++ = int16_t(p.depth);
    *at++ = int16_t(p.continued);
    *at++ = int16_t(p.keep_scanning);
    *at++ = int16_t(p.action_ran);
    *at++ = int16_t(p.verb_noun_matched);
    for (int d = 0; d <= MAX_DEPTH; ++d) {
        *at++ = int16_t(d <= p.depth && p.skip[d]);
        *at++ = int16_t(d <= p.depth ? p.opener[d] : 0);
        *at++ = int16_t(p.loop_start[d]);
    }
    while (at < key + PASS_KEY_SIZE) *at++ = 0;
}

// A loop that is back at a state it was in before can no longer end: the pass
// stops as if halted.
bool stuck_in_a_loop(pass_state& p) {
    p.jumped = false;
    int16_t key[PASS_KEY_SIZE];
    pack_pass(p, key);
    return loop_repeats(&p.guard, key);
}

// An if or while line sets the truth value, an and line can only clear it, an
// or line can only set it. A while line remembers where its loop starts; an
// if line forgets it.
void handle_condition(pass_state& p, const rule_view& record) {
    if (p.skip[p.depth]) return;
    int t = p.actions ? test_condition_line(record, p.verb, p.noun1, p.noun2, p.noun3, p.continued)
                      : test_condition_line(record, 0, 0, 0, 0, p.mode);
    if (t == -1) p.verb_noun_matched = true;
    char kind = record.line_kind;
    if (t > 0 && kind != KIND_AND) p.truth = 1;
    if (t <= 0 && kind != KIND_OR) p.truth = 0;
    if (kind == KIND_WHILE) p.loop_start[p.depth] = p.index;
    if (kind == KIND_IF) p.loop_start[p.depth] = -1;
}

// Quit and halt stop either pass at once; a quit makes its result -1.
bool stops_the_pass(pass_state& p, int r) {
    if (r != RESULT_QUIT && r != RESULT_HALT) return false;
    if (r == RESULT_QUIT) p.truth = -1;
    p.keep_scanning = false;
    return true;
}

// The events pass: a break leaves the current block.
void events_action_result(pass_state& p, int r) {
    if (r == RESULT_BREAK && p.depth > 0) {
        p.skip[p.depth] = true;
        return;
    }
    if (p.loop_start[p.depth] >= 0) jump_back(p);
    p.truth = 1;
}

// The actions pass: a line done at depth 0 or in an sbegin block ends the
// command, a continue keeps it going and makes the continued condition true,
// and a while loop overrides the end that a done line asked for.
void actions_action_result(pass_state& p, int r) {
    if (r == RESULT_DONE && (p.depth == 0 || p.opener[p.depth] == KIND_SBEGIN)) p.keep_scanning = false;
    if (r == RESULT_CONTINUE) {
        p.continued = MODE_CONTINUED;
        p.keep_scanning = true;
    }
    if (r == RESULT_BREAK && p.depth > 0) p.skip[p.depth] = true;
    if (p.loop_start[p.depth] >= 0) jump_back(p);
    p.truth = 1;
}

// A false condition suppresses exactly the one action line after it.
void handle_action(pass_state& p, const rule_view& record) {
    if (p.truth == 0 || p.skip[p.depth]) {
        p.truth = 1;
        return;
    }
    if (p.actions) p.action_ran = true;
    int r = do_action_line(record);
    if (stops_the_pass(p, r)) return;
    if (p.actions)
        actions_action_result(p, r);
    else
        events_action_result(p, r);
}

// An opener past the deepest level is ignored, so its closer closes the
// enclosing block. The truth value is left for the block's first line.
void handle_opener(pass_state& p, const rule_view& record) {
    if (p.depth == MAX_DEPTH) return;
    ++p.depth;
    p.skip[p.depth] = p.truth == 0 || p.skip[p.depth - 1];
    p.opener[p.depth] = record.line_kind;
}

// In the actions pass, closing an entered depth-1 block ends the command when
// it was an fbegin block or any action line has run, unless a continue came
// since the last closer. Every closer of the actions pass, a stray one at
// depth 0 included, forgets a continue; otherwise a closer at depth 0 is
// ignored.
void handle_closer(pass_state& p) {
    bool was_skipped = p.skip[p.depth];
    if (p.actions) {
        if (p.depth == 1 && p.continued == 0 && !was_skipped &&
            (p.opener[1] == KIND_FBEGIN || p.action_ran))
            p.keep_scanning = false;
        p.continued = 0;
    }
    if (p.depth == 0) return;
    --p.depth;
    p.truth = 1;
    if (!was_skipped && p.loop_start[p.depth] >= 0) jump_back(p);
}

// Runs the scan to its end or until a rule stops it. Records of an unknown
// kind are passed over. Without loops each record is handled at most once, so
// only a jump back can make a pass endless, and each is checked.
void scan(pass_state& p) {
    const rule_table& table = *p.table;
    for (p.index = 0; p.index < int(table.size()) && p.keep_scanning; ++p.index) {
        if (p.jumped && stuck_in_a_loop(p)) {
            p.keep_scanning = false;
            break;
        }
        const rule_view record = table[size_t(p.index)];
        switch (record.line_kind) {
            case KIND_IF:
            case KIND_WHILE:
            case KIND_OR:
            case KIND_AND:
                handle_condition(p, record);
                break;
            case KIND_ACTION:
                handle_action(p, record);
                break;
            case KIND_BEGIN:
            case KIND_FBEGIN:
            case KIND_SBEGIN:
                handle_opener(p, record);
                break;
            case KIND_END:
                handle_closer(p);
                break;
            default:
                break;
        }
    }
}

}  // namespace

int run_events(int mode) {
    pass_state p;
    p.table = &db.events;
    p.mode = mode;
    scan(p);
    return p.truth;
}

// Shows system message 1 (not understood) or 8 (a rule knew the verb and noun
// but its other conditions failed) when the command came to nothing.
int run_actions(int verb, int noun1, int noun2, int noun3) {
    if (verb == 0 && noun1 == 0) {
        show_sysmsg(SYSMSG_NOT_UNDERSTOOD);
        return 0;
    }
    pass_state p;
    p.table = &db.actions;
    p.actions = true;
    p.verb = verb;
    p.noun1 = noun1;
    p.noun2 = noun2;
    p.noun3 = noun3;
    scan(p);
    if (p.keep_scanning)
        p.truth = run_builtin_verb(verb, noun1);
    else if (p.truth > 0)
        p.truth = 0;
    if (p.truth == 0 && !p.action_ran) show_sysmsg(p.verb_noun_matched ? SYSMSG_NOT_QUITE : SYSMSG_NOT_UNDERSTOOD);
    return p.truth;
}
