// Where the window comes from on a desktop: the SDL module installed with
// the program, loaded with dlopen on first use. (The web player links its own
// table instead of this file.)
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "internal.h"
#include "platform.h"

// The module's folder as seen from the installed program's folder; the build
// sets it from the install layout.
#ifndef QUV_MODULE_DIR_FROM_PROGRAM
#define QUV_MODULE_DIR_FROM_PROGRAM "../lib/quv"
#endif

// The module beside the program (the build folder), else in the private
// library folder of an installed program, found relative to the program so
// that a moved installation still finds it.
static std::string window_module_path() {
    std::string folder = platform_program_folder();
    std::string beside = folder + "/libquv_sdl.so";
    if (access(beside.c_str(), F_OK) == 0) return beside;
    std::filesystem::path installed =
        std::filesystem::path(folder) / QUV_MODULE_DIR_FROM_PROGRAM / "libquv_sdl.so";
    return installed.lexically_normal().string();
}

const quv_window_api* window_module() {
    static bool tried = false;
    static const quv_window_api* api = nullptr;
    static std::string why;
    if (!tried) {
        tried = true;
        std::string path = window_module_path();
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        void* entry = handle ? dlsym(handle, "quv_window_module") : nullptr;
        if (!entry) {
            const char* error = dlerror();
            why = "cannot load the window module " + path + ": " + (error ? error : "no entry point");
        } else {
            api = reinterpret_cast<const quv_window_api* (*)()>(entry)();
            if (!api || api->abi != QUV_WINDOW_ABI) {
                api = nullptr;
                why = "the window module " + path + " belongs to another version of quv";
            }
        }
    }
    if (!api) record_failure("%s", why.c_str());
    return api;
}

// Started from a desktop: a display is there and standard error goes to no
// terminal a user would read.
bool desktop_message_boxes() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    bool display = (x11 && *x11) || (wayland && *wayland);
    return display && !isatty(STDERR_FILENO);
}
