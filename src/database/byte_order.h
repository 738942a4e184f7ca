// SPDX-License-Identifier: GPL-2.0-or-later
// Little- and big-endian numbers in byte strings: every file this program
// reads or writes goes through these. Reading is done through a cursor that
// knows where its bytes end: a read past the end fails, gives 0 and leaves
// the cursor failed, so a reader checks once, at the end, whether all it read
// was really there. Writing appends to a byte buffer, which cannot overflow.
//
// Header-only and free of the rest of the database, so that every layer and
// the tools can use it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

using byte_buffer = std::vector<unsigned char>;

// ---------------------------------------------------------------- reading

struct byte_reader {
    const unsigned char* data = nullptr;
    size_t size = 0;
    size_t at = 0;        // the next byte to read
    bool failed = false;  // a read ran past the end (the cursor then stands at the end)
};

inline byte_reader make_reader(const void* data, size_t size) {
    byte_reader r;
    r.data = static_cast<const unsigned char*>(data);
    r.size = size;
    return r;
}

inline size_t bytes_left(const byte_reader& r) { return r.size - r.at; }

// True when n more bytes are there; otherwise the reader fails. A failed
// reader stands at its end, so every later read fails too.
inline bool reader_has(byte_reader& r, size_t n) {
    if (n <= r.size - r.at) return true;
    r.at = r.size;
    r.failed = true;
    return false;
}

// Copies n bytes to out; past the end out is zeroed and the reader fails.
inline bool get_bytes(byte_reader& r, void* out, size_t n) {
    if (!reader_has(r, n)) {
        std::memset(out, 0, n);
        return false;
    }
    std::memcpy(out, r.data + r.at, n);
    r.at += n;
    return true;
}

inline bool skip_bytes(byte_reader& r, size_t n) {
    if (!reader_has(r, n)) return false;
    r.at += n;
    return true;
}

inline uint8_t get_u8(byte_reader& r) {
    if (!reader_has(r, 1)) return 0;
    return r.data[r.at++];
}

inline uint16_t get_le16(byte_reader& r) {
    if (!reader_has(r, 2)) return 0;
    const unsigned char* p = r.data + r.at;
    r.at += 2;
    return uint16_t(p[0] | p[1] << 8);
}

inline uint32_t get_le32(byte_reader& r) {
    if (!reader_has(r, 4)) return 0;
    const unsigned char* p = r.data + r.at;
    r.at += 4;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline uint32_t get_be32(byte_reader& r) {
    if (!reader_has(r, 4)) return 0;
    const unsigned char* p = r.data + r.at;
    r.at += 4;
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// A signed 16-bit value, as the game files store their numbers.
inline int16_t get_i16(byte_reader& r) { return int16_t(get_le16(r)); }

// ---------------------------------------------------------------- writing

inline void put_u8(byte_buffer& out, uint8_t value) { out.push_back(value); }

// The low 16 bits of value, least significant byte first.
inline void put_le16(byte_buffer& out, uint32_t value) {
    out.push_back(uint8_t(value & 0xFF));
    out.push_back(uint8_t((value >> 8) & 0xFF));
}

// A signed 16-bit value, as the game files store their numbers (two's
// complement, least significant byte first).
inline void put_i16(byte_buffer& out, int16_t value) { put_le16(out, uint16_t(value)); }

inline void put_le32(byte_buffer& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(uint8_t((value >> shift) & 0xFF));
}

inline void put_be32(byte_buffer& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t((value >> shift) & 0xFF));
}

inline void put_bytes(byte_buffer& out, const void* data, size_t size) {
    const unsigned char* p = static_cast<const unsigned char*>(data);
    out.insert(out.end(), p, p + size);
}

inline void put_zeros(byte_buffer& out, size_t size) { out.insert(out.end(), size, 0); }
