// SPDX-License-Identifier: GPL-2.0-or-later
// Where the loadable modules come from on a desktop: the SDL window module and
// the line editor module installed with the program, each loaded with dlopen
// on first use. (The web player links its own window table instead of this
// file, and has no line editor.)
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "internal.h"
#include "platform.h"

// The modules' folder as seen from the installed program's folder; the build
// sets it from the install layout.
#ifndef QUV_MODULE_DIR_FROM_PROGRAM
#define QUV_MODULE_DIR_FROM_PROGRAM "../lib/quv"
#endif

// A module beside the program (the build folder), else in the private
// library folder of an installed program, found relative to the program so
// that a moved installation still finds it.
static std::string module_path(const char* file) {
    std::string folder = platform_program_folder();
    std::string beside = folder + "/" + file;
    if (access(beside.c_str(), F_OK) == 0) return beside;
    std::filesystem::path installed = std::filesystem::path(folder) / QUV_MODULE_DIR_FROM_PROGRAM / file;
    return installed.lexically_normal().string();
}

// Where a module is and what its table must begin with (every table opens
// with its `abi` number).
struct module_kind {
    const char* what;
    const char* file;
    const char* entry;
    int abi;
};

// The module's table from its entry point, or nullptr with *why said.
static const void* load_module(const module_kind& kind, std::string* why) {
    std::string path = module_path(kind.file);
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    void* entry = handle ? dlsym(handle, kind.entry) : nullptr;
    if (!entry) {
        const char* error = dlerror();
        *why = std::string("cannot load the ") + kind.what + " " + path + ": " + (error ? error : "no entry point");
        return nullptr;
    }
    const void* table = reinterpret_cast<const void* (*)()>(entry)();
    if (!table || *static_cast<const int*>(table) != kind.abi) {
        *why = std::string("the ") + kind.what + " " + path + " belongs to another version of quv";
        return nullptr;
    }
    return table;
}

// Loads once; every later call gives the same answer, and records the same
// reason when there is none.
static const void* module_once(const module_kind& kind, bool* tried, const void** table, std::string* why) {
    if (!*tried) {
        *tried = true;
        *table = load_module(kind, why);
    }
    if (!*table) record_failure("%s", why->c_str());
    return *table;
}

const quv_window_api* window_module() {
    static bool tried = false;
    static const void* table = nullptr;
    static std::string why;
    static const module_kind kind = {"window module", "libquv_sdl.so", "quv_window_module", QUV_WINDOW_ABI};
    return static_cast<const quv_window_api*>(module_once(kind, &tried, &table, &why));
}

const quv_line_editor_api* line_editor_module() {
    static bool tried = false;
    static const void* table = nullptr;
    static std::string why;
    static const module_kind kind = {"line editor module", "libquv_edit.so", "quv_line_editor_module",
                                     QUV_LINE_EDITOR_ABI};
    return static_cast<const quv_line_editor_api*>(module_once(kind, &tried, &table, &why));
}

// Started from a desktop: a display is there and standard error goes to no
// terminal a user would read.
bool desktop_message_boxes() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    bool display = (x11 && *x11) || (wayland && *wayland);
    return display && !isatty(STDERR_FILENO);
}
