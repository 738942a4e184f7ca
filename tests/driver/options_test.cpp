// SPDX-License-Identifier: GPL-2.0-or-later
// Reading the options one argument at a time, as the program's entry does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "engine/engine.h"

namespace {

// Feeds arguments to parse_option inside the test process and checks the status it returns, the
// globals run_mode and debug_mode, and what it prints. The first two tests go through parse, which
// resets that shared state and then hands over the arguments in order until one returns a nonzero
// status. The last test calls parse_option directly, because it examines standard error, which
// parse throws away.
struct parsed {
    int mode;
    int debug;
    int status;  // of the argument that stopped, or 0
    std::string out;
};

parsed parse(const std::vector<const char*>& args) {
    unsetenv("DISPLAY");  // the version box goes to standard error
    unsetenv("WAYLAND_DISPLAY");
    // These settings outlive a call. Without the reset, the case "--tExT" would leave
    // RUN_SOURCE_ONLY behind and the next one, which expects RUN_AUTOMATIC, would fail.
    run_mode = RUN_AUTOMATIC;
    debug_mode = 0;
    reset_extra_options();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int status = 0;
    // When no argument stops the loop, status ends as 0, so the comparison with OPTION_GO_ON
    // relies on that constant being 0.
    for (const char* a : args)
        if ((status = parse_option(a)) != 0) break;
    std::string out = testing::internal::GetCapturedStdout();
    // The text is dropped, but the capture still has to be ended: GoogleTest allows one capture
    // per stream at a time, and the next parse starts another.
    testing::internal::GetCapturedStderr();
    return {run_mode, debug_mode, status, out};
}

std::string joined(const std::vector<const char*>& args) {
    std::string s;
    for (const char* a : args) s += std::string(a) + " ";
    return s;
}

// Letters in a bundle apply from left to right and the last mode wins: "-tb" ends as
// RUN_COMPILED_ONLY, "-bt" as RUN_SOURCE_ONLY. Debug is a separate flag, so "-dc" sets both.
TEST(Options, BundlesCaseAndTheLastModeGiven) {
    struct Case {
        std::vector<const char*> args;
        int mode;
        int debug;
    } cases[] = {
        {{"-dc", "game"}, RUN_COMPILE, 1},
        {{"game", "-t", "-b"}, RUN_COMPILED_ONLY, 0},
        {{"-tb"}, RUN_COMPILED_ONLY, 0},
        {{"-bt"}, RUN_SOURCE_ONLY, 0},
        {{"--binary", "-c"}, RUN_COMPILE, 0},
        {{"--COMPILE", "--Debug"}, RUN_COMPILE, 1},
        {{"--tExT"}, RUN_SOURCE_ONLY, 0},
        {{"-C", "-D", "-T"}, RUN_AUTOMATIC, 0},  // short letters keep their case
        {{"-xyzc"}, RUN_COMPILE, 0},              // unknown letters are skipped
        {{"-", "--", "--debugx", "--compile=1", "compile", "c"}, RUN_AUTOMATIC, 0},
        {{"game.adv", "-d"}, RUN_AUTOMATIC, 1},
    };
    for (const Case& c : cases) {
        parsed p = parse(c.args);
        EXPECT_EQ(p.status, OPTION_GO_ON) << joined(c.args);
        EXPECT_EQ(p.mode, c.mode) << joined(c.args);
        EXPECT_EQ(p.debug, c.debug) << joined(c.args);
        EXPECT_EQ(p.out, "") << joined(c.args);
    }
}

// In "-b", "-vt" the mode is set by b, v stops the parse, and t is never reached, which leaves
// RUN_COMPILED_ONLY.
TEST(Options, HelpAndVersionStopAtOnce) {
    struct Case {
        std::vector<const char*> args;
        const char* first_line;
        int mode;  // the letters before the stop took effect, the ones after did not
    } cases[] = {
        {{"--help"}, "Q.U.V., Quovander, v. 2.4", RUN_AUTOMATIC},
        {{"--HELP"}, "Q.U.V., Quovander, v. 2.4", RUN_AUTOMATIC},
        {{"-xh"}, "Q.U.V., Quovander, v. 2.4", RUN_AUTOMATIC},
        {{"-ch"}, "Q.U.V., Quovander, v. 2.4", RUN_COMPILE},
        {{"-hc"}, "Q.U.V., Quovander, v. 2.4", RUN_AUTOMATIC},
        {{"game", "-b", "-vt"}, "Q.U.V. 2.4.0", RUN_COMPILED_ONLY},
        {{"--Version", "-c"}, "Q.U.V. 2.4.0", RUN_AUTOMATIC},
    };
    for (const Case& c : cases) {
        parsed p = parse(c.args);
        EXPECT_EQ(p.status, OPTION_STOP) << joined(c.args);
        EXPECT_EQ(p.out.substr(0, p.out.find('\n')), c.first_line) << joined(c.args);
        EXPECT_EQ(p.mode, c.mode) << joined(c.args);
    }
}

// The numeric cases sit on both sides of each upper limit: 4294967295, the largest unsigned 32-bit
// value, passes and one more is refused; scale 16 passes and 17 does not.
TEST(Options, ValuedOptionsRefuseMalformedValues) {
    struct Case {
        const char* arg;
        int status;
    } cases[] = {
        {"--seed=0", OPTION_GO_ON},
        {"--seed=4294967295", OPTION_GO_ON},
        {"--SEED=12", OPTION_GO_ON},
        {"--seed=4294967296", OPTION_REFUSED},
        {"--seed=-1", OPTION_REFUSED},
        {"--seed=12x", OPTION_REFUSED},
        {"--seed=", OPTION_REFUSED},
        {"--seed= 1", OPTION_REFUSED},
        {"--scale=0", OPTION_GO_ON},
        {"--scale=16", OPTION_GO_ON},
        {"--scale=17", OPTION_REFUSED},
        {"--scale=two", OPTION_REFUSED},
        {"--keys=", OPTION_REFUSED},
        {"--font=", OPTION_REFUSED},
        {"--transcript=", OPTION_REFUSED},
        {"--keys=walk.keys", OPTION_GO_ON},  // noted only: nothing is opened yet
        {"--seeds=1", OPTION_GO_ON},          // not one of ours: no effect, but named
    };
    for (const Case& c : cases) {
        reset_extra_options();
        testing::internal::CaptureStderr();
        EXPECT_EQ(parse_option(c.arg), c.status) << c.arg;
        std::string err = testing::internal::GetCapturedStderr();
        // A refusal has to explain itself on standard error, while an accepted option must stay
        // silent there.
        if (c.status == OPTION_REFUSED)
            EXPECT_NE(err.find("quv: --"), std::string::npos) << c.arg << ": " << err;
        else if (std::string(c.arg) == "--seeds=1")
            EXPECT_EQ(err.rfind("quv: unknown option --seeds=1 (ignored;", 0), 0u) << err;
        else
            EXPECT_EQ(err, "") << c.arg;
    }
    reset_extra_options();
}

}  // namespace
