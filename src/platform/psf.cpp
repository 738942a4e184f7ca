// SPDX-License-Identifier: GPL-2.0-or-later
// PSF1: 4-byte header (0x36 0x04, mode, glyph height), 256 or 512 glyphs one
// byte a row, then an optional table of little-endian 16-bit code points per
// glyph. PSF2: 32-byte little-endian header, glyphs of any size, then an
// optional table of UTF-8 code points per glyph.
#include "psf.h"

#include <zlib.h>

#include <cerrno>
#include <cstring>

#include "../database/byte_order.h"
#include "../database/code_page.h"

// Copies count glyphs of bytes_per_glyph from data + offset, after checking they
// are all there.
static int take_glyphs(const unsigned char* data, size_t size, size_t offset, psf_font* font,
                       std::string* error) {
    // psf_decode has bounded both factors by now: at most 65536 glyphs of 64 rows of 8 bytes, or
    // 33554432 bytes, so the product fits even a 32-bit size_t.
    size_t need = size_t(font->count) * size_t(font->bytes_per_glyph);
    // The offset is compared first so that the subtraction cannot wrap below zero.
    if (offset > size || size - offset < need) {
        *error = "the glyphs are cut short (" + std::to_string(size) + " bytes, " +
                 std::to_string(offset + need) + " needed)";
        return -1;
    }
    font->glyphs.assign(data + offset, data + offset + need);
    return 0;
}

// PSF1 table: per glyph, 16-bit values up to 0xFFFF; 0xFFFE starts sequences
// of several code points, which a one-byte-a-character screen cannot use.
static int psf1_table(const unsigned char* p, size_t left, psf_font* font, std::string* error) {
    byte_reader table = make_reader(p, left);
    for (int glyph = 0; glyph < font->count; ++glyph) {
        bool in_sequence = false;
        for (;;) {
            uint32_t value = get_le16(table);
            if (table.failed) {
                *error = "the Unicode table is cut short";
                return -1;
            }
            // Ends this glyph's entry only. For glyph 5 the values 0x41, 0x391, 0xFFFE, 0x41,
            // 0x30A, 0xFFFF store (0x41, 5) and (0x391, 5); the rest is read and dropped.
            if (value == 0xFFFF) break;
            if (value == 0xFFFE) in_sequence = true;
            else if (!in_sequence) font->unicode.emplace_back(value, glyph);
        }
    }
    return 0;
}

// PSF2 table: per glyph, UTF-8 characters up to 0xFF; 0xFE starts sequences.
static int psf2_table(const unsigned char* p, size_t left, psf_font* font, std::string* error) {
    for (int glyph = 0; glyph < font->count; ++glyph) {
        bool in_sequence = false;
        for (;;) {
            if (left < 1) {
                *error = "the Unicode table is cut short";
                return -1;
            }
            // 0xFF and 0xFE never occur in UTF-8, so both markers can be told apart before
            // anything is decoded.
            unsigned char lead = *p;
            if (lead == 0xFF) {
                ++p;
                --left;
                break;
            }
            if (lead == 0xFE) {
                in_sequence = true;
                ++p;
                --left;
                continue;
            }
            uint32_t value = 0;
            // Characters inside a sequence are decoded too, though not stored: their length is
            // needed to find the next marker, and bad UTF-8 there still fails the font.
            size_t n = size_t(utf8_sequence(p, left, &value));
            if (n == 0) {
                *error = "the Unicode table holds bad UTF-8";
                return -1;
            }
            if (!in_sequence) font->unicode.emplace_back(value, glyph);
            p += n;
            left -= n;
        }
    }
    return 0;
}

