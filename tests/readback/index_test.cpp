// SPDX-License-Identifier: GPL-2.0-or-later
// The game index, read back from the page quv writes: every entry has its
// anchor and its box on the map, every link lands on an entry, the cross
// references go both ways, game texts are escaped (the checker's findings
// too), the page stands without dot, and a source and its compiled file give
// the same page but for the lines the findings point at.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>

#include "index/index_page.h"
#include "readback_support.h"

namespace {

using namespace readback_test;

// The test game in a folder of its own, with the one picture it has (the
// other one it names is missing on purpose).
fs::path castle_folder() {
    fs::path dir = test_folder();
    fs::copy_file(fs::path(QUV_SOURCE_DIR) / "tests/readback/fixtures/castle.adv", dir / "castle.adv");
    fs::create_directories(dir / "art");
    fs::copy_file(fs::path(QUV_SOURCE_DIR) / "examples/pictures/hall.png", dir / "art/pic.png");
    return dir;
}

// The element that carries id="`id`", from its tag to its closing tag
// (entries and rules never nest in their own kind); "" when there is none.
std::string element(const std::string& page, const std::string& id) {
    size_t at = page.find("id=\"" + id + "\"");
    if (at == std::string::npos) return "";
    size_t open = page.rfind('<', at);
    std::string tag = page.substr(open + 1, page.find_first_of(" >", open) - open - 1);
    size_t close = page.find("</" + tag + ">", at);
    return page.substr(open, close == std::string::npos ? std::string::npos : close - open);
}

std::set<std::string> matches(const std::string& text, const std::string& pattern) {
    std::set<std::string> found;
    std::regex re(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
        found.insert((*it)[1]);
    return found;
}

std::string map_of(const std::string& page) {
    size_t start = page.find("<svg"), end = page.find("</svg>");
    return start == std::string::npos || end == std::string::npos ? "" : page.substr(start, end - start);
}

// An edge of dot's SVG, a group titled "FROM->TO" (as dot escapes it); ""
// when the map has none.
std::string map_edge(const std::string& map, const std::string& title) {
    size_t at = map.find("<title>" + title + "</title>");
    if (at == std::string::npos) return std::string();
    return map.substr(at, map.find("</g>\n</g>", at) - at);
}

TEST(GameIndex, EveryEntryIsOnTheMapAndEveryLinkLandsOnAnEntry) {
    fs::path dir = castle_folder();
    program_run r = run_quv(dir, {"--index=out", "castle"});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    std::string page = read_text(dir / "out/index.html");
    std::string map = map_of(page);
    ASSERT_FALSE(map.empty()) << page;
    for (int location : {1, 2, 3}) {
        SCOPED_TRACE(location);
        std::string anchor = "location-" + std::to_string(location);
        EXPECT_FALSE(element(page, anchor).empty());
        EXPECT_NE(map.find("xlink:href=\"#" + anchor + "\""), std::string::npos);
    }
    // The exit to location 9 leads to a box marked as undefined, with no link.
    EXPECT_NE(map.find("9?"), std::string::npos);
    EXPECT_NE(element(page, "location-1").find("location 9 <span class=\"missing\">(not defined)</span>"),
              std::string::npos);
    std::set<std::string> ids = matches(page, "id=\"([^\"]+)\"");
    std::set<std::string> targets = matches(page, "href=\"#([^\"]+)\"");
    ASSERT_GE(targets.size(), 20u);
    for (const std::string& target : targets) EXPECT_TRUE(ids.count(target)) << "#" << target << " goes nowhere";
    // The exit the second action opens is drawn, linked to that rule.
    EXPECT_NE(map.find("north (A2)"), std::string::npos);
    EXPECT_NE(map.find("xlink:href=\"#action-2\""), std::string::npos);
}

TEST(GameIndex, EntriesNameTheirRulesAndRulesNameTheirEntries) {
    fs::path dir = castle_folder();
    ASSERT_EQ(run_quv(dir, {"--index=out", "castle"}).status, 0);
    std::string page = read_text(dir / "out/index.html");
    struct reference {
        const char* entry;
        const char* in_entry;  // what the entry says about the rule
        const char* rule;
    };
    const reference references[] = {
        {"location-1", "tested by</span> <a href=\"#event-1\">E1</a>", "event-1"},
        {"message-30", "shown by</span> <a href=\"#event-1\">E1</a>", "event-1"},
        {"object-1", "tested by</span> <a href=\"#action-1\">A1</a>", "action-1"},
        {"object-1", "changed by</span> <a href=\"#action-1\">A1</a>", "action-1"},
        {"variable-1", "changed by</span> <a href=\"#action-1\">A1</a>", "action-1"},
        {"variable-1", "tested by</span> <a href=\"#action-2\">A2</a>", "action-2"},
        {"object-7", "tested by</span> <a href=\"#action-2\">A2</a>", "action-2"},
        {"location-2", "changed by</span> <a href=\"#action-2\">A2</a>", "action-2"},
        {"location-3", "changed by</span> <a href=\"#action-2\">A2</a>", "action-2"},
        {"message-1", "shown by</span> <a href=\"#action-2\">A2</a>", "action-2"},
        {"verb-14", "tested by</span> <a href=\"#action-1\">A1</a>", "action-1"},
        {"noun-1", "tested by</span> <a href=\"#action-1\">A1</a>", "action-1"},
    };
    for (const reference& ref : references) {
        SCOPED_TRACE(std::string(ref.entry) + " and " + ref.rule);
        EXPECT_NE(element(page, ref.entry).find(ref.in_entry), std::string::npos) << element(page, ref.entry);
        EXPECT_NE(element(page, ref.rule).find("href=\"#" + std::string(ref.entry) + "\""), std::string::npos)
            << element(page, ref.rule);
    }
    // Nothing else claims them: the key is named by no rule.
    EXPECT_EQ(element(page, "object-2").find("class=\"how\""), std::string::npos);
    // The rules read as source lines.
    EXPECT_NE(element(page, "action-2").find("if eq score 5 carried 7\nthen at 2 exit 1 3 message 1"),
              std::string::npos)
        << element(page, "action-2");
}

// Magic words and place words: the moves of "go" rules are dashed arrows,
// from the location the rule tests (or from "anywhere"), labelled with the
// verb and the rule, and linked to the rule.
TEST(GameIndex, TheMapDrawsTheMovesOfGoRules) {
    fs::path dir = test_folder();
    write_text(dir / "magic.adv",
               "[System]\nStartLocation=1\n[Directions]\n#1,north\n"
               "[Verbs]\n#1,n,north\n#30,xyzzy\n#31,home\n"
               "[Locations]\n#0,Darkness,,0\nDark.\n#1,Hall,,0,2\nA hall.\n#2,Yard,,0\nA yard.\n#3,Vault,,0\nA vault.\n"
               "[Actions]\nif verb xyzzy at 1\nthen go 3\nif verb home\nthen go 1\n");
    program_run r = run_quv(dir, {"--index=out", "magic"});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    std::string map = map_of(read_text(dir / "out/index.html"));
    ASSERT_FALSE(map.empty());
    auto edge = [&](const std::string& title) { return map_edge(map, title); };
    std::string magic = edge("L1&#45;&gt;L3");
    EXPECT_NE(magic.find("xyzzy (A1)"), std::string::npos) << map;
    EXPECT_NE(magic.find("xlink:href=\"#action-1\""), std::string::npos) << magic;
    EXPECT_NE(magic.find("stroke-dasharray"), std::string::npos) << magic;
    std::string home = edge("L&#45;1&#45;&gt;L1");
    EXPECT_NE(home.find("home (A2)"), std::string::npos) << map;
    EXPECT_NE(map.find(">anywhere</text>"), std::string::npos) << map;
}

// "exit D L" without an "at" before it opens the player's location's way:
// a rule that tests where the player is draws it from there; one that
// tests no location draws nothing, as nobody knows where it opens.
TEST(GameIndex, TheMapDrawsExitsOpenedWhereTheRuleTestsThePlayer) {
    fs::path dir = test_folder();
    write_text(dir / "door.adv",
               "[System]\nStartLocation=1\n[Directions]\n#1,north\n#2,south\n"
               "[Verbs]\n#1,n,north\n#2,s,south\n#30,open\n#31,dig\n[Nouns]\n#1,door\n"
               "[Locations]\n#0,Darkness,,0\nDark.\n#1,Garden,,0\nA garden.\n#2,Hall,,0,0,1\nA hall.\n"
               "#3,Pit,,0\nA pit.\n[Objects]\n#1,a stone gate,3,0\n"
               "[Actions]\nif verb open noun door at 1\nthen exit 1 2\nif verb dig\nthen exit 2 3\n"
               "if verb open here 1\nthen exit 2 1\n");
    program_run r = run_quv(dir, {"--index=out", "door"});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    std::string map = map_of(read_text(dir / "out/index.html"));
    ASSERT_FALSE(map.empty());
    std::string door = map_edge(map, "L1&#45;&gt;L2");
    EXPECT_NE(door.find("north (A1)"), std::string::npos) << map;
    EXPECT_NE(door.find("stroke-dasharray"), std::string::npos) << door;
    EXPECT_EQ(map.find("&gt;L3</title>"), std::string::npos) << map;
    // A gate that cannot be taken opens where it lies.
    EXPECT_NE(map_edge(map, "L3&#45;&gt;L1").find("stroke-dasharray"), std::string::npos) << map;
}

TEST(GameIndex, GameTextsAreEscapedAndThePicturesCopied) {
    fs::path dir = castle_folder();
    ASSERT_EQ(run_quv(dir, {"--index=out", "castle"}).status, 0);
    std::string page = read_text(dir / "out/index.html");
    for (const char* raw : {"<script>", "<b>&</b>", "<tags>", "<brass>", "<i>Hall</i>", "<ok>", "\"quotes\""})
        EXPECT_EQ(page.find(raw), std::string::npos) << raw;
    for (const char* escaped : {"&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt; &amp; &#39;Co&#39;",
                                "Hall &lt;b&gt;&amp;&lt;/b&gt;", "You are in the &lt;i&gt;Hall&lt;/i&gt; &amp; &quot;happy&quot;.",
                                "Done &lt;ok&gt;."})
        EXPECT_NE(page.find(escaped), std::string::npos) << escaped;
    EXPECT_NE(map_of(page).find("1. Hall &lt;b&gt;&amp;&lt;/b&gt;"), std::string::npos);
    EXPECT_NE(element(page, "problems").find("of location 1 (Hall &lt;b&gt;&amp;&lt;/b&gt;) leads to location 9"),
              std::string::npos) << element(page, "problems");

    // The picture that is there is copied, unscrambled, and shown; the missing one is named.
    std::string hall = element(page, "location-1");
    std::smatch src;
    ASSERT_TRUE(std::regex_search(hall, src, std::regex("<img src=\"([^\"]+)\""))) << hall;
    std::string copied = read_text(dir / "out" / src[1].str());
    ASSERT_GT(copied.size(), 8u);
    EXPECT_EQ(copied.substr(1, 3), "PNG");
    EXPECT_EQ(copied.find("SrMB"), std::string::npos);
    EXPECT_NE(element(page, "location-2").find("not found at art/gone.png"), std::string::npos);
}

// A picture's size is checked before it is read: a sparse file of 6 GB
// costs nothing. And the index writes only inside its folder: a link
// planted as its pictures folder is refused, not followed.
TEST(GameIndex, PicturesAreSizedBeforeTheyAreReadAndCopiedOnlyIntoTheFolder) {
    fs::path dir = castle_folder();
    { std::ofstream(dir / "art/gone.png"); }
    fs::resize_file(dir / "art/gone.png", std::uintmax_t(6) << 30);
    ASSERT_EQ(run_quv(dir, {"--index=out", "castle"}).status, 0);
    EXPECT_NE(element(read_text(dir / "out/index.html"), "location-2").find("far too large for a picture"),
              std::string::npos);

    fs::create_directories(dir / "elsewhere");
    fs::create_directories(dir / "linked");
    fs::create_directory_symlink(dir / "elsewhere", dir / "linked/pictures");
    program_run r = run_quv(dir, {"--index=linked", "castle"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("linked/pictures"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_empty(dir / "elsewhere"));
}

TEST(GameIndex, WithoutAWorkingDotThePageSaysSoAndKeepsItsTables) {
    fs::path dir = castle_folder();
    fs::create_directories(dir / "broken");
    write_text(dir / "broken/dot", "#!/bin/sh\necho 'dot: cannot draw today' >&2\nexit 3\n");
    fs::permissions(dir / "broken/dot", fs::perms::owner_all);
    struct case_ {
        std::string path;
        const char* says;
    };
    for (const case_& c : {case_{(dir / "nothing-here").string(), "was not found"},
                           case_{(dir / "broken").string() + ":/usr/bin:/bin", "could not draw the map: dot: cannot draw today"}}) {
        SCOPED_TRACE(c.path);
        fs::remove_all(dir / "out");
        program_run r = run_quv(dir, {"--index=out", "castle"}, {"PATH=" + c.path});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        std::string page = read_text(dir / "out/index.html");
        EXPECT_EQ(page.find("<svg"), std::string::npos);
        EXPECT_NE(element(page, "map").find(c.says), std::string::npos) << element(page, "map");
        for (const char* id : {"location-1", "object-1", "message-30", "action-2"})
            EXPECT_FALSE(element(page, id).empty()) << id;
    }
}

TEST(GameIndex, AMapTooLargeForDotIsLeftOutWithANote) {
    fs::path dir = test_folder();
    std::string source = "[Locations]\n";
    for (int n = 1; n <= 1001; ++n)
        source += "#" + std::to_string(n) + ",Room " + std::to_string(n) + ",,0," + std::to_string(n % 1001 + 1) + "\nA room.\n";
    write_text(dir / "maze.adv", source);
    program_run r = run_quv(dir, {"--index=out", "maze"});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    std::string page = read_text(dir / "out/index.html");
    EXPECT_EQ(page.find("<svg"), std::string::npos);
    EXPECT_NE(element(page, "map").find("with 1001 places and 1001 arrows it is larger than dot lays out"),
              std::string::npos);
    EXPECT_FALSE(element(page, "location-1001").empty());
}

// A game of `places` locations with `exits` exits each, to places picked
// without a pattern: the hardest maps for dot to lay out.
std::string tangled_game(int places, int exits) {
    std::string source = "[Locations]\n";
    uint32_t state = 1;
    for (int n = 1; n <= places; ++n) {
        source += "#" + std::to_string(n) + ",Room " + std::to_string(n) + ",,0";
        for (int k = 0; k < exits; ++k) {
            state = state * 1103515245u + 12345u;
            source += "," + std::to_string(1 + (state >> 8) % uint32_t(places));
        }
        source += "\nA room.\n";
    }
    return source;
}

// The boxes and the arrows decide together: 30 places with 10 exits each
// (261 arrows) take dot's full layout seconds, and up to a minute for other
// exits, and get the cut-short one; a map past the arrow limit is left out
// before dot runs.
TEST(GameIndex, TheMapsLayoutIsChosenFromItsBoxesAndItsArrows) {
    struct Case {
        int places, exits;
        bool drawn;
    } cases[] = {{30, 10, true}, {300, 4, false}};
    fs::path folder = test_folder();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.places) + " places, " + std::to_string(c.exits) + " exits");
        fs::path dir = folder / std::to_string(c.places);
        fs::create_directories(dir);
        write_text(dir / "maze.adv", tangled_game(c.places, c.exits));
        program_run r = run_quv(dir, {"--index=out", "maze"});
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        std::string page = read_text(dir / "out/index.html");
        EXPECT_EQ(!map_of(page).empty(), c.drawn) << element(page, "map");
        if (!c.drawn) {
            EXPECT_NE(element(page, "map").find("places and 1"), std::string::npos) << element(page, "map");
            EXPECT_NE(r.err.find("The map is left out: with 300 places"), std::string::npos) << r.err;
        }
    }
}

// Tooltips are read by dot with its escapes (\N, \G), labels are not: both
// show a name as it is.
TEST(GameIndex, BackslashesInNamesReachTheMapAsTheyAre) {
    fs::path dir = test_folder();
    write_text(dir / "slash.adv", "[Locations]\n#1,a\\Nb \\G \\\\ c\\,,0,2\nA room.\n#2,Yard,,0,1\nA yard.\n");
    ASSERT_EQ(run_quv(dir, {"--index=out", "slash"}).status, 0);
    std::string map = map_of(read_text(dir / "out/index.html"));
    ASSERT_FALSE(map.empty());
    EXPECT_NE(map.find("xlink:title=\"a\\Nb \\G \\\\ c\\\""), std::string::npos) << map;
    EXPECT_NE(map.find(">1. a\\Nb \\G \\\\ c\\</text>"), std::string::npos) << map;
}

// The filter the map is drawn through: input far beyond a pipe's buffer goes
// through whole, and a program that is missing or fails says so.
TEST(GameIndex, FiltersTakeAndGiveMoreThanAPipeHolds) {
    std::string input;
    for (int i = 0; input.size() < (3 << 20); ++i) input += "line " + std::to_string(i) + "\n";
    std::string output, error;
    EXPECT_EQ(run_filter("cat", {}, input, &output, &error), 0) << error;
    EXPECT_TRUE(output == input) << output.size() << " of " << input.size() << " bytes came back";
    EXPECT_EQ(run_filter("quv-no-such-program", {}, input, &output, &error), -1);
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
    EXPECT_EQ(run_filter("sh", {"-c", "echo nope >&2; exit 4"}, input, &output, &error), -2);
    EXPECT_EQ(error, "nope\n");
    // The bounds a filter runs under: its time, and its memory, which a
    // program that goes beyond it does not get.
    filter_limits brief = {1, size_t(1) << 20, 0};
    EXPECT_EQ(run_filter("sleep", {"30"}, "", &output, &error, brief), -2);
    EXPECT_EQ(error, "it ran longer than 1 seconds, and was stopped");
    filter_limits small = {60, size_t(64) << 20, size_t(256) << 20};
    std::vector<std::string> grow = {"-c", "import sys; b = bytearray(512 << 20); print(len(b))"};
    EXPECT_EQ(run_filter("python3", grow, "", &output, &error, small), -2) << output;
    EXPECT_NE(error.find("MemoryError"), std::string::npos) << error;
    std::vector<std::string> within = {"-c", "b = bytearray(16 << 20); print(len(b))"};
    EXPECT_EQ(run_filter("python3", within, "", &output, &error, small), 0) << error;
}

TEST(GameIndex, ASourceAndItsCompiledFileGiveTheSamePage) {
    fs::path dir = castle_folder();
    ASSERT_EQ(run_quv(dir, {"-c", "castle"}).status, 0);
    ASSERT_EQ(run_quv(dir, {"--index=from-source", "castle"}).status, 0);
    ASSERT_EQ(run_quv(dir, {"-b", "--index=from-compiled", "castle"}).status, 0);
    std::string from_source = read_text(dir / "from-source/index.html");
    std::string from_compiled = read_text(dir / "from-compiled/index.html");
    const std::string source_origin = "<span id=\"origin\">castle.adv</span>";
    const std::string compiled_origin = "<span id=\"origin\">castle.quv</span>";
    ASSERT_NE(from_source.find(source_origin), std::string::npos);
    ASSERT_NE(from_compiled.find(compiled_origin), std::string::npos);
    from_compiled.replace(from_compiled.find(compiled_origin), compiled_origin.size(), source_origin);
    // Only the problems differ: a source has lines to point at.
    std::string source_problems = element(from_source, "problems");
    std::string compiled_problems = element(from_compiled, "problems");
    EXPECT_NE(source_problems.find("castle.adv:31</td><td class=\"warning\">warning</td><td>exit 2 (south) of location 1"),
              std::string::npos) << source_problems;
    EXPECT_NE(compiled_problems.find("castle.quv</td><td class=\"warning\">warning</td><td>exit 2 (south) of location 1"),
              std::string::npos) << compiled_problems;
    from_source.erase(from_source.find(source_problems), source_problems.size());
    from_compiled.erase(from_compiled.find(compiled_problems), compiled_problems.size());
    // And a source's entries and rules link to their lines.
    const std::regex place(" <a class=\"file place\" href=\"[^\"]*\">[^<]*</a>");
    EXPECT_FALSE(std::regex_search(from_compiled, place));
    EXPECT_TRUE(std::regex_search(from_source, place));
    from_source = std::regex_replace(from_source, place, "");
    EXPECT_EQ(from_source, from_compiled);
    EXPECT_TRUE(fs::exists(dir / "from-compiled/pictures"));
}

// Each entry and each rule of a source names the file and line that define
// it, linked to the file.
TEST(GameIndex, EntriesAndRulesLinkToTheirLines) {
    fs::path dir = castle_folder();
    ASSERT_EQ(run_quv(dir, {"--index=out", "castle"}).status, 0);
    std::string page = read_text(dir / "out/index.html");
    const std::string url = "file://" + fs::canonical(dir / "castle.adv").string();
    const std::pair<const char*, int> places[] = {
        {"location-1", 31}, {"object-7", 42}, {"verb-14", 24}, {"noun-2", 28}, {"variable-1", 19},
        {"message-30", 46}, {"sysmsg-10", 12}, {"event-1", 49}, {"action-2", 55},
    };
    for (const auto& [id, line] : places) {
        SCOPED_TRACE(id);
        EXPECT_NE(element(page, id).find("<a class=\"file place\" href=\"" + url + "\">castle.adv:" +
                                         std::to_string(line) + "</a>"),
                  std::string::npos)
            << element(page, id);
    }
}

TEST(GameIndex, ASourceWithErrorsWritesNoIndex) {
    fs::path dir = test_folder();
    write_text(dir / "bad.adv", "[Locations]\n#1,Hall\n[Bogus]\n");
    program_run r = run_quv(dir, {"--index=out", "bad"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("Error"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(dir / "out/index.html"));
}

}  // namespace
