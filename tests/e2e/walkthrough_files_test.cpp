// SPDX-License-Identifier: GPL-2.0-or-later
// Every walkthrough file beside the end-to-end games (tests/e2e/fixtures/
// NAME.test, played against NAME.adv) passes: a new case is a new file there,
// with no C++ to write. The files say what they check.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;

const fs::path FIXTURES = fs::path(QUV_SOURCE_DIR) / "tests/e2e/fixtures";

std::vector<std::string> walkthrough_names() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(FIXTURES))
        if (entry.path().extension() == ".test") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct WalkthroughFile : ::testing::TestWithParam<std::string> {};

TEST_P(WalkthroughFile, Passes) {
    const std::string& name = GetParam();
    ASSERT_TRUE(fs::exists(FIXTURES / (name + ".adv"))) << name << ".test has no game beside it";
    fs::path folder = fresh_folder("WalkthroughFile." + name);
    for (const char* extension : {".adv", ".test"})
        fs::copy_file(FIXTURES / (name + extension), folder / (name + extension));
    program_run run = run_program(QUV_BINARY, folder, {"--test=" + name + ".test", name});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find(name + ".test: "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(", all passed\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.err, "");
}

INSTANTIATE_TEST_SUITE_P(Fixtures, WalkthroughFile, ::testing::ValuesIn(walkthrough_names()),
                         [](const ::testing::TestParamInfo<std::string>& param) { return param.param; });

}  // namespace
