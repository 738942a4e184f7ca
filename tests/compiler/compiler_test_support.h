// SPDX-License-Identifier: GPL-2.0-or-later
// Shared set-up for the source compiler's tests: a fresh database and parser
// state for every test, source files written under the scratch folder, and
// read_source run on them with its standard output captured.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "compiler/compiler.h"

struct CompilerTest : ::testing::Test {
    void SetUp() override {
        if (!db.pool) {
            ASSERT_TRUE(pool_allocate());
        }
        reset_database();
        std::memset(db.directions, 0, sizeof db.directions);
        reset_source_read();
        std::filesystem::create_directories(QUV_SCRATCH);
    }
};

inline std::string scratch_path(const std::string& name) { return std::string(QUV_SCRATCH) + "/" + name; }

// Writes the bytes as they are (no line-end conversion) and returns the path.
inline std::string write_scratch(const std::string& name, const std::string& bytes) {
    std::string path = scratch_path(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return path;
}

struct read_outcome {
    int result;
    std::string output;  // what the reader printed
};

// Runs read_source on an open file of the given path, reported under `name`.
inline read_outcome read_path(const std::string& path, const char* name) {
    FILE* file = std::fopen(path.c_str(), "r");
    EXPECT_NE(file, nullptr) << path;
    if (!file) return {99, ""};
    testing::internal::CaptureStdout();
    int result = read_source(file, name);
    std::fflush(stdout);
    std::string output = testing::internal::GetCapturedStdout();
    std::fclose(file);
    return {result, output};
}

// Writes a source file and reads it; diagnostics name it "game.adv".
inline read_outcome read_text(const std::string& bytes, const char* name = "game.adv") {
    return read_path(write_scratch(name, bytes), name);
}

// The two lines a diagnostic prints.
inline std::string diagnostic(const char* kind, int number, int line, const char* file,
                              const std::string& text) {
    return std::string(kind) + " " + std::to_string(number) + " at line " + std::to_string(line) +
           " in file " + file + ":\n" + text + "\n";
}

inline std::string text_at(text_ref ref) { return ref ? pool_text(ref) : std::string("<null>"); }

// How often `needle` occurs in `haystack`.
inline int occurrences(const std::string& haystack, const std::string& needle) {
    int count = 0;
    for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1))
        ++count;
    return count;
}
