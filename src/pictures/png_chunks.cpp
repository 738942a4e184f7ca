// SPDX-License-Identifier: GPL-2.0-or-later
// The chunks of a PNG file, walked over its bytes, and the scramble marker
// with the XOR it stands for.
#include <zlib.h>

#include <cstring>

#include "../database/database.h"
#include "pictures.h"

bool next_png_chunk(byte_reader& in, png_chunk* chunk) {
    *chunk = png_chunk{};
    chunk->start = in.at;
    if (bytes_left(in) < 8) {
        skip_bytes(in, bytes_left(in));
        return false;
    }
    chunk->length = get_be32(in);
    get_bytes(in, chunk->type, 4);
    chunk->data = in.data + in.at;
    // The test for 4 bytes comes first so that the subtraction cannot go below zero, and the CRC's
    // 4 bytes are taken from what is left, not added to a length that could overflow. With 10
    // bytes left, a length of 6 is whole and 7 is not.
    chunk->whole = bytes_left(in) >= 4 && chunk->length <= bytes_left(in) - 4;
    skip_bytes(in, chunk->whole ? size_t(chunk->length) + 4 : bytes_left(in));
    return true;
}

bool chunk_type_is(const unsigned char type[4], const char* name) {
    char text[5] = {char(type[0]), char(type[1]), char(type[2]), char(type[3]), 0};
    return compare_nocase(text, name) == 0;
}

bool is_scramble_marker(const png_chunk& chunk) {
    // The whole and length tests must precede the comparison, which reads 4 data bytes.
    return chunk.whole && chunk_type_is(chunk.type, "SrMB") && chunk.length == 4 &&
           std::memcmp(chunk.data, "quv?", 4) == 0;
}

void scramble_bytes(unsigned char* data, size_t n, int* key_position) {
    int k = *key_position;
    for (size_t i = 0; i < n; ++i) {
        data[i] ^= SCRAMBLE_KEY[k];
        // Six bytes from position 0 leave 2, where the next block of the same chunk goes on.
        k = (k + 1) % 4;
    }
    *key_position = k;
}

void append_png_chunk(byte_buffer& out, const char* type, const unsigned char* data, uint32_t length) {
    put_be32(out, length);
    // The CRC covers type and data but not the length, so it starts here.
    size_t body = out.size();
    put_bytes(out, type, 4);
    put_bytes(out, data, length);
    put_be32(out, uint32_t(crc32(0L, out.data() + body, uInt(length + 4))));
}
