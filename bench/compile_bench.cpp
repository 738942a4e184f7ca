// What an author waits for when building a large game: reading a source of
// 2,000 locations, 2,000 objects and 5,000 rule lines spread over five
// include files, and writing and reading the compiled game file made of it.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "generated_game.h"

namespace {

constexpr int LOCATIONS = 2000;
constexpr int OBJECTS = 2000;
constexpr int MESSAGES = 300;
constexpr int EXTRA_VERBS = 200;  // verbs 24.. beside the built-in ones
constexpr int VARIABLES = 60;
constexpr int EVENT_LINES = 2000;
constexpr int ACTION_LINES = 3000;

struct generated_source {
    std::string folder;
    std::string main_file;
    long lines = 0;  // every line of every file, include lines and headers too
    long bytes = 0;
};

// Writes `lines` to a file and counts them into the totals.
void write_counted(generated_source* source, const std::string& path,
                   const std::vector<std::string>& lines) {
    source->bytes += write_lines(path, lines);
    source->lines += long(lines.size());
}

// Rule lines as authors write them: conditions on the command, the place and
// the state, actions below them, some in blocks. `table` 0 events, 1 actions.
std::vector<std::string> rule_lines(int table, int count) {
    std::vector<std::string> lines;
    lines.push_back(table == 0 ? "[Events]" : "[Actions]");
    for (int i = 1; int(lines.size()) <= count; ++i) {
        int loc = 1 + (i * 37) % LOCATIONS, obj = 1 + (i * 53) % OBJECTS;
        int msg = 1 + i % MESSAGES, var = 3 + i % (VARIABLES - 2), verb = 24 + i % EXTRA_VERBS;
        switch (i % 6) {
        case 0:
            if (table == 0)
                lines.push_back(str("if at %d and carried %d", loc, obj));
            else
                lines.push_back(str("if verb act%d noun obj%d at %d", verb, obj, loc));
            lines.push_back(str("then message %d", msg));
            break;
        case 1:
            lines.push_back(str("if gt v%d 2", var));
            lines.push_back(str("and not worn %d", obj));
            lines.push_back(str("or eq score %d", i % 50));
            lines.push_back(str("then set v%d 0 add score 5", var));
            break;
        case 2:
            if (table == 0)
                lines.push_back(str("if random 5 100 present %d", obj));
            else
                lines.push_back(str("if verb act%d anynoun obj%d", verb, obj));
            lines.push_back("then {");
            lines.push_back(str("  if isin %d %d", obj, loc));
            lines.push_back(str("  then put %d -1 message %d", obj, msg));
            lines.push_back(str("  if not exist %d", 1 + (obj + 7) % OBJECTS));
            lines.push_back(str("  then at %d create %d sub v%d 1", loc, 1 + (obj + 7) % OBJECTS, var));
            lines.push_back("end");
            break;
        case 3:
            lines.push_back(str("if at %d dark 0", loc));
            lines.push_back(str("then at %d exit %d %d light 1 0", loc, 1 + i % 10, 1 + (loc + 1) % LOCATIONS));
            break;
        case 4:
            if (table == 0)
                lines.push_back(str("if eq v%d %d here %d", var, i % 9, obj));
            else
                lines.push_back(str("if verb act%d noun obj%d noun2 obj%d", verb, obj, 1 + (obj + 1) % OBJECTS));
            lines.push_back("then fbegin");
            lines.push_back(str("  if owned %d", obj));
            lines.push_back(str("  then swap %d %d continue", obj, 1 + (obj + 3) % OBJECTS));
            lines.push_back(str("  if lt v%d 10", var));
            lines.push_back(str("  then add v%d 1 sysmsg 10", var));
            lines.push_back("}");
            break;
        default:
            lines.push_back(str("if free and move 1 at %d", loc));
            lines.push_back(str("then moveall %d -1 redesc", loc));
            break;
        }
    }
    lines.resize(size_t(count) + 1);  // the header and exactly `count` rule lines
    return lines;
}

const generated_source& source() {
    static const generated_source made = [] {
        generated_source s;
        s.folder = "/tmp/quv_compile_bench_" + std::to_string(getpid());
        std::filesystem::create_directories(s.folder);
        std::vector<std::string> main_lines = {
            "| A large game made up for measuring the compiler.",
            "[System]",
            "Title=The Thousand Rooms",
            str("StartLocation=%d", 1),
            "MaxItems=12",
            "ShowExits=1",
            "StatusLine=Score %score%  Turns %turns%",
            "Prompt=What now? ",
        };
        add_common_sections(&main_lines, VARIABLES);
        main_lines.push_back("#11,inventory,i,invent");
        main_lines.push_back("#12,look,l");
        main_lines.push_back("#13,examine,x,inspect");
        main_lines.push_back("#14,get,take,pick");
        main_lines.push_back("#15,drop,leave");
        main_lines.push_back("#16,wear");
        main_lines.push_back("#17,remove");
        main_lines.push_back("#18,wait,z");
        main_lines.push_back("#21,save");
        main_lines.push_back("#22,restore,load");
        main_lines.push_back("#23,quit,q");
        for (int v = 24; v < 24 + EXTRA_VERBS; ++v) main_lines.push_back(str("#%d,act%d,do%d", v, v, v));
        main_lines.push_back("[Nouns]");
        for (int n = 1; n <= OBJECTS; ++n) main_lines.push_back(str("#%d,obj%d", n, n));
        main_lines.push_back("@" + s.folder + "/locations.adv");
        main_lines.push_back("@" + s.folder + "/objects.adv");
        main_lines.push_back("[Messages]");
        for (int m = 1; m <= MESSAGES; ++m) {
            main_lines.push_back(str("#%d,Message %d tells of something that happens", m, m));
            if (m % 4 == 0) main_lines.push_back("and goes on for another line.");
        }
        main_lines.push_back("[Intro]");
        main_lines.push_back("#1,title.png");
        main_lines.push_back("Welcome to the thousand rooms.");
        main_lines.push_back("@" + s.folder + "/events.adv");
        main_lines.push_back("@" + s.folder + "/actions.adv");
        main_lines.push_back("@" + s.folder + "/more_actions.adv");
        s.main_file = s.folder + "/game.adv";

        std::vector<std::string> locations = {"[Locations]"};
        for (int l = 0; l < LOCATIONS; ++l) {
            std::string exits;
            for (int d = 0; d < 10; ++d) exits += str(",%d", d < 4 ? (l + d * 7 + 1) % LOCATIONS : 0);
            locations.push_back(str("#%d,Hall %d,%s,%d%s", l, l, l % 5 == 0 ? str("h%d.png", l).c_str() : "",
                                    l % 50 == 0 ? 1 : 0, exits.c_str()));
            locations.push_back(str("A dusty hall, number %d.", l));
            if (l % 3 == 0) locations.push_back("Cobwebs hang from the ceiling.");
        }
        std::vector<std::string> objects = {"[Objects]"};
        for (int o = 1; o <= OBJECTS; ++o) {
            objects.push_back(str("#%d,a thing %d,%d,%d%s", o, o, o % LOCATIONS, o % 4,
                                  o % 10 == 0 ? str(",obj%d", o).c_str() : ""));
            objects.push_back(str("Thing %d looks old.", o));
        }
        write_counted(&s, s.folder + "/locations.adv", locations);
        write_counted(&s, s.folder + "/objects.adv", objects);
        write_counted(&s, s.folder + "/events.adv", rule_lines(0, EVENT_LINES));
        std::vector<std::string> actions = rule_lines(1, ACTION_LINES);
        std::vector<std::string> first(actions.begin(), actions.begin() + 1 + ACTION_LINES / 2);
        std::vector<std::string> second = {"[Actions]"};
        second.insert(second.end(), actions.begin() + 1 + ACTION_LINES / 2, actions.end());
        write_counted(&s, s.folder + "/actions.adv", first);
        write_counted(&s, s.folder + "/more_actions.adv", second);
        write_counted(&s, s.main_file, main_lines);
        remove_at_exit(s.folder);
        return s;
    }();
    return made;
}

// Reads the generated source into a fresh database: its result (0 clean).
int read_generated() { return read_fresh_source(source().main_file, "game.adv"); }

bool database_complete() {
    return highest_location() == LOCATIONS - 1 && highest_object() == OBJECTS &&
           event_count() > 0 && action_count() > 0 && db.pool_cursor < POOL_SIZE - 1;
}

void BM_read_source(benchmark::State& state) {
    const generated_source& s = source();
    int result = 0;
    {
        quiet_stdout quiet;
        for (auto _ : state) {
            result = read_generated();
            benchmark::DoNotOptimize(result);
        }
    }
    if (result != 0 || !database_complete()) {
        state.SkipWithError("the generated source did not read cleanly");
        return;
    }
    state.SetItemsProcessed(state.iterations() * s.lines);
    state.SetBytesProcessed(state.iterations() * s.bytes);
    state.counters["lines"] = double(s.lines);
    state.counters["records"] = double(event_count() + action_count());
    state.counters["pool_bytes"] = double(db.pool_cursor);
}
BENCHMARK(BM_read_source)->Unit(benchmark::kMillisecond);

std::string compiled_path() { return source().folder + "/game.quv"; }

bool compiled_game_ready() {
    quiet_stdout quiet;
    return read_generated() == 0 && database_complete();
}

void BM_write_compiled_game(benchmark::State& state) {
    if (!compiled_game_ready()) {
        state.SkipWithError("the generated source did not read cleanly");
        return;
    }
    const std::string path = compiled_path();
    for (auto _ : state) {
        int result = write_compiled_game(path.c_str());
        if (result != 0) {
            state.SkipWithError("write_compiled_game failed");
            break;
        }
    }
    struct stat info {};
    if (stat(path.c_str(), &info) == 0) state.counters["file_bytes"] = double(info.st_size);
}
BENCHMARK(BM_write_compiled_game)->Unit(benchmark::kMillisecond);

void BM_read_compiled_game(benchmark::State& state) {
    const std::string path = compiled_path();
    if (!compiled_game_ready() || write_compiled_game(path.c_str()) != 0) {
        state.SkipWithError("cannot make the compiled game file");
        return;
    }
    for (auto _ : state) {
        int result = read_compiled_game(path.c_str());
        if (result != 0) {
            state.SkipWithError("read_compiled_game refused the file");
            break;
        }
    }
    if (!database_complete()) state.SkipWithError("the compiled game read back incomplete");
}
BENCHMARK(BM_read_compiled_game)->Unit(benchmark::kMillisecond);

}  // namespace
