// SPDX-License-Identifier: GPL-2.0-or-later
// --export-web=DIR: a folder that plays the game from any static web server.
// It holds the web player's page and program (built beside quv by
// scripts/web.sh, or installed with it), the game as a compiled game file
// under its own name, and every picture the game names, under the same
// relative names the page will ask for. Nothing is written outside the
// folder, and no file is published from outside the game's folder.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <system_error>

#include "database/database.h"
#include "driver.h"
#include "engine/engine.h"
#include "platform/platform.h"
#include "web_folder.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* PLAYER_FILES[] = {"index.html", "player.js", "player.css", "store.js", "text-view.js",
                                        "quv.js", "quv.wasm", "sw.js", "manifest.webmanifest",
                                        "favicon.png", "quv.svg", "quv-256.png"};
constexpr unsigned char PNG_SIGNATURE[8] = {137, 80, 78, 71, 13, 10, 26, 10};
constexpr off_t PICTURE_FILE_LIMIT = 16 << 20;  // what the player reads of a picture at most
// The page's placeholder for the game it plays.
constexpr const char* GAME_PLACEHOLDER = "data-game=\"\"";

bool read_file(const fs::path& path, std::string* content) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    content->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

int cannot(const std::string& what, const fs::path& path) {
    return record_failure("Cannot %s %s: %s", what.c_str(), path.c_str(), std::strerror(errno));
}

std::string html_attribute(const char* text) {
    std::string out;
    for (const char* c = text; *c; ++c) {
        switch (*c) {
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += *c;
        }
    }
    return out;
}

// The page, made to play this game when its address names none.
int write_page(const fs::path& player, const fs::path& folder, const std::string& name) {
    std::string page;
    if (!read_file(player / "index.html", &page)) return cannot("read", player / "index.html");
    size_t at = page.find(GAME_PLACEHOLDER);
    if (at != std::string::npos)
        page.replace(at, std::strlen(GAME_PLACEHOLDER),
                     "data-game=\"" + html_attribute(name.c_str()) + "\"");
    fs::path target = folder / "index.html";
    if (write_whole_file(target.c_str(), page.data(), page.size()) != 0) return cannot("write", target);
    return 0;
}

// The pictures' names as the player opens them: ImagePath/NAME, or NAME.
std::set<std::string> picture_paths() {
    std::set<std::string> names;
    auto add = [&names](text_ref picture) {
        if (!picture || !*pool_text(picture)) return;
        std::string name = pool_text(picture);
        names.insert(db.ImagePath[0] ? std::string(db.ImagePath) + "/" + name : name);
    };
    for (const location_record& location : db.locations) add(location.picture);
    for (const show_record& show : db.shows) add(show.picture);
    return names;
}

// Whether `path` (absolute, its links resolved) lies inside `folder` (the same).
bool inside(const fs::path& path, const fs::path& folder) {
    auto [end, at] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return end == folder.end() && at != path.end();
}

// The file the player reads for the picture at the relative `path`: in the
// working folder, else in the game's folder, as the player looks it up.
// "" with *why set when there is none that may be published: one missing,
// one whose links lead out of the folder it was found in, one that is no
// ordinary file or no PNG file.
std::string picture_source(const std::string& path, const fs::path& game_folder, std::string* why) {
    std::error_code error;
    fs::path root = ".";
    if (!fs::exists(path, error) && !game_folder.empty()) root = game_folder;
    fs::path source = root / path;
    fs::path resolved = fs::canonical(source, error);
    if (error) {
        *why = "is missing";
        return "";
    }
    if (!inside(resolved, fs::canonical(root, error)) || error) {
        *why = "leads outside the game's folder";
        return "";
    }
    int fd = open_regular_file(resolved.c_str());
    if (fd < 0) {
        *why = "is not an ordinary file";
        return "";
    }
    struct stat info = {};
    unsigned char signature[8] = {};
    bool png = read(fd, signature, 8) == 8 && std::memcmp(signature, PNG_SIGNATURE, 8) == 0;
    bool sized = fstat(fd, &info) == 0 && info.st_size <= PICTURE_FILE_LIMIT;
    close(fd);
    if (!png || !sized) {
        *why = !png ? "is not a PNG file" : "is larger than any picture";
        return "";
    }
    return resolved.string();
}

// Makes the folders of the relative `path` inside `folder`, one part at a
// time; a part that is already there must be a folder, not a link.
int make_folders_inside(const fs::path& folder, const fs::path& path) {
    fs::path at = folder;
    for (const fs::path& part : path.parent_path()) {
        at /= part;
        std::error_code error;
        fs::create_directory(at, error);
        if (error || fs::symlink_status(at, error).type() != fs::file_type::directory) {
            errno = error ? error.value() : ENOTDIR;
            return cannot("make the folder", at);
        }
    }
    return 0;
}

// Copies the pictures the page can fetch. A picture that cannot be
// published is only a warning (the game shows an empty frame there, as it
// would on a desktop); a name reaching outside the game's folder, or a file
// that does, is never copied.
int copy_pictures(const fs::path& folder, const fs::path& game_folder) {
    for (const std::string& path : picture_paths()) {
        if (!plain_relative_path(path.c_str())) {
            std::fprintf(stderr, "quv: warning: the picture %s is outside the game's folder; not exported\n",
                         path.c_str());
            continue;
        }
        std::string why;
        std::string source = picture_source(path, game_folder, &why);
        if (source.empty()) {
            std::fprintf(stderr, "quv: warning: the picture %s %s; not exported\n", path.c_str(), why.c_str());
            continue;
        }
        if (int status = make_folders_inside(folder, path)) return status;
        if (int status = copy_whole(source, folder / path)) return status;
    }
    return 0;
}

}  // namespace

int export_web(const std::string& folder_name) {
    std::string looked_in;
    fs::path player = find_web_folder(PLAYER_FILES, &looked_in);
    if (player.empty())
        return record_failure("The web player is not built (looked in %s): build it with "
                              "scripts/web.sh in the source folder.",
                              looked_in.c_str());
    fs::path folder = folder_name;
    std::error_code error;
    fs::create_directories(folder, error);
    if (error || !fs::is_directory(folder, error))
        return record_failure("Cannot make the folder %s!", folder.c_str());
    for (const char* name : PLAYER_FILES) {
        if (std::strcmp(name, "index.html") == 0) continue;
        if (int status = copy_whole(player / name, folder / name)) return status;
    }
    // The game goes into the folder under its own name, whatever folder the
    // command line named it in, and the page asks for it by that name.
    std::string name = program_name(game_name);
    fs::path game_folder = fs::path(game_name).parent_path();
    if (int status = write_page(player, folder, name)) return status;
    fs::path game = folder / (name + ".quv");
    if (write_compiled_game(game.c_str()) != 0) return cannot("write", game);
    if (int status = copy_pictures(folder, game_folder)) return status;
    std::printf("The web page for %s is in %s: serve that folder (for example with "
                "python3 -m http.server --bind 127.0.0.1 --directory %s) and open index.html.\n",
                game_name, folder.c_str(), folder.c_str());
    return 0;
}
