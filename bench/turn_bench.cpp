// SPDX-License-Identifier: GPL-2.0-or-later
// One turn of a large game, piece by piece: the turn pass over the events, an
// actions pass for a command no rule takes (every record is tested, then the
// built-in verb answers), the command parser, and the redraw of the status and
// description regions for a crowded location. The game is generated as source
// text and read the way the player reads a source file; nothing in it asks a
// question or pauses, so no key is ever waited for.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "generated_game.h"
#include "screen/screen.h"

namespace {

constexpr int LOCATIONS = 500;
constexpr int OBJECTS = 1000;      // the last one is the statue
constexpr int OBJECTS_HERE = 10;   // objects 1..10 lie where the player starts
constexpr int STATUE_PLACE = 300;  // where the statue stands: not here
constexpr int MESSAGES = 200;
constexpr int EXTRA_VERBS = 150;  // verbs 24.. beside the built-in ones
constexpr int VARIABLES = 40;
constexpr int EVENT_LINES = 3000;
constexpr int ACTION_LINES = 4000;
constexpr int VERB_EXAMINE = 13;
constexpr const char* COMMAND = "please examine the old marble statue";

// Every rule keeps to places other than the player's (1) and to objects other
// than the statue, except the few lines at the top of the events that run
// every turn. No rule line ends a pass early or moves the player.
void add_events(std::vector<std::string>* lines) {
    lines->push_back("[Events]");
    lines->push_back("if at 1");
    lines->push_back("then add turns 1");
    lines->push_back("if at 1");
    lines->push_back("then reset v3");
    lines->push_back("while lt v3 3");
    lines->push_back("do add v3 1");
    size_t end = lines->size() + EVENT_LINES - 6;
    for (int i = 1; lines->size() < end; ++i) {
        int loc = 2 + (i * 37) % (LOCATIONS - 2), obj = 1 + (i * 53) % (OBJECTS - 1);
        int msg = 1 + i % MESSAGES, var = 4 + i % (VARIABLES - 4);
        switch (i % 6) {
        case 0:
            lines->push_back(str("if at %d and carried %d", loc, obj));
            lines->push_back(str("then add v%d 1 message %d", var, msg));
            break;
        case 1:
            lines->push_back(str("if gt v%d 2", var));
            lines->push_back(str("and not worn %d", obj));
            lines->push_back(str("or eq score %d", i % 50));
            lines->push_back(str("then set v%d 0 add score 5", var));
            break;
        case 2:
            lines->push_back(str("if random 2 1000 present %d", obj));
            lines->push_back("then {");
            lines->push_back(str("  if isin %d %d", obj, loc));
            lines->push_back(str("  then put %d %d", obj, loc));
            lines->push_back("  if lt turns 0");
            lines->push_back("  then add turns 1");
            lines->push_back("}");
            break;
        case 3:
            lines->push_back(str("if at %d dark 0", loc));
            lines->push_back(str("then at %d light 1 0", loc));
            break;
        case 4:
            lines->push_back(str("if eq v%d %d here %d", var, i % 9, obj));
            lines->push_back("then fbegin");
            lines->push_back(str("  if owned %d", obj));
            lines->push_back("  then continue");
            lines->push_back(str("  if lt v%d 10", var));
            lines->push_back(str("  then add v%d 1", var));
            lines->push_back("}");
            break;
        default:
            lines->push_back("if random 1 1000");
            lines->push_back(str("then message %d", msg));
            break;
        }
    }
    lines->resize(end);
}

// Rules for verbs and nouns the command does not use, and for examine with
// every noun but the statue.
void add_actions(std::vector<std::string>* lines) {
    lines->push_back("[Actions]");
    size_t end = lines->size() + ACTION_LINES;
    for (int i = 1; lines->size() < end; ++i) {
        int loc = 2 + (i * 37) % (LOCATIONS - 2), obj = 1 + (i * 53) % (OBJECTS - 1);
        int msg = 1 + i % MESSAGES, verb = 24 + i % EXTRA_VERBS;
        switch (i % 6) {
        case 0:
            lines->push_back(str("if verb act%d noun obj%d at %d", verb, obj, loc));
            lines->push_back(str("then message %d", msg));
            break;
        case 1:
            lines->push_back(str("if verb examine noun obj%d", obj));
            lines->push_back(str("and at %d", loc));
            lines->push_back(str("then message %d", msg));
            break;
        case 2:
            lines->push_back(str("if verb act%d anynoun obj%d", verb, obj));
            lines->push_back("then {");
            lines->push_back(str("  if carried %d", obj));
            lines->push_back(str("  then message %d", msg));
            lines->push_back("  if not carried 1");
            lines->push_back("  then sysmsg 2");
            lines->push_back("}");
            break;
        case 3:
            lines->push_back(str("if move 1 at %d", loc));
            lines->push_back("then sysmsg 5");
            break;
        case 4:
            lines->push_back(str("if verb act%d noun obj%d noun2 obj%d", verb, obj, 1 + obj % (OBJECTS - 1)));
            lines->push_back("then sbegin");
            lines->push_back(str("  if here %d", obj));
            lines->push_back(str("  then swap %d %d message %d", obj, 1 + obj % (OBJECTS - 1), msg));
            lines->push_back("}");
            break;
        default:
            lines->push_back(str("if verb get noun obj%d here %d", obj, obj));
            lines->push_back("and not free");
            lines->push_back("then sysmsg 4 halt");
            break;
        }
    }
    lines->resize(end);
}

const std::string& source_file() {
    static const std::string path = [] {
        std::vector<std::string> lines = {
            "[System]",
            "Title=The Crowded Hall",
            "StartLocation=1",
            "MaxItems=12",
            "ShowExits=1",
            "StatusLine=Score %score%  Turns %turns%",
        };
        add_common_sections(&lines, VARIABLES, {"#11,You can see:", "#19,Ways out:"});
        lines.push_back("#11,inventory,i");
        lines.push_back("#12,look,l");
        lines.push_back("#14,get,take");
        lines.push_back("#15,drop");
        for (int v = 24; v < 24 + EXTRA_VERBS; ++v) lines.push_back(str("#%d,act%d", v, v));
        lines.push_back("#13,examine,x");  // late in the table, as a verb added last
        lines.push_back("[Nouns]");
        for (int n = 1; n < OBJECTS; ++n) lines.push_back(str("#%d,obj%d", n, n));
        lines.push_back(str("#%d,statue", OBJECTS));
        lines.push_back("[Locations]");
        for (int l = 0; l < LOCATIONS; ++l) {
            std::string exits;
            for (int d = 0; d < 10; ++d) exits += str(",%d", l == 1 || d < 3 ? 2 + (l + d * 7) % (LOCATIONS - 2) : 0);
            lines.push_back(str("#%d,Hall %d,,0%s", l, l, exits.c_str()));
            if (l != 1) lines.push_back(str("A dusty hall, number %d.", l));
        }
        // The crowded hall: a description that fills most of its region, with
        // variable values in it and a forced line break.
        lines.push_back("#1,The Great Hall of the Guild of Lamplighters,,0");
        lines.push_back(
            "You stand in the great hall of the guild, a long room under a vaulted ceiling whose painted "
            "beams have gone dark with the smoke of a thousand lamps. Tall windows along the west wall let "
            "in a grey light that falls across rows of benches, a lectern and the guild's old brass clock.");
        lines.push_back(
            "Your score is %score% and you have spent %turns% turns here. "
            "Banners hang from the gallery, each stitched with the sign of a district of the city, and a "
            "draught stirs them whenever a door opens somewhere in the building.\\");
        lines.push_back(
            "Doors lead off in every direction, and a narrow stair winds up to the gallery and down to the "
            "cellars where the oil is kept.");
        lines.push_back("[Objects]");
        for (int o = 1; o < OBJECTS; ++o) {
            int where = o <= OBJECTS_HERE ? 1 : 2 + o % (LOCATIONS - 2);
            lines.push_back(str("#%d,a brass lamp %d,%d,1", o, o, where));
            lines.push_back(str("Lamp %d is dented.", o));
        }
        lines.push_back(str("#%d,a marble statue,%d,0", OBJECTS, STATUE_PLACE));
        lines.push_back("[Messages]");
        for (int m = 1; m <= MESSAGES; ++m) lines.push_back(str("#%d,Something happens (%d).", m, m));
        add_events(&lines);
        add_actions(&lines);

        std::string p = "/tmp/quv_turn_bench_" + std::to_string(getpid()) + ".adv";
        write_lines(p, lines);
        remove_at_exit(p);
        return p;
    }();
    return path;
}

// An empty key script: the screen is the framebuffer alone, and a wait for a
// key would end the program at once instead of hanging the benchmark.
bool go_headless() {
    static const bool done = [] {
        std::string path = "/tmp/quv_turn_bench_" + std::to_string(getpid()) + ".keys";
        FILE* file = std::fopen(path.c_str(), "w");
        if (!file) return false;
        std::fclose(file);
        bool ok = platform_set_key_script(path.c_str()) == 0;
        std::remove(path.c_str());
        return ok;
    }();
    return done;
}

// Reads the game (diagnostics, if any, kept off the report) and starts it as
// a new game starts, without the begin pass's question.
bool load_game() {
    if (!go_headless()) return false;
    int result;
    {
        quiet_stdout quiet;
        result = read_fresh_source(source_file(), "hall.adv");
    }
    if (result != 0) return false;

    reset_run_state();
    random_seed(1);
    setup_screen();
    return db.player_location == 1 && highest_object() == OBJECTS;
}

class Turn : public benchmark::Fixture {
public:
    using benchmark::Fixture::SetUp;
    using benchmark::Fixture::TearDown;
    bool ready = false;

