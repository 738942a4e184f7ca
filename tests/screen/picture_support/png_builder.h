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
            int a = i >= size_t(bpp) ? cur[i - bpp] : 0;
            int b = prev[i];
            int c = i >= size_t(bpp) ? prev[i - bpp] : 0;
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
