// SPDX-License-Identifier: GPL-2.0-or-later
// Files compressed as compiled games are, written and read back whole.
#pragma once

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <optional>
#include <vector>

// The uncompressed content of the file at `path`; none when it cannot be
// opened (a file that is not compressed reads as it is).
inline std::optional<std::vector<unsigned char>> gunzip(const std::filesystem::path& path) {
    gzFile f = gzopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    std::vector<unsigned char> out;
    unsigned char buffer[4096];
    int got;
    while ((got = gzread(f, buffer, sizeof buffer)) > 0) out.insert(out.end(), buffer, buffer + got);
    gzclose(f);
    return out;
}

// Writes `content` compressed to `path`.
inline void write_gzip(const std::filesystem::path& path, const std::vector<unsigned char>& content) {
    gzFile f = gzopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(gzwrite(f, content.data(), unsigned(content.size())), int(content.size()));
    ASSERT_EQ(gzclose(f), Z_OK);
}
