// SPDX-License-Identifier: GPL-2.0-or-later
// --export-studio=DIR: a folder that serves the studio from any static web
// server, offline: the web player's files at its top (the studio's play pane
// and its published pages use them) and the studio in DIR/studio/. Both come
// from the web build beside the program (scripts/web.sh) or from where an
// installation put them. No game is read.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "database/database.h"
#include "driver.h"
#include "platform/platform.h"

#ifndef QUV_WEB_DIR_FROM_PROGRAM
#define QUV_WEB_DIR_FROM_PROGRAM "../share/quv/web"
#endif

namespace fs = std::filesystem;

namespace {

// What a complete web folder with the studio holds at the least.
constexpr const char* NEEDED[] = {"index.html", "quv.js", "quv.wasm", "studio/index.html", "studio/studio.js",
                                  "studio/quv-tool.js", "studio/quv-tool.wasm"};

bool studio_complete(const fs::path& folder) {
    std::error_code error;
    for (const char* name : NEEDED)
        if (!fs::is_regular_file(folder / name, error)) return false;
    return true;
}

fs::path find_web_folder(std::string* looked_in) {
    fs::path program = platform_program_folder();
    fs::path candidates[] = {program / "web", (program / QUV_WEB_DIR_FROM_PROGRAM).lexically_normal()};
    for (const fs::path& candidate : candidates) {
        if (studio_complete(candidate)) return candidate;
        *looked_in += (looked_in->empty() ? "" : " and ") + candidate.string();
    }
    return {};
}

int copy_file_whole(const fs::path& from, const fs::path& to) {
    std::ifstream in(from, std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) return record_failure("Cannot read %s: %s", from.c_str(), std::strerror(errno));
    if (write_whole_file(to.c_str(), content.data(), content.size()) != 0)
        return record_failure("Cannot write %s: %s", to.c_str(), std::strerror(errno));
    return 0;
}

// The regular files of `from` into `to`, and with `deep` its folders too.
int copy_folder(const fs::path& from, const fs::path& to, bool deep) {
    std::error_code error;
    fs::create_directories(to, error);
    if (error) return record_failure("Cannot make the folder %s: %s", to.c_str(), error.message().c_str());
    for (const fs::directory_entry& entry : fs::directory_iterator(from, error)) {
        fs::path target = to / entry.path().filename();
        if (entry.is_regular_file(error)) {
            if (copy_file_whole(entry.path(), target) != 0) return -1;
        } else if (deep && entry.is_directory(error) && !entry.is_symlink(error)) {
            if (copy_folder(entry.path(), target, true) != 0) return -1;
        }
    }
    if (error) return record_failure("Cannot read the folder %s: %s", from.c_str(), error.message().c_str());
    return 0;
}

}  // namespace

int export_studio(const std::string& folder_name) {
    std::string looked_in;
    fs::path web = find_web_folder(&looked_in);
    if (web.empty())
        return record_failure("The studio is not built (looked in %s): build it with scripts/web.sh in the "
                              "source folder.",
                              looked_in.c_str());
    fs::path folder = folder_name;
    if (copy_folder(web, folder, false) != 0 || copy_folder(web / "studio", folder / "studio", true) != 0) return -1;
    std::printf("The studio is in %s: serve that folder (for example with python3 -m http.server --bind "
                "127.0.0.1 --directory %s) and open studio/index.html.\n",
                folder.c_str(), folder.c_str());
    return 0;
}
