// SPDX-License-Identifier: GPL-2.0-or-later
// --export-studio=DIR: a folder that serves the studio from any static web
// server, offline: the web player's files at its top (the studio's play pane
// and its published pages use them) and the studio in DIR/studio/. Both come
// from the web build beside the program (scripts/web.sh) or from where an
// installation put them. No game is read.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "driver.h"
#include "platform/platform.h"
#include "web_folder.h"

namespace fs = std::filesystem;

namespace {

// What a complete web folder with the studio holds at the least.
constexpr const char* NEEDED[] = {"index.html", "quv.js", "quv.wasm", "studio/index.html", "studio/studio.js",
                                  "studio/quv-tool.js", "studio/quv-tool.wasm"};

// The regular files of `from` into `to`, and with `deep` its folders too.
int copy_folder(const fs::path& from, const fs::path& to, bool deep) {
    std::error_code error;
    fs::create_directories(to, error);
    if (error) return record_failure("Cannot make the folder %s: %s", to.c_str(), error.message().c_str());
    for (const fs::directory_entry& entry : fs::directory_iterator(from, error)) {
        fs::path target = to / entry.path().filename();
        if (entry.is_regular_file(error)) {
            if (copy_whole(entry.path(), target) != 0) return -1;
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
    fs::path web = find_web_folder(NEEDED, &looked_in);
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
