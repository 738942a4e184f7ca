// SPDX-License-Identifier: GPL-2.0-or-later
// The window's scale and full-screen state, remembered between runs in
// quv/window.conf of the user's configuration folder. The file is a few
// "name=value" lines; one that cannot be read, or holds anything else than
// what we write, is ignored as a whole, and rewritten at the next change.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "database/database.h"
#include "driver.h"
#include "platform/platform.h"

namespace {

constexpr size_t MAX_FILE_SIZE = 4096;

struct window_settings {
    int scale = 0;  // 0 = not known
    int full_screen = -1;  // -1 = not known
};

std::string settings_folder() {
    std::string config = platform_config_folder();
    return config.empty() ? "" : config + "/quv";
}

// A whole number from `low` to `high`, digits only; -1 for anything else.
int read_value(const std::string& text, int low, int high) {
    if (text.empty() || text.size() > 2) return -1;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value >= low && value <= high ? value : -1;
}

// False when any line is not a comment, an empty line or a known setting
// with a good value; names we do not know are passed over, so a later
// version's file still gives what this one understands.
bool parse(const std::string& content, window_settings* settings) {
    size_t at = 0;
    while (at < content.size()) {
        size_t end = content.find('\n', at);
        if (end == std::string::npos) end = content.size();
        std::string line = content.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        size_t equals = line.find('=');
        if (equals == std::string::npos || equals == 0) return false;
        std::string name = line.substr(0, equals), value = line.substr(equals + 1);
        for (char c : name)
            if (!(c == '_' || (c >= 'a' && c <= 'z'))) return false;
        if (name == "scale" && (settings->scale = read_value(value, 1, MAX_WINDOW_SCALE)) < 0) return false;
        if (name == "full_screen" && (settings->full_screen = read_value(value, 0, 1)) < 0) return false;
    }
    return true;
}

// Writes the settings whole through a fresh file, so that a run that ends
// half-way never leaves a cut file. A folder or file that cannot be written
// is said once a run; play goes on.
void remember(int scale, int full_screen) {
    static bool complained = false;
    std::string folder = settings_folder();
    if (folder.empty()) return;
    char text[128];
    int length = std::snprintf(text, sizeof text,
                               "# The quv window, as it was last left\nscale=%d\nfull_screen=%d\n",
                               scale, full_screen ? 1 : 0);
    std::string file = folder + "/window.conf", why;
    if (platform_make_folders(folder) != 0) why = failure_reason();
    else if (write_whole_file(file.c_str(), text, size_t(length)) != 0) why = std::strerror(errno);
    if (!why.empty() && !complained) {
        complained = true;
        std::fprintf(stderr, "quv: cannot remember the window's settings in %s: %s\n", file.c_str(),
                     why.c_str());
    }
}

}  // namespace

void use_window_settings(bool scale_given) {
    platform_on_window_change(remember);
    std::string folder = settings_folder();
    if (folder.empty() || scale_given) return;
    std::string content;
    window_settings settings;
    if (platform_read_small_file(folder + "/window.conf", MAX_FILE_SIZE, &content) != 0 ||
        !parse(content, &settings))
        return;
    if (settings.scale > 0) platform_set_scale(settings.scale);
    if (settings.full_screen >= 0) platform_set_full_screen(settings.full_screen);
}
