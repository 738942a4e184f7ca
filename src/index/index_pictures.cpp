// The pictures of the game index: every picture a location or show names,
// found where the player finds it and copied into the index's folder under a
// name of our own, unscrambled so that a browser shows it.
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "../database/database.h"
#include "../platform/platform.h"
#include "../screen/screen.h"
#include "index_page.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t PICTURE_FILE_LIMIT = 16 << 20;  // far above any 384x256 PNG
constexpr unsigned char PNG_SIGNATURE[8] = {137, 80, 78, 71, 13, 10, 26, 10};

uint32_t read_be32(const std::string& bytes, size_t at) {
    return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
           uint32_t(uint8_t(bytes[at + 2])) << 8 | uint32_t(uint8_t(bytes[at + 3]));
}

void write_be32(std::string* bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) (*bytes)[at + size_t(i)] = char(value >> (24 - 8 * i));
}

// The PNG without its scramble marker, its image data XORed back (the key
// restarts with every chunk) and their check sums made again. *scrambled
// says whether there was a marker. A chunk that runs past the end stops the
// walk; the rest is kept as it is.
std::string unscrambled(const std::string& png, bool* scrambled) {
    *scrambled = false;
    std::string out = png.substr(0, 8);
    size_t at = 8;
    while (at + 12 <= png.size()) {
        uint32_t length = read_be32(png, at);
        if (length > png.size() - at - 12) break;
        std::string chunk = png.substr(at, 12 + size_t(length));
        at += chunk.size();
        std::string type = chunk.substr(4, 4);
        if (type == "SrMB" && length == 4 && chunk.compare(8, 4, "quv?") == 0 && !*scrambled) {
            *scrambled = true;
            continue;
        }
        if (type == "IDAT" && *scrambled) {
            for (uint32_t i = 0; i < length; ++i) chunk[8 + i] = char(chunk[8 + i] ^ SCRAMBLE_KEY[i % 4]);
            uLong crc = crc32(0, reinterpret_cast<const Bytef*>(chunk.data() + 4), uInt(length + 4));
            write_be32(&chunk, 8 + length, uint32_t(crc));
        }
        out += chunk;
    }
    return out + png.substr(at);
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

// Reads the picture file whole, after its size was checked: a file larger
// than any picture is refused unread, whatever it claims to be.
bool read_picture_file(const std::string& path, std::string* bytes, std::string* problem) {
    int fd = open_regular_file(path.c_str());
    if (fd < 0) {
        *problem = errno == EACCES ? "cannot be read" : "not found at " + path;
        return false;
    }
    struct stat info = {};
    if (fstat(fd, &info) != 0 || info.st_size > off_t(PICTURE_FILE_LIMIT)) {
        close(fd);
        *problem = "far too large for a picture";
        return false;
    }
    bytes->resize(size_t(info.st_size));
    size_t got = 0;
    bool failed = false;
    while (got < bytes->size()) {
        ssize_t n = read(fd, &(*bytes)[got], bytes->size() - got);
        if (n < 0 && errno == EINTR) continue;
        failed = n < 0;
        if (n <= 0) break;
        got += size_t(n);
    }
    close(fd);
    bytes->resize(got);
    if (failed) *problem = "cannot be read";
    else if (bytes->size() < 24 || std::memcmp(bytes->data(), PNG_SIGNATURE, 8) != 0) *problem = "not a PNG file";
    return problem->empty();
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
        if (read_be32(bytes, 16) != uint32_t(PICTURE_WIDTH) || read_be32(bytes, 20) != uint32_t(PICTURE_HEIGHT))
            picture.problem = "not 384x256 pixels: the game shows an empty frame";
        fs::path target = fs::path(folder) / "pictures" / copy_name(pictures->size(), pool_text(name));
        if (make_picture_folder(target.parent_path()) != 0) return -1;
        if (write_whole_file(target.c_str(), bytes.data(), bytes.size()) != 0)
            return record_failure("Cannot write %s: %s", target.c_str(), std::strerror(errno));
        picture.copied = "pictures/" + target.filename().string();
    }
    return 0;
}