    void SetUp(const benchmark::State&) override { ready = load_game(); }

    // False (and the benchmark skipped) when the game could not be set up.
    bool check(benchmark::State& state) {
        if (!ready) state.SkipWithError("the generated game did not load cleanly");
        state.counters["events"] = double(event_count());
        state.counters["actions"] = double(action_count());
        return ready;
    }
};

BENCHMARK_DEFINE_F(Turn, run_events)(benchmark::State& state) {
    if (!check(state)) return;
    for (auto _ : state) {
        int result = run_events(0);
        if (result < 0) {
            state.SkipWithError("the turn pass quit");
            break;
        }
    }
}
BENCHMARK_REGISTER_F(Turn, run_events)->Unit(benchmark::kMicrosecond);

// examine statue: no rule takes it, so every action record is tested and the
// built-in examine finds the statue elsewhere and says so (result 1).
BENCHMARK_DEFINE_F(Turn, run_actions_untaken)(benchmark::State& state) {
    if (!check(state)) return;
    for (auto _ : state) {
        int result = run_actions(VERB_EXAMINE, OBJECTS, 0, 0);
        if (result != 1) {
            state.SkipWithError("a rule took the command, or examine did not answer");
            break;
        }
    }
}
BENCHMARK_REGISTER_F(Turn, run_actions_untaken)->Unit(benchmark::kMicrosecond);

BENCHMARK_DEFINE_F(Turn, parse_command)(benchmark::State& state) {
    if (!check(state)) return;
    for (auto _ : state) {
        parsed_command command;
        int words = parse_command(COMMAND, &command);
        benchmark::DoNotOptimize(words);
        if (command.verb != VERB_EXAMINE || command.noun1 != OBJECTS) {
            state.SkipWithError("the command was not understood");
            break;
        }
    }
}
BENCHMARK_REGISTER_F(Turn, parse_command)->Unit(benchmark::kMicrosecond);

BENCHMARK_DEFINE_F(Turn, show_location)(benchmark::State& state) {
    if (!check(state)) return;
    for (auto _ : state) {
        int result = show_location(db.player_location, 1);
        if (result != 0) {
            state.SkipWithError("show_location failed");
            break;
        }
    }
}
BENCHMARK_REGISTER_F(Turn, show_location)->Unit(benchmark::kMicrosecond);

// The four together, in the order the game loop runs them.
BENCHMARK_DEFINE_F(Turn, whole_turn)(benchmark::State& state) {
    if (!check(state)) return;
    for (auto _ : state) {
        run_events(0);
        show_location(db.player_location, 1);
        parsed_command command;
        parse_command(COMMAND, &command);
        int result = run_actions(command.verb, command.noun1, command.noun2, command.noun3);
        if (result != 1) {
            state.SkipWithError("a rule took the command, or examine did not answer");
            break;
        }
    }
}
BENCHMARK_REGISTER_F(Turn, whole_turn)->Unit(benchmark::kMicrosecond);

}  // namespace
