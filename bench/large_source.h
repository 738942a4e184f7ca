// SPDX-License-Identifier: GPL-2.0-or-later
// A large game source as authors write it, in files of its own: locations,
// objects, messages, a vocabulary and rule lines spread over five include
// files. Its size is set by a shape; the compile benchmarks and the budget
// script (through quv_bench_source) read the same generator.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "generated_game.h"

struct source_shape {
    int locations;
    int objects;
    int messages;
    int extra_verbs;  // verbs 24.. beside the built-in ones
    int variables;
    int event_lines;
    int action_lines;
    int message_lines;  // text lines of each message
    int extra_nouns = 0;  // nouns beside the objects' own, numbered after them, defined before them
};

// The large game of the compile benchmarks.
constexpr source_shape LARGE_GAME = {2000, 2000, 300, 200, 60, 2000, 3000, 1};
// As far as the tables and the string pool go: the pool ends up nearly full.
constexpr source_shape GAME_AT_LIMITS = {2000, 2000, 1800, 250, 200, 9000, 12000, 1};
// A vocabulary as full as its table goes (32,000 nouns), with rules that name
// nouns from all over it: what the decompiler and the index find names for.
constexpr source_shape GAME_OF_MANY_NOUNS = {2000, 2000, 300, 250, 200, 6000, 10000, 1, 30000};

struct generated_source {
    std::string folder;
    std::string main_file;
    long lines = 0;  // every line of every file, include lines and headers too
    long bytes = 0;
};

namespace large_source_detail {

// Writes `lines` to a file and counts them into the totals.
inline void write_counted(generated_source* source, const std::string& path,
                          const std::vector<std::string>& lines) {
    source->bytes += write_lines(path, lines);
    source->lines += long(lines.size());
}

// Rule lines: conditions on the command, the place and the state, actions
// below them, some in blocks. `table` 0 events, 1 actions.
inline std::vector<std::string> rule_lines(const source_shape& g, int table, int count) {
    std::vector<std::string> lines;
    lines.push_back(table == 0 ? "[Events]" : "[Actions]");
    for (int i = 1; int(lines.size()) <= count; ++i) {
        int loc = 1 + (i * 37) % g.locations, obj = 1 + (i * 53) % g.objects;
        int msg = 1 + i % g.messages, var = 3 + i % (g.variables - 2), verb = 24 + i % g.extra_verbs;
        // The noun a command names: an object's, or in every other round of
        // the six kinds below one of the other nouns.
        std::string noun = str("obj%d", obj);
        if (g.extra_nouns > 0 && i / 6 % 2 == 1) noun = str("thing%d", g.objects + 1 + (i * 7919) % g.extra_nouns);
        switch (i % 6) {
        case 0:
            if (table == 0)
                lines.push_back(str("if at %d and carried %d", loc, obj));
            else
                lines.push_back(str("if verb act%d noun %s at %d", verb, noun.c_str(), loc));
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
                lines.push_back(str("if verb act%d anynoun %s", verb, noun.c_str()));
            lines.push_back("then {");
            lines.push_back(str("  if isin %d %d", obj, loc));
            lines.push_back(str("  then put %d -1 message %d", obj, msg));
            lines.push_back(str("  if not exist %d", 1 + (obj + 7) % g.objects));
            lines.push_back(str("  then at %d create %d sub v%d 1", loc, 1 + (obj + 7) % g.objects, var));
            lines.push_back("end");
            break;
        case 3:
            lines.push_back(str("if at %d dark 0", loc));
            lines.push_back(str("then at %d exit %d %d light 1 0", loc, 1 + i % 10, 1 + (loc + 1) % g.locations));
            break;
        case 4:
            if (table == 0)
                lines.push_back(str("if eq v%d %d here %d", var, i % 9, obj));
            else
                lines.push_back(str("if verb act%d noun %s noun2 obj%d", verb, noun.c_str(), 1 + (obj + 1) % g.objects));
            lines.push_back("then fbegin");
            lines.push_back(str("  if owned %d", obj));
            lines.push_back(str("  then swap %d %d continue", obj, 1 + (obj + 3) % g.objects));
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

}  // namespace large_source_detail

// Writes the source into `folder` (made when missing): game.adv and its five
// include files, named by their full paths.
inline generated_source write_large_source(const std::string& folder, const source_shape& g) {
    using namespace large_source_detail;
    generated_source s;
    s.folder = folder;
    std::filesystem::create_directories(s.folder);
    std::vector<std::string> main_lines = {
        "| A large game made up for measuring the compiler.",
        "[System]",
        "Title=The Thousand Rooms",
        "StartLocation=1",
        "MaxItems=12",
        "ShowExits=1",
        "StatusLine=Score %score%  Turns %turns%",
        "Prompt=What now? ",
    };
    add_common_sections(&main_lines, g.variables);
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
    for (int v = 24; v < 24 + g.extra_verbs; ++v) main_lines.push_back(str("#%d,act%d,do%d", v, v, v));
    main_lines.push_back("[Nouns]");
    for (int n = g.objects + 1; n <= g.objects + g.extra_nouns; ++n) main_lines.push_back(str("#%d,thing%d", n, n));
    for (int n = 1; n <= g.objects; ++n) main_lines.push_back(str("#%d,obj%d", n, n));
    main_lines.push_back("@" + s.folder + "/locations.adv");
    main_lines.push_back("@" + s.folder + "/objects.adv");
    main_lines.push_back("[Messages]");
    for (int m = 1; m <= g.messages; ++m) {
        main_lines.push_back(str("#%d,Message %d tells of something that happens", m, m));
        for (int extra = 1; extra < g.message_lines; ++extra)
            main_lines.push_back("and goes on for another line, as long messages do.");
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
    for (int l = 0; l < g.locations; ++l) {
        std::string exits;
        for (int d = 0; d < 10; ++d) exits += str(",%d", d < 4 ? (l + d * 7 + 1) % g.locations : 0);
        locations.push_back(str("#%d,Hall %d,%s,%d%s", l, l, l % 5 == 0 ? str("h%d.png", l).c_str() : "",
                                l % 50 == 0 ? 1 : 0, exits.c_str()));
        locations.push_back(str("A dusty hall, number %d.", l));
        if (l % 3 == 0) locations.push_back("Cobwebs hang from the ceiling.");
    }
    std::vector<std::string> objects = {"[Objects]"};
    for (int o = 1; o <= g.objects; ++o) {
        objects.push_back(str("#%d,a thing %d,%d,%d%s", o, o, o % g.locations, o % 4,
                              o % 10 == 0 ? str(",obj%d", o).c_str() : ""));
        objects.push_back(str("Thing %d looks old.", o));
    }
    write_counted(&s, s.folder + "/locations.adv", locations);
    write_counted(&s, s.folder + "/objects.adv", objects);
    write_counted(&s, s.folder + "/events.adv", rule_lines(g, 0, g.event_lines));
    std::vector<std::string> actions = rule_lines(g, 1, g.action_lines);
    std::vector<std::string> first(actions.begin(), actions.begin() + 1 + g.action_lines / 2);
    std::vector<std::string> second = {"[Actions]"};
    second.insert(second.end(), actions.begin() + 1 + g.action_lines / 2, actions.end());
    write_counted(&s, s.folder + "/actions.adv", first);
    write_counted(&s, s.folder + "/more_actions.adv", second);
    write_counted(&s, s.main_file, main_lines);
    return s;
}
