// Code page 437: the characters the screen font shows, and their Unicode
// values for the places that leave the screen (message boxes, titles, the
// transcript, fonts with a Unicode table, typed text).
#include <cstddef>
#include <cstring>
#include <string>

#include "internal.h"
#include "platform.h"

// Unicode values of the bytes 0x80-0xFF.
static const uint16_t upper_half[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 0x80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 0x90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 0xA0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 0xB0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 0xC0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 0xD0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 0xE0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 0xF0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// The symbols the font draws for the control bytes 0x00-0x1F.
static const uint16_t control_symbols[32] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};

uint32_t cp437_to_unicode(unsigned char code) {
    if (code < 0x20) return control_symbols[code];
    if (code < 0x7F) return code;
    if (code == 0x7F) return 0x2302;
    return upper_half[code - 0x80];
}

int unicode_to_cp437(uint32_t unicode) {
    if (unicode >= 0x20 && unicode < 0x7F) return int(unicode);
    if (unicode == 0) return -1;
    for (int code = 0; code < 256; ++code)
        if (cp437_to_unicode(static_cast<unsigned char>(code)) == unicode) return code;
    return -1;
}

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
