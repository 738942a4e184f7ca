// --export-web=DIR: a folder that plays the game from any static web server.
// It holds the web player's page and program (built beside quv by
// scripts/web.sh, or installed with it), the game as a compiled game file,
// and every picture the game names, under the same relative names the page
// will ask for.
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

// The installed player's folder as seen from the installed program's folder;
// the build sets it from the install layout.
#ifndef QUV_WEB_DIR_FROM_PROGRAM
#define QUV_WEB_DIR_FROM_PROGRAM "../share/quv/web"
#endif

namespace fs = std::filesystem;

namespace {

constexpr const char* PLAYER_FILES[] = {"index.html", "player.js", "player.css", "store.js", "text-view.js",
                                        "quv.js", "quv.wasm", "sw.js", "manifest.webmanifest",
                                        "favicon.png", "quv.svg", "quv-256.png"};
// The page's placeholder for the game it plays.
constexpr const char* GAME_PLACEHOLDER = "data-game=\"\"";

bool player_complete(const fs::path& folder) {
    std::error_code error;
    for (const char* name : PLAYER_FILES)
        if (!fs::is_regular_file(folder / name, error)) return false;
    return true;
}

// The web player's files: in the build folder beside the program, else where
// an installation put them. Empty when neither holds all of them.
fs::path find_player(std::string* looked_in) {
    fs::path program = platform_program_folder();
    fs::path candidates[] = {program / "web", (program / QUV_WEB_DIR_FROM_PROGRAM).lexically_normal()};
    for (const fs::path& candidate : candidates) {
        if (player_complete(candidate)) return candidate;
        *looked_in += (looked_in->empty() ? "" : " and ") + candidate.string();
    }
    return {};
}

bool read_file(const fs::path& path, std::string* content) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    content->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

int cannot(const std::string& what, const fs::path& path) {
    return record_failure("Cannot %s %s: %s", what.c_str(), path.c_str(), std::strerror(errno));
}

// Copies `from` to `to` whole (through write_whole_file, so a reader never
// meets half a file). 0, or -1 with the reason recorded.
int copy_whole(const fs::path& from, const fs::path& to) {
    std::string content;
    if (!read_file(from, &content)) return cannot("read", from);
    if (write_whole_file(to.c_str(), content.data(), content.size()) != 0) return cannot("write", to);
    return 0;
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
int write_page(const fs::path& player, const fs::path& folder) {
    std::string page;
    if (!read_file(player / "index.html", &page)) return cannot("read", player / "index.html");
    size_t at = page.find(GAME_PLACEHOLDER);
    if (at != std::string::npos)
        page.replace(at, std::strlen(GAME_PLACEHOLDER),
                     "data-game=\"" + html_attribute(game_name) + "\"");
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

// Copies the pictures the page can fetch. A missing picture is only a
// warning (the game shows an empty frame there, as it would on a desktop); a
// name reaching outside the game's folder is never copied.
int copy_pictures(const fs::path& folder) {
    for (const std::string& path : picture_paths()) {
        if (!plain_relative_path(path.c_str())) {
            std::fprintf(stderr, "quv: warning: the picture %s is outside the game's folder; not exported\n",
                         path.c_str());
            continue;
        }
        std::error_code error;
        if (!fs::is_regular_file(path, error)) {
            std::fprintf(stderr, "quv: warning: the picture %s is missing; not exported\n", path.c_str());
            continue;
        }
        fs::path target = folder / path;
        fs::create_directories(target.parent_path(), error);
        if (error) return cannot("make the folder", target.parent_path());
        if (int status = copy_whole(path, target)) return status;
    }
    return 0;
}

}  // namespace

int export_web(const std::string& folder_name) {
    std::string looked_in;
    fs::path player = find_player(&looked_in);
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
    if (int status = write_page(player, folder)) return status;
    fs::path game = folder / (std::string(game_name) + ".quv");
    if (write_compiled_game(game.c_str()) != 0) return cannot("write", game);
    if (int status = copy_pictures(folder)) return status;
    std::printf("The web page for %s is in %s: serve that folder (for example with "
                "python3 -m http.server --bind 127.0.0.1 --directory %s) and open index.html.\n",
                game_name, folder.c_str(), folder.c_str());
    return 0;
}
