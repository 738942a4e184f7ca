// SPDX-License-Identifier: GPL-2.0-or-later
// What the read-back tests share: a fresh database for every read, the
// compiled bytes of what is loaded, and running the real quv in a folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/compiler.h"
#include "database/database.h"
#include "decompiler/decompiler.h"
#include "support/gzip_file.h"
#include "support/run_program.h"

namespace readback_test {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// An empty folder of the test's own under the scratch folder.
inline fs::path test_folder() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return fresh_folder(std::string(info->test_suite_name()) + "." + info->name());
}

// An emptied database, as at the start of a run (read_source starts its own
// parser state afresh).
inline void fresh_database() {
    if (!db.pool) pool_allocate();
    reset_database();
    std::memset(db.directions, 0, sizeof db.directions);
}

// Reads a source file into a fresh database: read_source's result, -9 when
// it cannot be opened. Diagnostics go to standard output as usual.
inline int load_source(const fs::path& path) {
    fresh_database();
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file) return -9;
    int result = read_source(file, path.filename().c_str());
    std::fclose(file);
    return result;
}

// The loaded game's compiled file content, uncompressed.
inline Bytes compiled_content(const fs::path& path) {
    EXPECT_EQ(write_compiled_game(path.c_str()), 0) << path;
    return gunzip(path).value_or(Bytes{});
}

// Writes the loaded game's source to `path`; the count of inexact records.
inline int decompile_into(const fs::path& path) {
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file) return -1;
    int inexact = write_source(file, "test");
    std::fclose(file);
    return inexact;
}

// Where two contents first differ, for a failure message.
inline std::string first_difference(const Bytes& a, const Bytes& b) {
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    if (i == a.size() && i == b.size()) return "the same";
    return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) +
           ", first difference at byte " + std::to_string(i);
}

// Runs quv with `args` in `folder`, without a display; the "NAME=VALUE"
// entries of `environment` replace what it would inherit.
inline program_run run_quv(const fs::path& folder, const std::vector<std::string>& args,
                           const std::vector<std::string>& environment = {}) {
    program_input input;
    input.environment = environment;
    return run_program(QUV_BINARY, folder, args, input);
}

}  // namespace readback_test
