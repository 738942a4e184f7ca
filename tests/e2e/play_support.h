// SPDX-License-Identifier: GPL-2.0-or-later
// Runs the real quv headless in a folder of its own: a game, a key script,
// and what came out (transcript, exit status, files written).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace play {

namespace fs = std::filesystem;

struct outcome {
    int status = -1;                 // the exit status
    std::string transcript;          // the whole transcript
    std::vector<std::string> lines;  // ... line by line
    std::string errors;              // standard error
};

// Whether every expected piece occurs, each in a later line than the one
// before it (substring match). On failure says which piece was not found.
inline ::testing::AssertionResult in_order(const outcome& run,
                                           std::initializer_list<std::string> expected) {
    size_t line = 0;
    for (const std::string& piece : expected) {
        while (line < run.lines.size() && run.lines[line].find(piece) == std::string::npos) ++line;
        if (line == run.lines.size())
            return ::testing::AssertionFailure()
                   << "\"" << piece << "\" not found in order in the transcript:\n"
                   << run.transcript;
        ++line;
    }
    return ::testing::AssertionSuccess();
}

// How many lines hold `piece`.
inline int count_lines(const outcome& run, const std::string& piece) {
    int n = 0;
    for (const std::string& line : run.lines)
        if (line.find(piece) != std::string::npos) ++n;
    return n;
}

// The lines strictly between the first line holding `from` (at or after line
// `start`) and the next line holding `to`, joined by newlines; used to say
// what happened within one command.
inline std::string between(const outcome& run, const std::string& from, const std::string& to,
                           size_t start = 0) {
    size_t i = start;
    while (i < run.lines.size() && run.lines[i].find(from) == std::string::npos) ++i;
    std::string joined;
    for (++i; i < run.lines.size() && run.lines[i].find(to) == std::string::npos; ++i)
        joined += run.lines[i] + "\n";
    return joined;
}

// Each test plays in a fresh folder of the scratch area named after it.
struct Play : ::testing::Test {
    fs::path folder;

    void SetUp() override {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = fs::path(QUV_SCRATCH) / (std::string(info->test_suite_name()) + "." + info->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }

    // Copies a game of tests/e2e/fixtures into the folder.
    void use_fixture(const std::string& file) { copy_fixture("e2e", file, folder / file); }

    // Plays `game` with the keys `keys`, without a display, with a fixed seed;
    // `options` come after the ones given here, so they can override them.
    outcome run(const std::string& game, const std::string& keys,
                const std::vector<std::string>& options = {}) {
        write_text(folder / "keys.txt", keys);
        fs::remove(folder / "out.txt");
        std::vector<std::string> args = {"--keys=keys.txt", "--transcript=out.txt", "--seed=1"};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(game);
        program_run ran = run_program(QUV_BINARY, folder, args);
        outcome result;
        result.status = ran.status;
        result.transcript = read_text(folder / "out.txt");
        result.errors = ran.err;
        std::istringstream in(result.transcript);
        for (std::string line; std::getline(in, line);) result.lines.push_back(line);
        return result;
    }
};

}  // namespace play