// Each format's sizes are checked before take_glyphs uses them, and the table is read last because
// it starts where the glyphs end. After -1 the font may be partly filled, so callers must not use
// it.
int psf_decode(const unsigned char* data, size_t size, psf_font* font, std::string* error) {
    *font = psf_font{};
    if (size >= 4 && data[0] == 0x36 && data[1] == 0x04) {
        font->width = 8;
        font->height = data[3];
        font->count = (data[2] & 1) ? 512 : 256;
        // Glyphs are 8 pixels wide, so a row is one byte and the height, up to 255, is also the
        // glyph's size.
        font->bytes_per_glyph = font->height;
        if (font->height == 0) {
            *error = "the glyph height is 0";
            return -1;
        }
        if (take_glyphs(data, size, 4, font, error) != 0) return -1;
        // take_glyphs has proved that the file reaches this far, so size - end cannot wrap. With
        // 256 glyphs of 16 rows the table starts at 4 + 4096 = 4100.
        size_t end = 4 + font->glyphs.size();
        if ((data[2] & 6) && psf1_table(data + end, size - end, font, error) != 0) return -1;
        return 0;
    }
    byte_reader header = make_reader(data, size);
    // The reader moves on with each call, so the fields below must be read in file order; eight of
    // 4 bytes make up the 32 required here.
    if (size >= 32 && get_le32(header) == 0x864AB572u) {
        skip_bytes(header, 4);  // the version
        uint32_t header_size = get_le32(header);
        uint32_t flags = get_le32(header);
        uint32_t count = get_le32(header);
        uint32_t glyph_size = get_le32(header);
        uint32_t height = get_le32(header);
        uint32_t width = get_le32(header);
        // These limits come before the multiplication below and the conversions to int, keeping
        // both from overflowing.
        if (width == 0 || height == 0 || width > 64 || height > 64 || count == 0 ||
            count > 65536) {
            *error = "the header gives an unusable size (" + std::to_string(width) + "x" +
                     std::to_string(height) + ", " + std::to_string(count) + " glyphs)";
            return -1;
        }
        // Rows are padded to whole bytes: a 12x24 glyph has (12 + 7) / 8 = 2 bytes a row and 48 in
        // all.
        if (glyph_size != height * ((width + 7) / 8)) {
            *error = "the glyph size does not match the glyph width and height";
            return -1;
        }
        // A header longer than 32 bytes is accepted, and the glyphs are taken from where it ends.
        if (header_size < 32 || header_size > size) {
            *error = "the header size is wrong";
            return -1;
        }
        font->width = int(width);
        font->height = int(height);
        font->count = int(count);
        font->bytes_per_glyph = int(glyph_size);
        if (take_glyphs(data, size, header_size, font, error) != 0) return -1;
        size_t end = header_size + font->glyphs.size();
        if ((flags & 1) && psf2_table(data + end, size - end, font, error) != 0) return -1;
        return 0;
    }
    *error = "it is not a PSF font";
    return -1;
}

// Scans in file order, so a code point listed for several glyphs gives the lowest index. A font
// without a table always gives -1.
int psf_find_unicode(const psf_font& font, uint32_t unicode) {
    for (const auto& entry : font.unicode)
        if (entry.first == unicode) return entry.second;
    return -1;
}

int psf_read_file(const char* path, size_t limit, std::vector<unsigned char>* data,
                  std::string* error) {
    data->clear();
    gzFile file = gzopen(path, "rb");  // reads plain files unchanged
    if (!file) {
        *error = std::strerror(errno ? errno : ENOENT);
        return -1;
    }
    unsigned char buffer[16384];
    for (;;) {
        int n = gzread(file, buffer, sizeof buffer);
        if (n < 0) {
            int code = 0;
            // The text belongs to the open file, so it is copied into error before gzclose.
            const char* reason = gzerror(file, &code);
            *error = code == Z_ERRNO       ? std::strerror(errno)
                     : code == Z_BUF_ERROR ? "the gzip data are cut short"
                                           : reason;
            gzclose(file);
            return -1;
        }
        if (n == 0) break;
        // Checked before appending, so a small file that inflates hugely cannot grow data past the
        // limit; exactly limit bytes still pass.
        if (data->size() + size_t(n) > limit) {
            *error = "it is too large for a font";
            gzclose(file);
            return -1;
        }
        data->insert(data->end(), buffer, buffer + n);
    }
    // A gzip stream that stops early is only noticed at the end.
    int code = 0;
    const char* reason = gzerror(file, &code);
    if (code != Z_OK) {
        *error = code == Z_BUF_ERROR ? "the gzip data are cut short" : reason;
        gzclose(file);
        return -1;
    }
    gzclose(file);
    return 0;
}

int psf_load(const char* path, psf_font* font, std::string* error) {
    std::vector<unsigned char> data;
    // Tighter than psf_decode's own limits: 64x64 glyphs take 512 bytes each, so fewer than 8192
    // of them fit.
    if (psf_read_file(path, size_t(4) << 20, &data, error) != 0) return -1;
    return psf_decode(data.data(), data.size(), font, error);
}
