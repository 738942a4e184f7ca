// SPDX-License-Identifier: GPL-2.0-or-later
// quv --check on a table of small sources: each fixtures/NAME.adv that has a
// NAME.expected beside it is one case, and the expected file holds exactly
// what the check prints (the compiler's numbered diagnostics, then one line
// per problem); an empty one means a clean game, which exits with status 0.
// A NAME.compiled.expected is what the check prints for the compiled game
// file of NAME.adv. Adding a case needs no code.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace fs = std::filesystem;

namespace {

fs::path fixtures() { return fs::path(QUV_SOURCE_DIR) / "tests" / "checker" / "fixtures"; }

// The fixtures as a folder of their own to run in (the runs leave their
// output files there).
fs::path copied_fixtures(const std::string& name) {
    fs::path dir = fresh_folder(name);
    fs::copy(fixtures(), dir, fs::copy_options::recursive);
    return dir;
}

std::vector<std::string> cases_ending(const std::string& suffix) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(fixtures())) {
        std::string file = entry.path().filename().string();
        if (file.size() > suffix.size() && file.compare(file.size() - suffix.size(), suffix.size(), suffix) == 0) {
            std::string name = file.substr(0, file.size() - suffix.size());
            if (name.find('.') == std::string::npos) names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

void expect_check(const fs::path& dir, const std::vector<std::string>& args, const std::string& expected) {
    program_run run = run_program(QUV_BINARY, dir, args);
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(run.status, expected.empty() ? 0 : 1) << run.err;
}

}  // namespace

TEST(CheckCases, EachSourcePrintsExactlyItsExpectedLines) {
    fs::path dir = copied_fixtures("sources");
    std::vector<std::string> names = cases_ending(".expected");
    ASSERT_GE(names.size(), 5u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        expect_check(dir, {"--check", name}, read_text(fixtures() / (name + ".expected")));
    }
}

TEST(CheckCases, EachCompiledGamePrintsItsExpectedLinesWithoutLineNumbers) {
    fs::path dir = copied_fixtures("compiled");
    for (const std::string& name : cases_ending(".compiled.expected")) {
        SCOPED_TRACE(name);
        ASSERT_EQ(run_program(QUV_BINARY, dir, {"--compile", name}).status, 0);
        fs::remove(dir / (name + ".adv"));
        expect_check(dir, {"--check", name}, read_text(fixtures() / (name + ".compiled.expected")));
    }
}

TEST(CheckCases, TheDemoGameIsClean) {
    fs::path dir = fresh_folder("demo");
    fs::copy(fs::path(QUV_SOURCE_DIR) / "examples", dir, fs::copy_options::recursive);
    expect_check(dir, {"--check", "demo"}, "");
    // Its compiled form too, checked from another folder.
    ASSERT_EQ(run_program(QUV_BINARY, dir, {"--compile", "demo"}).status, 0);
    fs::remove(dir / "demo.adv");
    expect_check(dir.parent_path(), {"--check", "demo/demo"}, "");
}

// The tutorial's finished game: clean, said so on standard error, and its
// walkthrough test passes.
TEST(CheckCases, TheTutorialGameIsCleanAndPassesItsWalkthrough) {
    fs::path dir = fresh_folder("tutorial");
    fs::copy(fs::path(QUV_SOURCE_DIR) / "examples" / "tutorial", dir, fs::copy_options::recursive);
    program_run check = run_program(QUV_BINARY, dir, {"--check", "crown"});
    EXPECT_EQ(check.out, "");
    EXPECT_EQ(check.err, "crown.adv: no problems found\n");
    EXPECT_EQ(check.status, 0);
    program_run test = run_program(QUV_BINARY, dir, {"--test=crown.test", "crown"});
    EXPECT_EQ(test.status, 0) << test.out << test.err;
    EXPECT_NE(test.out.find("crown.test: 2 tests, all passed"), std::string::npos) << test.out;
}

TEST(CheckCases, NoGameIsAFailureSaidOnStandardError) {
    fs::path dir = fresh_folder("none");
    program_run run = run_program(QUV_BINARY, dir, {"--check", "nothing"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("nothing.adv"), std::string::npos) << run.err;
    write_text(dir / "broken.quv", "not a game");
    run = run_program(QUV_BINARY, dir, {"--check", "-b", "broken"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("broken.quv is not a valid game file"), std::string::npos) << run.err;
}
