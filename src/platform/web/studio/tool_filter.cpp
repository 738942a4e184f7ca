// SPDX-License-Identifier: GPL-2.0-or-later
// The index's map in the studio's tool build: there is no program to run, so
// "dot" is Graphviz compiled to WebAssembly, which the page (or its worker)
// hands in as Module.studioDot(dotText, argumentsJson) before it starts the
// program. Any other filter, or a page without it, fails as a missing
// program does on a desktop.
#include <emscripten.h>

#include <cstdlib>
#include <cstring>

#include "../../../index/index_page.h"

namespace {

// The SVG, or null with *error set; both are malloc'd for the caller to free.
EM_JS(char*, studio_dot, (const char* dot, const char* arguments, char** error), {
    function copy(text) {
        const size = lengthBytesUTF8(text) + 1;
        const at = _malloc(size);
        stringToUTF8(text, at, size);
        return at;
    }
    if (typeof Module.studioDot !== 'function') {
        HEAP32[error >> 2] = copy('Graphviz is not loaded in this page');
        return 0;
    }
    try {
        return copy(Module.studioDot(UTF8ToString(dot), JSON.parse(UTF8ToString(arguments))));
    } catch (e) {
        HEAP32[error >> 2] = copy(String(e && e.message || e));
        return 0;
    }
});

std::string json_strings(const std::vector<std::string>& items) {
    std::string json = "[";
    for (const std::string& item : items) {
        if (json.size() > 1) json += ",";
        json += "\"";
        for (char c : item) {
            if (c == '"' || c == '\\') json += '\\';
            json += c;
        }
        json += "\"";
    }
    return json + "]";
}

}  // namespace

// The limits bound a child process on the desktop; in the page the studio
// stops a tool job that runs too long instead.
int run_filter(const char* program, const std::vector<std::string>& arguments, const std::string& input,
               std::string* output, std::string* error, const filter_limits&) {
    if (std::strcmp(program, "dot") != 0) {
        *error = std::string(program) + " cannot run in the browser";
        return -1;
    }
    char* why = nullptr;
    char* svg = studio_dot(input.c_str(), json_strings(arguments).c_str(), &why);
    if (!svg) {
        *error = why ? why : "no layout";
        std::free(why);
        return -2;
    }
    *output = svg;
    std::free(svg);
    return 0;
}
