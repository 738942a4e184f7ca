// SPDX-License-Identifier: GPL-2.0-or-later
// Code page 437, the characters of the screen font, and their Unicode
// values: texts are stored as these bytes, and everything that leaves the
// program or comes into it as Unicode goes through this one table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace code_page_437 {

// Unicode values of the bytes 0x80-0xFF.
inline constexpr uint16_t upper_half[128] = {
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
inline constexpr uint16_t control_symbols[32] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};

}  // namespace code_page_437

// The Unicode value of a code page 437 byte (the symbols the font draws for
// the control bytes, 0 for byte 0).
constexpr uint32_t unicode_of_cp437(unsigned char code) {
    if (code < 0x20) return code_page_437::control_symbols[code];
    if (code < 0x7F) return code;
    if (code == 0x7F) return 0x2302;
    return code_page_437::upper_half[code - 0x80];
}

// The code page 437 byte of a Unicode character, or -1 when the font has none
// (and for 0). Control bytes are only given for the symbols they draw.
constexpr int cp437_of_unicode(uint32_t unicode) {
    if (unicode >= 0x20 && unicode < 0x7F) return int(unicode);
    if (unicode == 0) return -1;
    for (int code = 0; code < 256; ++code)
        if (unicode_of_cp437(static_cast<unsigned char>(code)) == unicode) return code;
    return -1;
}

// The byte a text stores for a character of a UTF-8 source: ASCII as it is
// (tab and the other control characters included), any other character as
// the screen font's byte for it, or -1 when the font has none. The font's
// symbols at the places of tab, line feed and carriage return are not
// given: those bytes keep their meaning in a text.
constexpr int text_byte_of_unicode(uint32_t unicode) {
    if (unicode < 0x80) return int(unicode);
    int code = cp437_of_unicode(unicode);
    return code == '\t' || code == '\n' || code == '\r' ? -1 : code;
}

// Whether the screen font shows a character that a text holds: what a UTF-8
// source turns into "?" answers false.
constexpr bool font_shows(uint32_t unicode) { return unicode != 0 && text_byte_of_unicode(unicode) >= 0; }

// Reads one UTF-8 character from the `size` bytes at `text` into *c: the
// number of bytes it takes (1 to 4), or 0 when the bytes there are no
// well-formed UTF-8 (a stray continuation byte, a sequence cut short, an
// overlong form, a surrogate, a value past U+10FFFF) or there are none. What
// a stray byte stands for is the caller's choice.
inline int utf8_sequence(const unsigned char* text, size_t size, uint32_t* c) {
    if (size == 0) return 0;
    unsigned char first = text[0];
    if (first < 0x80) {
        *c = first;
        return 1;
    }
    int length = first > 0xF4 ? 0 : first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC2 && first < 0xE0 ? 2 : 0;
    if (length == 0 || size_t(length) > size) return 0;
    uint32_t value = first & (0x7Fu >> length);
    for (int i = 1; i < length; ++i) {
        if ((text[i] & 0xC0) != 0x80) return 0;
        value = value << 6 | (text[i] & 0x3Fu);
    }
    constexpr uint32_t smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    *c = value;
    return length;
}

// Appends one character as UTF-8.
inline void append_utf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | c >> 6);
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | c >> 12);
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | c >> 18);
        out += char(0x80 | (c >> 12 & 0x3F));
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

inline std::string utf8_of(uint32_t c) {
    std::string out;
    append_utf8(out, c);
    return out;
}

// What a text's tab, line feed and carriage return become in UTF-8: the
// symbols the font draws for them, as for every other control byte (a text
// shown as the screen shows it), or themselves (a text that keeps its line
// breaks and tabs where it leaves the screen).
enum layout_bytes { LAYOUT_AS_SYMBOLS, LAYOUT_KEPT };

// A NUL-terminated code page 437 text (nullptr for none) as UTF-8.
inline std::string utf8_from_cp437(const char* text, layout_bytes layout) {
    std::string out;
    if (!text) return out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        bool kept = layout == LAYOUT_KEPT && (*p == '\n' || *p == '\r' || *p == '\t');
        append_utf8(out, kept ? *p : unicode_of_cp437(*p));
    }
    return out;
}
