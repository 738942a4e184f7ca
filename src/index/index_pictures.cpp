// SPDX-License-Identifier: GPL-2.0-or-later
// The pictures of the game index: every picture a location or show names,
// found where the player finds it and copied into the index's folder under a
// name of our own, unscrambled so that a browser shows it.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "../platform/platform.h"
#include "../pictures/pictures.h"
#include "index_page.h"

namespace fs = std::filesystem;

namespace {

// The PNG without its scramble marker, its image data XORed back (the key
// restarts with every chunk) and their check sums made again. *scrambled
// says whether there was a marker. A chunk that runs past the end stops the
// walk; the rest is kept as it is.
std::string unscrambled(const std::string& png, bool* scrambled) {
    *scrambled = false;
    byte_reader in = make_reader(png.data(), png.size());
    skip_bytes(in, 8);
    byte_buffer out(png.begin(), png.begin() + std::min<std::ptrdiff_t>(std::ptrdiff_t(png.size()), 8));
    png_chunk chunk;
    while (next_png_chunk(in, &chunk) && chunk.whole) {
        if (is_scramble_marker(chunk) && !*scrambled) {
            *scrambled = true;
            continue;
        }
        if (!*scrambled || std::memcmp(chunk.type, "IDAT", 4) != 0) {  // kept as it is
            put_bytes(out, png.data() + chunk.start, in.at - chunk.start);
            continue;
        }
        byte_buffer data(chunk.data, chunk.data + chunk.length);
        int key_position = 0;
        scramble_bytes(data.data(), data.size(), &key_position);
        append_png_chunk(out, "IDAT", data.data(), chunk.length);
    }
    return std::string(out.begin(), out.end()) + png.substr(chunk.start);
}

// Whether the PNG's header gives the size every picture has.
bool picture_sized(const std::string& png) {
    byte_reader in = make_reader(png.data(), png.size());
    skip_bytes(in, 16);
    uint32_t width = get_be32(in);
    uint32_t height = get_be32(in);
    return !in.failed && width == uint32_t(PICTURE_WIDTH) && height == uint32_t(PICTURE_HEIGHT);
}

// A file name of our own for the n-th picture: its number and the letters of
// its last part, so nothing in a game's names can reach outside the folder.
std::string copy_name(size_t n, const std::string& picture) {
    std::string base = fs::path(picture).filename().string();
    std::string name = std::to_string(n) + "-";
    for (char c : base) name += (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-') ? c : '_';
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".png") != 0) name += ".png";
    return name;
}

// The folder the copies go into, made when missing. A link there, or
// anything else that is no folder of its own, is refused: the index writes
// only inside its folder.
int make_picture_folder(const fs::path& folder) {
    std::error_code error;
    fs::create_directory(folder, error);
    fs::file_status status = fs::symlink_status(folder, error);
    if (error || status.type() != fs::file_type::directory)
        return record_failure("Cannot make the folder %s: %s", folder.c_str(),
                              error ? error.message().c_str() : "something that is no folder is in its place");
    return 0;
}

}  // namespace

int copy_index_pictures(const std::string& folder, std::map<std::string, index_picture>* pictures) {
    std::vector<text_ref> names;
    for (const location_record& location : db.locations) names.push_back(location.picture);
    for (const show_record& show : db.shows) names.push_back(show.picture);
    for (text_ref name : names) {
        if (!name || !*pool_text(name) || pictures->count(pool_text(name))) continue;
        index_picture& picture = (*pictures)[pool_text(name)];
        char path[128];  // what picture_path fills in
        picture_path(pool_text(name), path);
        picture.source = path;
        std::string bytes;
        if (!read_picture_file(path, &bytes, &picture.problem)) continue;
        bytes = unscrambled(bytes, &picture.scrambled);
        if (!picture_sized(bytes))
            picture.problem = "not 384x256 pixels: the game shows an empty frame";
        fs::path target = fs::path(folder) / "pictures" / copy_name(pictures->size(), pool_text(name));
        if (make_picture_folder(target.parent_path()) != 0) return -1;
        if (write_whole_file(target.c_str(), bytes.data(), bytes.size()) != 0)
            return record_failure("Cannot write %s: %s", target.c_str(), std::strerror(errno));
        picture.copied = "pictures/" + target.filename().string();
    }
    return 0;
}
