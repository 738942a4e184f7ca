// Code page 437: the characters the screen font shows, and their Unicode
// values for the places that leave the screen (message boxes, titles, the
// transcript, fonts with a Unicode table, typed text).
#include <cstddef>
#include <cstring>
#include <string>

#include "../database/code_page.h"
#include "internal.h"
#include "platform.h"

uint32_t cp437_to_unicode(unsigned char code) { return unicode_of_cp437(code); }

int unicode_to_cp437(uint32_t unicode) { return cp437_of_unicode(unicode); }

// Writes one code point as UTF-8 if it fits before out[size - 1]; returns the
// bytes written (0 when it does not fit, so a character is never cut in half).
static int put_utf8(uint32_t c, char* out, int room) {
    unsigned char b[3];
    int n;
    if (c < 0x80) {
        b[0] = static_cast<unsigned char>(c);
        n = 1;
    } else if (c < 0x800) {
        b[0] = static_cast<unsigned char>(0xC0 | c >> 6);
        b[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        n = 2;
    } else {
        b[0] = static_cast<unsigned char>(0xE0 | c >> 12);
        b[1] = static_cast<unsigned char>(0x80 | (c >> 6 & 0x3F));
        b[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        n = 3;
    }
    if (n > room) return 0;
    for (int i = 0; i < n; ++i) out[i] = static_cast<char>(b[i]);
    return n;
}

int cp437_to_utf8(const char* text, char* out, int size) {
    if (size <= 0) return 0;
    int length = 0;
    for (size_t i = 0; text && text[i]; ++i) {
        unsigned char code = static_cast<unsigned char>(text[i]);
        // Line breaks and tabs keep their meaning outside the screen.
        uint32_t c = (code == '\n' || code == '\r' || code == '\t') ? code : cp437_to_unicode(code);
        int n = put_utf8(c, out + length, size - 1 - length);
        if (n == 0) break;
        length += n;
    }
    out[length] = '\0';
    return length;
}

std::string utf8_from_cp437(const char* text) {
    if (!text) return "";
    std::string out(std::strlen(text) * 3 + 1, '\0');
    out.resize(size_t(cp437_to_utf8(text, out.data(), int(out.size()))));
    return out;
}
