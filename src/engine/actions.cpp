// SPDX-License-Identifier: GPL-2.0-or-later
// The action opcodes of the rule language, the performing of one action line,
// and the two mass updates behind subst and moveall. Each opcode is one small
// effect reached through a table indexed by its code.
#include "../screen/screen.h"
#include "engine.h"

namespace {

// What one slot's effect sees and leaves: its arguments, the positions of
// objects a1 and a2 taken before the effect, the at-location of the line and
// the line's action result.
struct action_context {
    int a1 = 0;
    int a2 = 0;
    int position1 = 0;
    int position2 = 0;
    int at_location = 0;
    int result = RESULT_DONE;
};

using action_effect = void (*)(action_context&);

void do_create(action_context& c) { rule_move_object(c.a1, c.at_location); }
void do_destroy(action_context& c) { rule_move_object(c.a1, 0); }
// Unlike the built-in verbs, the rules ignore flags and MaxItems.
void do_get(action_context& c) { rule_move_object(c.a1, LOC_CARRIED); }
void do_wear(action_context& c) { rule_move_object(c.a1, LOC_WORN); }
void do_put(action_context& c) { rule_move_object(c.a1, c.a2); }

// Both must be in the table; swapping with a number past it would throw the
// other object away. Object 0 reads as nowhere (rule_object_position).
void do_swap(action_context& c) {
    if (!rule_object_exists(c.a1) || !rule_object_exists(c.a2)) return;
    rule_move_object(c.a1, c.position2);
    rule_move_object(c.a2, c.position1);
}

void do_moveall(action_context& c) { moveall(c.a1, c.a2); }

// Any location of the table, named or not (a location without a name shows
// nothing); a number past the table would leave the player nowhere at all.
void do_go(action_context& c) { rule_go(c.a1); }

void do_at(action_context& c) { c.at_location = c.a1; }

void do_exit(action_context& c) { rule_set_exit(c.at_location, c.a1, c.a2); }

void do_subst(action_context& c) { subst(c.a1, c.a2); }

// With a nonzero second argument, location a1 gets the light value a1 (so it
// is lit); otherwise the at-location gets the value a1.
void do_light(action_context& c) {
    rule_set_light(c.a2 != 0 ? c.a1 : c.at_location, c.a1);
}

void do_message(action_context& c) { show_game_message(c.a1); }
void do_sysmsg(action_context& c) { show_sysmsg(c.a1); }
void do_show(action_context& c) { display_show(c.a1); }
void do_pause(action_context& c) { pause_wait(c.a1); }
void do_quit(action_context& c) { c.result = RESULT_QUIT; }
void do_set(action_context& c) { rule_set_variable(c.a1, c.a2); }
void do_add(action_context& c) { rule_set_variable(c.a1, rule_variable_value(c.a1) + c.a2); }
void do_sub(action_context& c) { rule_set_variable(c.a1, rule_variable_value(c.a1) - c.a2); }

// The question is asked even for a variable outside the table; the answer is
// then dropped. An answer is the player's, so a loop that asks is never taken
// for one that repeats.
void do_mchoiche(action_context& c) {
    rule_set_variable(c.a1, ask_number(nullptr, c.a2));
    note_input_taken();
}

void do_bchoiche(action_context& c) {
    rule_set_variable(c.a1, ask_yes_no(nullptr));
    note_input_taken();
}

void do_redesc(action_context&) { show_location_again(db.player_location); }
void do_cls(action_context&) { clear_conversation(); }
void do_halt(action_context& c) { c.result = RESULT_HALT; }
void do_continue(action_context& c) { c.result = RESULT_CONTINUE; }
void do_break(action_context& c) { c.result = RESULT_BREAK; }

// Negated codes are below 0 and have no effect.
struct action_table {
    action_effect effect[OPCODE_CODES] = {};
};

constexpr action_table make_action_table() {
    action_table t;
    t.effect[ACT_CREATE] = do_create;
    t.effect[ACT_DESTROY] = do_destroy;
    t.effect[ACT_GET] = do_get;
    t.effect[ACT_WEAR] = do_wear;
    t.effect[ACT_PUT] = do_put;
    t.effect[ACT_MOVEALL] = do_moveall;
    t.effect[ACT_SWAP] = do_swap;
    t.effect[ACT_GO] = do_go;
    t.effect[ACT_AT] = do_at;
    t.effect[ACT_EXIT] = do_exit;
    t.effect[ACT_SUBST] = do_subst;
    t.effect[ACT_LIGHT] = do_light;
    t.effect[ACT_MESSAGE] = do_message;
    t.effect[ACT_SYSMSG] = do_sysmsg;
    t.effect[ACT_SHOW] = do_show;
    t.effect[ACT_PAUSE] = do_pause;
    t.effect[ACT_QUIT] = do_quit;
    t.effect[ACT_SET] = do_set;
    t.effect[ACT_ADD] = do_add;
    t.effect[ACT_SUB] = do_sub;
    t.effect[ACT_MCHOICE] = do_mchoiche;
    t.effect[ACT_BCHOICE] = do_bchoiche;
    t.effect[ACT_REDESC] = do_redesc;
    t.effect[ACT_CLS] = do_cls;
    t.effect[ACT_HALT] = do_halt;
    t.effect[ACT_CONTINUE] = do_continue;
    t.effect[ACT_BREAK] = do_break;
    return t;
}

constexpr action_table actions = make_action_table();

}  // namespace

bool action_has_effect(int code) {
    return code >= 0 && code < OPCODE_CODES && actions.effect[code] != nullptr;
}

// Performs every slot in order, always: a halt or quit only sets the result,
// and the last result opcode of the line wins. After every slot but `at`, the
// at-location falls back to where the player is now, so a `go` earlier in the
// line moves later `create`s along. The unused slots after the line's last
// one do nothing.
int do_action_line(const rule_view& record) {
    action_context c;
    c.at_location = db.player_location;
    for (int slot = 0; slot < record.count; ++slot) {
        int code = record.opcodes.values[slot];
        c.a1 = record.arg1.values[slot];
        c.a2 = record.arg2.values[slot];
        c.position1 = rule_object_position(c.a1);
        c.position2 = rule_object_position(c.a2);
        if (code >= 0 && code < OPCODE_CODES && actions.effect[code]) actions.effect[code](c);
        if (code != ACT_AT) c.at_location = db.player_location;
    }
    return c.result;
}

// Visits every location 0..highest and its directions 1..10 in order.
void subst(int target, int replacement) {
    if (target == 0) target = db.player_location;
    for (int location = 0; location <= highest_location(); ++location)
        for (int direction = 1; direction <= DIRECTION_COUNT; ++direction)
            if (effective_exit(location, direction) == target)
                rule_set_exit(location, direction, replacement);
}

// Visits the objects 0..highest in order.
void moveall(int source, int destination) {
    if (source == 0) source = db.player_location;
    for (int object = 0; object <= highest_object(); ++object)
        if (effective_location(object) == source) rule_move_object(object, destination);
}
