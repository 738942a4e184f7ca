// SPDX-License-Identifier: GPL-2.0-or-later
// Finding the web build's folder and copying files out of it whole.
#include "web_folder.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "database/database.h"
#include "platform/platform.h"

// The installed web folder as seen from the installed program's folder; the
// build sets it from the install layout.
#ifndef QUV_WEB_DIR_FROM_PROGRAM
#define QUV_WEB_DIR_FROM_PROGRAM "../share/quv/web"
#endif

namespace fs = std::filesystem;

namespace {

bool holds_all(const fs::path& folder, std::span<const char* const> needed) {
    std::error_code error;
    for (const char* name : needed)
        if (!fs::is_regular_file(folder / name, error)) return false;
    return true;
}

bool read_file(const fs::path& path, std::string* content) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    content->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

int cannot(const char* what, const fs::path& path) {
    return record_failure("Cannot %s %s: %s", what, path.c_str(), std::strerror(errno));
}

}  // namespace

fs::path find_web_folder(std::span<const char* const> needed, std::string* looked_in) {
    fs::path program = platform_program_folder();
    fs::path candidates[] = {program / "web", (program / QUV_WEB_DIR_FROM_PROGRAM).lexically_normal()};
    for (const fs::path& candidate : candidates) {
        if (holds_all(candidate, needed)) return candidate;
        *looked_in += (looked_in->empty() ? "" : " and ") + candidate.string();
    }
    return {};
}

int copy_whole(const fs::path& from, const fs::path& to) {
    std::string content;
    if (!read_file(from, &content)) return cannot("read", from);
    if (write_whole_file(to.c_str(), content.data(), content.size()) != 0) return cannot("write", to);
    return 0;
}
