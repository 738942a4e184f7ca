// SPDX-License-Identifier: GPL-2.0-or-later
// Pictures: every file a location or show names is read with the player's
// own picture decoder, which says why it would not show one.
#include <cstdio>
#include <cstring>
#include <map>
#include <sys/stat.h>

#include "check_context.h"
#include "pictures/pictures.h"

namespace {

// For a picture whose header the player refuses: its sample depth when that
// is the cause too, and the tool that makes it one the player shows.
std::string conversion_hint(const std::string& path, const std::string& fault) {
    unsigned char head[26] = {};
    FILE* file = std::fopen(path.c_str(), "rb");
    size_t got = file ? std::fread(head, 1, sizeof head, file) : 0;
    if (file) std::fclose(file);
    if (got < sizeof head || std::memcmp(head + 12, "IHDR", 4) != 0) return "";  // no header to convert from
    int depth = head[24];
    bool said = fault.find("bit depth") != std::string::npos;
    std::string bits = depth > 8 && !said ? format("; it has %d bits a sample, and the player shows at most 8", depth) : "";
    return bits + "; quvpic converts any PNG into one the player shows, as in " +
           in_quotes("quvpic original.png " + path);
}

// What is wrong with the picture at path, "" when nothing.
std::string picture_fault(const std::string& path) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return "is missing";
    if (S_ISDIR(info.st_mode)) return "is a folder, not a picture";
    const char* reason = "";
    int result = decode_picture(path.c_str(), nullptr, &reason);
    std::string problem = reason;
    if (result == -2) return "is not a PNG picture";
    if (result == -3) return "cannot be shown: " + problem + conversion_hint(path, problem);
    if (result != 0) return "cannot be shown: " + problem;
    if (!problem.empty()) return "is damaged: " + problem;
    return "";
}

struct picture_checker {
    check_context& c;
    std::map<std::string, std::string> faults;  // by path: each file is read once
};

void check_picture(picture_checker& p, text_ref name, const std::string& owner, int line) {
    if (!name) return;
    if (!*pool_text(name)) {
        warn(p.c, line, owner + " names no picture file (the picture region stays blank)");
        return;
    }
    char path[128];
    picture_path(pool_text(name), path);
    auto known = p.faults.find(path);
    if (known == p.faults.end()) known = p.faults.emplace(path, picture_fault(path)).first;
    if (known->second.empty()) return;
    warn(p.c, line, "the picture " + in_quotes(path) + " of " + owner + " " + known->second);
}

}  // namespace

void check_pictures(check_context& c, const std::string& game_folder) {
    picture_checker p{c, {}};
    set_picture_folder(game_folder.c_str());
    for (int n = 0; n <= highest_location(); ++n)
        if (location_defined(n))
            check_picture(p, db.locations[size_t(n)].picture, location_named(n), line_in(c.defined.locations, n));
    for (int n = 1; n <= highest_show(); ++n)
        check_picture(p, db.shows[size_t(n)].picture, format("show %d", n), line_in(c.defined.shows, n));
}
