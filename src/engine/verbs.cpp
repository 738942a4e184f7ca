// SPDX-License-Identifier: GPL-2.0-or-later
// The built-in verbs: what a command means when no rule of the game ended it.
// Each verb is one small procedure; run_builtin_verb only picks the one whose
// number and noun arrangement fit.
#include "../screen/screen.h"
#include "engine.h"

namespace {

// What find_candidate answers when no object can be acted on.
constexpr int NONE_IN_PLACE = -1;  // objects with the noun exist, none where needed
constexpr int NO_SUCH_NOUN = -2;   // no object has the noun

// Where an object verb needs its object to be.
bool in_place(int verb, int16_t position) {
    switch (verb) {
    case VERB_EXAMINE: return position == db.player_location || is_owned(position);
    case VERB_GET: return position == db.player_location;
    case VERB_DROP: return is_owned(position);
    case VERB_WEAR: return position == LOC_CARRIED;
    case VERB_REMOVE: return position == LOC_WORN;
    }
    return false;
}

// The first object named by `noun` that lies where `verb` needs it: its
// number, or NONE_IN_PLACE, or NO_SUCH_NOUN.
int find_candidate(int verb, int noun) {
    bool any = false;
    for (int i = 0; i <= highest_object(); ++i) {
        if (db.objects[size_t(i)].noun != noun) continue;
        any = true;
        if (in_place(verb, effective_location(i))) return i;
    }
    return any ? NONE_IN_PLACE : NO_SUCH_NOUN;
}

int move_player(int direction) {
    int16_t destination = effective_exit(db.player_location, direction);
    if (destination == 0) {
        show_sysmsg(SYSMSG_NO_EXIT);
        return BUILTIN_HANDLED;
    }
    db.player_location = destination;  // shown by the game loop before the next command
    show_sysmsg(SYSMSG_DONE);
    return BUILTIN_HANDLED;
}

// The object's checks and move once a candidate in place was found; a failed
// flag check leaves the switch for the one shared refusal. The count changes
// only for get and drop: wear and remove move an object between carried and
// worn, which both count.
int act_on_object(int verb, int object) {
    object_record& o = db.objects[size_t(object)];
    switch (verb) {
    case VERB_EXAMINE:
        show_examine(object);
        return BUILTIN_HANDLED;
    case VERB_GET:
        if (!(o.flags & OBJ_TAKEABLE)) break;
        if (db.carried_count >= db.MaxItems) {
            show_sysmsg(SYSMSG_HANDS_FULL);
            return BUILTIN_HANDLED;
        }
        o.current_location = LOC_CARRIED;
        ++db.carried_count;
        show_sysmsg(SYSMSG_DONE);
        return BUILTIN_HANDLED;
    case VERB_DROP:
        if (!(o.flags & OBJ_TAKEABLE)) break;
        o.current_location = db.player_location;
        --db.carried_count;
        show_sysmsg(SYSMSG_DONE);
        return BUILTIN_HANDLED;
    case VERB_WEAR:
        if (!(o.flags & OBJ_WEARABLE)) break;
        o.current_location = LOC_WORN;
        show_sysmsg(SYSMSG_DONE);
        return BUILTIN_HANDLED;
    case VERB_REMOVE:
        if (!(o.flags & OBJ_WEARABLE)) break;
        o.current_location = LOC_CARRIED;
        show_sysmsg(SYSMSG_DONE);
        return BUILTIN_HANDLED;
    }
    show_sysmsg(SYSMSG_CANNOT);
    return BUILTIN_HANDLED;
}

// Verbs 13..17 with a noun. BUILTIN_UNKNOWN when no object has the noun, so that the
// actions pass can say it did not understand.
int object_verb(int verb, int noun) {
    int object = find_candidate(verb, noun);
    if (object == NO_SUCH_NOUN) return BUILTIN_UNKNOWN;
    if (object == NONE_IN_PLACE) {
        // wear and remove have no "not here": the object is simply not in a
        // state to be worn or taken off.
        bool wear_or_remove = verb == VERB_WEAR || verb == VERB_REMOVE;
        show_sysmsg(wear_or_remove ? SYSMSG_CANNOT : SYSMSG_NOT_HERE);
        return BUILTIN_HANDLED;
    }
    return act_on_object(verb, object);
}

// Verbs that take no noun. BUILTIN_UNKNOWN for a number without a built-in meaning.
int plain_verb(int verb) {
    if (verb >= 1 && verb <= DIRECTION_COUNT) return move_player(verb);
    switch (verb) {
    case VERB_INVENTORY:
        show_inventory();
        return BUILTIN_HANDLED;
    case VERB_LOOK:
        show_location_again(db.player_location);
        return BUILTIN_HANDLED;
    case VERB_MESSAGE_9:
        show_sysmsg(SYSMSG_VERB_18);
        return BUILTIN_HANDLED;
    case VERB_SAVE:
        save_game();
        return BUILTIN_SKIP_EVENTS;
    case VERB_RESTORE:
        // Shown whether or not a game was restored, so a cancelled restore
        // still redraws what the question may have scrolled away. A restored
        // game cannot be undone into the one it replaced.
        if (restore_game() == 0) undo_clear();
        show_location_again(db.player_location);
        return BUILTIN_SKIP_EVENTS;
    case VERB_QUIT:
        return confirm_quit() ? RESULT_QUIT : BUILTIN_SKIP_EVENTS;
    }
    return BUILTIN_UNKNOWN;
}

}  // namespace

// Expects the command's verb and first noun (0 when absent). Returns
// BUILTIN_HANDLED, BUILTIN_SKIP_EVENTS (handled, and the next turn pass of the
// events is skipped), RESULT_QUIT when the player confirmed quitting, or
// BUILTIN_UNKNOWN for no built-in meaning (nothing shown then).
int run_builtin_verb(int verb, int noun1) {
    bool object_verb_number = verb >= VERB_EXAMINE && verb <= VERB_REMOVE;
    if (object_verb_number) return noun1 != 0 ? object_verb(verb, noun1) : BUILTIN_UNKNOWN;
    return noun1 == 0 ? plain_verb(verb) : BUILTIN_UNKNOWN;
}
