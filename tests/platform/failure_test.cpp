// SPDX-License-Identifier: GPL-2.0-or-later
// Failure reasons and the one way the program ends.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/platform.h"

namespace {

TEST(Failure, ReasonIsKeptWholeUntilTheNextFailure) {
    std::string long_path(5000, 'p');
    EXPECT_EQ(record_failure("cannot read %s: %d", long_path.c_str(), 7), -1);
    EXPECT_EQ(std::string(failure_reason()), "cannot read " + long_path + ": 7");
    record_failure("%s", "");
    EXPECT_STREQ(failure_reason(), "");
}

// The hook finishes the run and may change the status; it runs once even when
// it ends the program itself.
TEST(Failure, PlatformExitRunsTheHookOnceAndExitsWithItsStatus) {
    EXPECT_EXIT(
        {
            platform_set_exit_hook([](int status) {
                std::fprintf(stderr, "finishing %d\n", status);
                return status + 3;
            });
            platform_exit(0);
        },
        ::testing::ExitedWithCode(3), "^finishing 0\n$");
    EXPECT_EXIT(
        {
            platform_set_exit_hook([](int status) {
                std::fprintf(stderr, "finishing %d\n", status);
                platform_exit(status + 1);
                return status;
            });
            platform_exit(1);
        },
        ::testing::ExitedWithCode(2), "^finishing 1\n$");
}

}  // namespace
