// SPDX-License-Identifier: GPL-2.0-or-later
// Headless play: the keys come from a key script instead of a window.
//
// Every byte is a key with that code, except that a line feed is Enter, a
// carriage return is dropped, "{{" is a "{" and {NAME} names a key (case
// ignored): Enter, Esc, Backspace, Up, Down, F12, PrtSc, Undo (Ctrl+Z), PgUp,
// PgDn, or a decimal code; a single accented character in UTF-8 ({é}) is that
// character typed as text, as the window gives it.
// The whole script is read and checked before play starts, so a typing error
// in it stops the run before anything happens.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../database/code_page.h"
#include "internal.h"
#include "platform.h"

static bool headless = false;
static std::vector<int> script_keys;
static size_t script_next = 0;

static const struct {
    const char* name;
    int code;
} key_names[] = {
    {"enter", KEY_ENTER}, {"esc", KEY_ESCAPE}, {"backspace", KEY_BACKSPACE},
    {"up", KEY_UP},       {"down", KEY_DOWN},  {"f12", KEY_F12},
    {"prtsc", KEY_CTRL_PRTSC}, {"pgup", KEY_PAGE_UP},  {"pgdn", KEY_PAGE_DOWN}, {"undo", KEY_CTRL_Z},
};

// The key of a typed character written as one UTF-8 character that the font
// shows in its upper half, or -1.
static int typed_character_named(const char* text) {
    uint32_t unicode;
    int length = utf8_sequence(reinterpret_cast<const unsigned char*>(text), std::strlen(text), &unicode);
    if (length < 2 || text[length] != 0) return -1;
    int byte = cp437_of_unicode(unicode);
    return byte >= 0x80 ? typed_character_key(byte) : -1;
}

// The code a {NAME} stands for, or -1. Decimal codes must fit the 16 bits of a
// key code.
int key_named(const char* text) {
    int typed = typed_character_named(text);
    if (typed >= 0) return typed;
    std::string name = text;
    if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos) {
        long code = 0;
        for (char c : name) {
            code = code * 10 + (c - '0');
            if (code > 0xFFFF) return -1;
        }
        return code >= 1 ? int(code) : -1;
    }
    std::string lower;
    for (char c : name) lower += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    for (const auto& k : key_names)
        if (lower == k.name) return k.code;
    return -1;
}

// A name longer than this is shown cut short when it is reported.
constexpr size_t NAME_SHOWN_MAX = 40;

// Turns the script's text into key codes. Returns 0, or -1 with the line and
// the escape that is wrong recorded.
static int parse_script(const std::string& text, const char* path, std::vector<int>* keys) {
    int line = 1;
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\r') continue;
        if (c == '\n') {
            keys->push_back(KEY_ENTER);
            ++line;
            continue;
        }
        if (c != '{') {
            keys->push_back(c);
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '{') {
            keys->push_back('{');
            ++i;
            continue;
        }
        size_t close = text.find_first_of("}\n", i + 1);
        if (close == std::string::npos || text[close] != '}')
            return record_failure("%s:%d: \"{\" without \"}\" (write {{ for a \"{\")", path, line);
        std::string name = text.substr(i + 1, close - i - 1);
        int code = key_named(name.c_str());
        if (code < 0) {
            if (name.size() > NAME_SHOWN_MAX) name = name.substr(0, NAME_SHOWN_MAX) + "...";
            return record_failure("%s:%d: unknown key {%s}", path, line, name.c_str());
        }
        keys->push_back(code);
        i = close;
    }
    return 0;
}

// Reads all of a file ("-" = standard input) of at most KEY_SCRIPT_LIMIT
// bytes; reading stops one byte past the limit, so an endless file (a link to
// /dev/zero) is refused at once. 0, or -1 with the reason recorded.
static int read_all(const char* path, std::string* text) {
    bool is_stdin = std::strcmp(path, "-") == 0;
    std::FILE* file = is_stdin ? stdin : std::fopen(path, "rb");
    if (!file) return record_failure("cannot read the key script %s: %s", path, std::strerror(errno));
    char buffer[8192];
    size_t n;
    bool too_large = false;
    errno = 0;
    while (!too_large && (n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        text->append(buffer, n);
        too_large = text->size() > size_t(KEY_SCRIPT_LIMIT);
    }
    int error = std::ferror(file) ? (errno ? errno : EIO) : 0;
    if (!is_stdin) std::fclose(file);
    if (too_large)
        return record_failure("cannot read the key script %s: it is larger than %ld MB", path,
                              KEY_SCRIPT_LIMIT >> 20);
    if (error) return record_failure("cannot read the key script %s: %s", path, std::strerror(error));
    return 0;
}

int key_script_next(int* code) {
    if (script_next >= script_keys.size()) return 0;
    *code = script_keys[script_next++];
    return 1;
}

// ---------------------------------------------------------------- the key script as front end

// The script's keys are typed one at a time, as the program reads them.
static void type_next_key() {
    int code = 0;
    if (!key_script_next(&code)) no_more_keys();
    key_push(code);
}

static void look_at_nothing() {}

// No window, no box: nobody is there to close one.
static bool no_message_box(const char*, const char*) { return false; }
static void framebuffer_only(bool) {}
static void no_title(const char*) {}

static const front_end key_script_front_end = {
    type_next_key, look_at_nothing, nullptr, clock_pass, no_message_box,
    framebuffer_only, no_title, acknowledge_with_one_character,
};

int platform_set_key_script(const char* path) {
    std::string text;
    std::vector<int> keys;
    if (read_all(path, &text) != 0 || parse_script(text, path, &keys) != 0) return -1;
    script_keys = std::move(keys);
    script_next = 0;
    headless = true;
    use_front_end(key_script_front_end);
    return 0;
}

int platform_headless() { return headless ? 1 : 0; }
