// SPDX-License-Identifier: GPL-2.0-or-later
// A tiny PNG writer for the picture tests: it builds files chunk by chunk so
// a test can split the image data, pick each row's filter, scramble, cut or
// damage a file exactly where the fault it looks for lives.
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "screen/screen.h"

namespace {

using bytes = std::vector<unsigned char>;

void put_be32(bytes& out, uint32_t v) {
    out.push_back((unsigned char)(v >> 24));
    out.push_back((unsigned char)(v >> 16));
    out.push_back((unsigned char)(v >> 8));
    out.push_back((unsigned char)v);
}

// One chunk: length, type, data, CRC over type and data.
bytes png_chunk(const char* type, const bytes& data) {
    bytes out;
    put_be32(out, uint32_t(data.size()));
    bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    uLong crc = crc32(0L, body.data(), uInt(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    put_be32(out, uint32_t(crc));
    return out;
}

bytes ihdr_data(uint32_t width, uint32_t height, int depth, int colour_type, int compression = 0,
                int filter = 0, int interlace = 0) {
    bytes d;
    put_be32(d, width);
    put_be32(d, height);
    d.push_back((unsigned char)depth);
    d.push_back((unsigned char)colour_type);
    d.push_back((unsigned char)compression);
    d.push_back((unsigned char)filter);
    d.push_back((unsigned char)interlace);
    return d;
}

bytes png_signature() { return {137, 80, 78, 71, 13, 10, 26, 10}; }

// The PNG standard's predictor, written out independently of the decoder.
int reference_paeth(int a, int b, int c) {
    int p = a + b - c;
    int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    if (pb <= pc) return b;
    return c;
}

// Filters raw rows (each the same length) into the byte stream PNG
// compresses: a filter byte then the filtered bytes. filters[y % size] names
// row y's filter; a value above 4 is written as is, with the bytes unchanged.
bytes filter_rows(const std::vector<bytes>& rows, const std::vector<int>& filters, int bpp) {
    bytes out;
    bytes zero(rows.empty() ? 0 : rows[0].size(), 0);
    for (size_t y = 0; y < rows.size(); ++y) {
        const bytes& cur = rows[y];
        const bytes& prev = y ? rows[y - 1] : zero;
        int f = filters[y % filters.size()];
        out.push_back((unsigned char)f);
        for (size_t i = 0; i < cur.size(); ++i) {
            int a = i >= size_t(bpp) ? cur[i - size_t(bpp)] : 0;
            int b = prev[i];
            int c = i >= size_t(bpp) ? prev[i - size_t(bpp)] : 0;
            int pred = 0;
            switch (f) {
            case 1: pred = a; break;
            case 2: pred = b; break;
            case 3: pred = (a + b) / 2; break;
            case 4: pred = reference_paeth(a, b, c); break;
            default: break;
            }
            out.push_back((unsigned char)(cur[i] - pred));
        }
    }
    return out;
}

// Deflates data as one zlib stream; the stream is flushed to a byte
// boundary at each offset in `cuts` and the output split there, so piece k
// holds everything needed to inflate data up to cuts[k].
std::vector<bytes> deflate_pieces(const bytes& data, const std::vector<size_t>& cuts = {}) {
    z_stream s{};
    deflateInit(&s, 6);
    std::vector<bytes> pieces;
    size_t start = 0;
    std::vector<size_t> ends = cuts;
    ends.push_back(data.size());
    for (size_t k = 0; k < ends.size(); ++k) {
        bytes piece;
        unsigned char buffer[4096];
        s.next_in = const_cast<unsigned char*>(data.data()) + start;
        s.avail_in = uInt(ends[k] - start);
        int flush = k + 1 == ends.size() ? Z_FINISH : Z_SYNC_FLUSH;
        int status;
        do {
            s.next_out = buffer;
            s.avail_out = sizeof buffer;
            status = deflate(&s, flush);
            piece.insert(piece.end(), buffer, buffer + (sizeof buffer - s.avail_out));
        } while (s.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
        pieces.push_back(piece);
        start = ends[k];
    }
    deflateEnd(&s);
    return pieces;
}

// A zlib stream written by hand in one fixed-Huffman block, so that a test
// knows which bytes hold which codes: `first` as literals, then `matches`
// copies of `length` bytes from `distance` back. match_end[j] is the number
// of stream bytes (zlib header included) that hold all of matches 0..j.
struct fixed_stream {
    bytes data;
    std::vector<size_t> match_end;
};

fixed_stream fixed_huffman_stream(const bytes& first, int matches, int length, int distance) {
    static const int length_base[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                        31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static const int length_extra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                         2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    static const int distance_base[30] = {1,   2,   3,   4,    5,    7,    9,    13,   17,    25,
                                          33,  49,  65,  97,   129,  193,  257,  385,  513,   769,
                                          1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
    fixed_stream out;
    out.data = {0x78, 0x01};
    uint32_t bit_buffer = 0;
    int bit_count = 0;
    auto bits = [&](uint32_t value, int count) {  // least significant bit first
        bit_buffer |= value << bit_count;
        bit_count += count;
        while (bit_count >= 8) {
            out.data.push_back((unsigned char)bit_buffer);
            bit_buffer >>= 8;
            bit_count -= 8;
        }
    };
    auto code = [&](uint32_t value, int count) {  // Huffman codes go most significant bit first
        uint32_t reversed = 0;
        for (int i = 0; i < count; ++i) reversed |= ((value >> i) & 1) << (count - 1 - i);
        bits(reversed, count);
    };
    auto symbol = [&](int s) {
        if (s < 144) code(uint32_t(0x30 + s), 8);
        else if (s < 256) code(uint32_t(0x190 + s - 144), 9);
        else if (s < 280) code(uint32_t(s - 256), 7);
        else code(uint32_t(0xC0 + s - 280), 8);
    };
    bits(1, 1);  // the last block
    bits(1, 2);  // fixed codes
    bytes output = first;
    for (unsigned char c : first) symbol(c);
    int l = 28;
    while (length_base[l] > length) --l;
    int d = 29;
    while (distance_base[d] > distance) --d;
    for (int j = 0; j < matches; ++j) {
        symbol(257 + l);
        bits(uint32_t(length - length_base[l]), length_extra[l]);
        code(uint32_t(d), 5);
        bits(uint32_t(distance - distance_base[d]), d < 4 ? 0 : d / 2 - 1);
        out.match_end.push_back(out.data.size() + (bit_count ? 1 : 0));
        for (int k = 0; k < length; ++k) output.push_back(output[output.size() - size_t(distance)]);
    }
    symbol(256);
    bits(0, (8 - bit_count) % 8);
    uLong check = adler32(adler32(0L, nullptr, 0), output.data(), uInt(output.size()));
    put_be32(out.data, uint32_t(check));
    return out;
}

bytes join(const std::vector<bytes>& pieces) {
    bytes out;
    for (const bytes& p : pieces) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Splits data into n pieces of growing size (early ones may be empty).
std::vector<bytes> split_into(const bytes& data, int n) {
    std::vector<bytes> pieces;
    size_t start = 0;
    for (int k = 0; k < n; ++k) {
        size_t end = k + 1 == n ? data.size() : data.size() * size_t((k + 1) * (k + 1)) / size_t(n * n);
        pieces.push_back(bytes(data.begin() + long(start), data.begin() + long(end)));
        start = end;
    }
    return pieces;
}

// XORs a chunk's data with the scramble key, restarting at its first byte.
bytes scrambled(bytes data) {
    for (size_t j = 0; j < data.size(); ++j) data[j] ^= SCRAMBLE_KEY[j % 4];
    return data;
}

// A file in the making: the signature, then whatever chunks a test adds.
struct png_file {
    bytes data = png_signature();
    png_file& add(const char* type, const bytes& chunk_data) {
        bytes c = png_chunk(type, chunk_data);
        data.insert(data.end(), c.begin(), c.end());
        return *this;
    }
    png_file& header(int depth, int colour_type) {
        return add("IHDR", ihdr_data(384, 256, depth, colour_type));
    }
    png_file& image(const std::vector<bytes>& pieces, bool scramble = false) {
        for (const bytes& p : pieces) add("IDAT", scramble ? scrambled(p) : p);
        return *this;
    }
    png_file& end() { return add("IEND", {}); }
};

void write_file(const std::string& path, const bytes& data) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (!data.empty()) std::fwrite(data.data(), 1, data.size(), f);
    std::fclose(f);
}

}  // namespace
