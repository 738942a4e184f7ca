// SPDX-License-Identifier: GPL-2.0-or-later
// quv --index=DIR: the game index written into its folder, the page last, so
// that it never names a picture that is not there yet.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "../platform/platform.h"
#include "index_page.h"

namespace fs = std::filesystem;

int write_index(const char* folder, const char* origin, const std::vector<check_problem>& problems,
                std::string* map_note, const source_places* places) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) return record_failure("Cannot make the folder %s: %s", folder, error.message().c_str());
    std::map<std::string, index_picture> pictures;
    if (copy_index_pictures(folder, &pictures) != 0) return -1;
    prepare_index_lookups();
    prepare_index_places(places);
    game_rules rules = collect_rules();
    index_page_input input = {origin, &rules, &pictures, &problems, "", ""};
    input.map_svg = map_svg(map_dot(rules), &input.map_missing);
    *map_note = input.map_missing;
    std::string page = index_page(input);
    fs::path target = fs::path(folder) / "index.html";
    if (write_whole_file(target.c_str(), page.data(), page.size()) != 0)
        return record_failure("Cannot write %s: %s", target.c_str(), std::strerror(errno));
    return 0;
}
