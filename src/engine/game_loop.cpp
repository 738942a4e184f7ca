// SPDX-License-Identifier: GPL-2.0-or-later
// The game loop: games one after another until the player declines another,
// and in each game the turns: events, location, command, actions.
#include <cstring>

#include "../screen/screen.h"
#include "engine.h"

int16_t debug_mode = 0;

static loop_stage stage = STAGE_BEGIN;

loop_stage game_loop_stage() { return stage; }

namespace {

// Turns until the game is over: a quit from the turn pass of the events or
// from the actions pass. The turn pass is skipped on the first turn, after an
// empty line or a debug query, and after a command that asked for that (save,
// restore, a declined quit), so that those never cost the player a turn; nor
// does an undo, which puts back the state from before the last command.
// "again" plays the last command once more.
void play_turns() {
    bool skip_events = true;
    char line[COMMAND_MAX + 1];
    char last[COMMAND_MAX + 1] = {};
    undo_clear();
    for (;;) {
        if (!skip_events && run_events(0) == EVENTS_QUIT) return;
        show_location(db.player_location, 1);
        line[0] = 0;
        int ended = read_command(line, COMMAND_MAX);
        line[COMMAND_MAX] = 0;
        skip_events = true;
        if (ended == READ_UNDO || is_player_word(line, "undo")) {
            undo_take_back();
            continue;
        }
        if (debug_mode && debug_command(line)) continue;
        if (is_player_word(line, "again") || is_player_word(line, "g")) {
            if (last[0] == 0) {
                say_nothing_to_repeat();
                continue;
            }
            std::memcpy(line, last, sizeof line);
        }
        if (line[0] == 0) continue;
        std::memcpy(last, line, sizeof last);
        undo_remember(line);
        parsed_command command;
        parse_command(line, &command);
        int result = run_actions(command.verb, command.noun1, command.noun2, command.noun3);
        if (result == RESULT_QUIT) return;
        skip_events = result == BUILTIN_SKIP_EVENTS;
    }
}

}  // namespace

// Expects a loaded game. Plays it, again and again while the player asks for
// another round, then leaves the graphics screen. Returns 0.
int play_games() {
    setup_screen();  // the first game's frame comes with the screen
    for (;;) {
        start_game();
        history_reset();
        stage = STAGE_TURNS;
        play_turns();
        stage = STAGE_OVER;
        if (!ask_yes_no(pool_text(db.system_messages[SYSMSG_PLAY_AGAIN]))) break;
        draw_frame();
    }
    end_screen();
    return 0;
}

// Puts every run-time field back to its starting value; nothing is read again.
void reset_run_state() {
    db.player_location = db.StartLocation;
    for (object_record& o : db.objects) o.current_location = o.name ? o.initial_location : NO_OVERRIDE;
    recount_carried();
    for (variable_record& v : db.variables) v.value = 0;
    for (location_record& l : db.locations) {
        for (int16_t& exit : l.current_exits) exit = NO_OVERRIDE;
        l.light_override = NO_OVERRIDE;
    }
}

// Starts a game from the loaded values, runs the begin pass of the events and
// offers to restore a saved game. A quit in the begin pass is ignored on
// purpose: a game cannot end before its first command. Returns 0.
int start_game() {
    reset_run_state();
    stage = STAGE_BEGIN;
    run_events(MODE_BEGIN);
    stage = STAGE_RESTORE_QUESTION;
    if (ask_yes_no(pool_text(db.system_messages[SYSMSG_RESTORE_AT_START]))) restore_game();
    return 0;
}
