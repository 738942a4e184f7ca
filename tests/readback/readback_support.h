// What the read-back tests share: a fresh database for every read, the
// compiled bytes of what is loaded, and running the real quv in a folder.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/compiler.h"
#include "database/database.h"
#include "readback/readback.h"

namespace readback_test {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

inline std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_text(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// An empty folder of the test's own under the scratch folder.
inline fs::path test_folder() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    fs::path dir = fs::path(QUV_SCRATCH) / (std::string(info->test_suite_name()) + "." + info->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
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

inline Bytes gunzip(const fs::path& path) {
    Bytes out;
    gzFile f = gzopen(path.c_str(), "rb");
    if (!f) return out;
    unsigned char buffer[4096];
    int got;
    while ((got = gzread(f, buffer, sizeof buffer)) > 0) out.insert(out.end(), buffer, buffer + got);
    gzclose(f);
    return out;
}

// The loaded game's compiled file content, uncompressed.
inline Bytes compiled_content(const fs::path& path) {
    EXPECT_EQ(write_compiled_game(path.c_str()), 0) << path;
    return gunzip(path);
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

struct run_result {
    int status = -1;
    std::string out, err;
};

// Runs quv with `arguments` in `folder`, without a display.
inline run_result run_quv(const fs::path& folder, const std::string& arguments) {
    std::string command = "cd '" + folder.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY '" QUV_BINARY
                          "' " + arguments + " >stdout.txt 2>stderr.txt </dev/null";
    int raw = std::system(command.c_str());
    run_result r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = read_text(folder / "stdout.txt");
    r.err = read_text(folder / "stderr.txt");
    return r;
}

}  // namespace readback_test
