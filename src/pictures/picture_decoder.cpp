// SPDX-License-Identifier: GPL-2.0-or-later
// The picture decoder: a picture file read whole (at most PICTURE_FILE_LIMIT
// bytes of it), its chunks walked, the scrambled image data unscrambled and
// inflated into the one row buffer, each row's filter undone and the row
// handed to the sink.
//
// Every length and index that comes from the file is checked against the
// buffers before it is used, so a damaged file can end the reading early
// but never reaches outside them.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../database/database.h"
#include "pictures.h"
#include "row_filters.h"

namespace {

constexpr size_t BLOCK_SIZE = 32768;                    // image data inflated at a time
constexpr int ROW_BUFFER_SIZE = 1 + PICTURE_WIDTH * 3;  // filter byte + 384 pixels of 3 bytes
// Rows at least this long cannot end while zlib holds a whole further row
// back, so inflating several at once gives the rows one at a time would.
constexpr int LONGEST_MATCH = 258;  // bytes; a longer row never waits whole
constexpr int BATCH_BYTES = 8192;
// Rows the compressed stream may give beyond the picture's 256 before the
// rest of the image data is passed over uninflated: those rows are never
// drawn, and a stream that goes on far past them is a decompression bomb,
// not a picture. The chunks after it are still read.
constexpr int SPARE_ROWS_LIMIT = PICTURE_HEIGHT;

// Results of reading one chunk.
constexpr int CHUNK_MORE = 0;
constexpr int CHUNK_IEND = 1;
constexpr int CHUNK_STOP = -1;

// Everything one decode_picture call works with; made at its start and gone
// at its end.
struct picture_reader {
    std::vector<unsigned char> file;  // the bytes read, at most PICTURE_FILE_LIMIT
    bool at_limit = false;            // the file goes on past them
    byte_reader chunks;
    picture_sink* sink = nullptr;
    const char* problem = "";

    picture_header header;
    bool header_seen = false;  // a later IHDR must not change the row geometry
    int scramble_state = 0;    // 0 no marker seen, 1 scrambled, -1 marker rejected
    bool past_end = false;     // some chunk ran past the end of the file
    bool damaged = false;      // the compressed stream cannot go on
    bool image_done = false;   // the rest of the image data is passed over

    int row_length = 0;  // data bytes after the filter byte
    int bpp = 1;         // bytes the filters step back
    int rows = 0;        // rows decoded so far
    int spare_rows = 0;  // rows inflated after the picture was complete
    // Inflate writes into the batch: one row at a time when rows are shorter
    // than a deflate match, else as many whole rows as fit.
    unsigned char* batch = nullptr;  // BATCH_BYTES + ROW_PADDING bytes
    int batch_rows = 1;
    int batch_filled = 0;  // bytes inflated into the batch and not yet decoded
    unsigned char previous[ROW_BUFFER_SIZE + ROW_PADDING] = {};

    z_stream stream = {};
    bool stream_started = false;
    bool stream_ended = false;
};

// The data bytes of a chunk the file holds: all of them, or fewer when it
// ends inside the chunk (which marks the reader past the end).
size_t data_held(picture_reader* r, const png_chunk& chunk) {
    if (chunk.whole) return chunk.length;
    r->past_end = true;
    size_t from = size_t(chunk.data - r->chunks.data);
    size_t left = r->chunks.size - from;
    return left < chunk.length ? left : chunk.length;
}

// A complete row, filter byte first, with the decoded row above it: decoded
// in place and handed on as row `rows`, unless the picture already has all
// its rows.
void finish_row(picture_reader* r, unsigned char* row, const unsigned char* above) {
    if (r->rows >= PICTURE_HEIGHT) {
        ++r->spare_rows;
        return;
    }
    unfilter_row(row[0], row + 1, above + 1, r->row_length, r->bpp);
    if (r->sink) r->sink->row(r->rows, row + 1, r->row_length);
    ++r->rows;
}

// Decodes the complete rows at the start of the batch, each with the one
// before it as the row above (the first with the last row of the batch
// before), then keeps the last as the previous row and moves the part of a
// row that follows to the start.
void finish_rows(picture_reader* r) {
    int row_size = r->row_length + 1;
    int complete = r->batch_filled / row_size;
    if (complete == 0) return;
    const unsigned char* above = r->previous;
    for (int k = 0; k < complete; ++k) {
        unsigned char* row = r->batch + size_t(k) * size_t(row_size);
        finish_row(r, row, above);
        above = row;
    }
    std::memcpy(r->previous, above, size_t(row_size));
    int used = complete * row_size;
    std::memmove(r->batch, r->batch + used, size_t(r->batch_filled - used));
    r->batch_filled -= used;
}

// Inflates n bytes of image data into rows. The stream runs across all IDAT
// chunks of the picture. Inflate is called until these bytes are used up:
// rows zlib can still give from them (a match longer than a short row) wait
// for the next block, and are never drawn when none comes. A call that makes
// no progress, an error, or an end of the stream with data left over marks
// the data damaged.
void inflate_block(picture_reader* r, unsigned char* data, size_t n) {
    if (n == 0 || r->damaged) return;
    if (r->stream_ended) {
        r->damaged = true;
        r->problem = "image data after the end of the compressed stream";
        return;
    }
    if (!r->stream_started) {
        r->stream = z_stream{};
        if (inflateInit(&r->stream) != Z_OK) {
            r->damaged = true;
            r->problem = "inflate could not start";
            return;
        }
        // Like the chunks' CRCs, the stream's checksum is not verified.
        inflateValidate(&r->stream, 0);
        r->stream_started = true;
    }
    z_stream* s = &r->stream;
    s->next_in = data;
    s->avail_in = uInt(n);
    int capacity = r->batch_rows * (r->row_length + 1);
    while (s->avail_in > 0) {
        s->next_out = r->batch + r->batch_filled;
        s->avail_out = uInt(capacity - r->batch_filled);
        uInt in_before = s->avail_in;
        uInt out_before = s->avail_out;
        int status = inflate(s, Z_SYNC_FLUSH);
        r->batch_filled = capacity - int(s->avail_out);
        finish_rows(r);
        if (r->spare_rows > SPARE_ROWS_LIMIT) {
            r->image_done = true;
            r->problem = "more image data than a picture holds";
            return;
        }
        if (status == Z_STREAM_END) {
            r->stream_ended = true;
            if (s->avail_in > 0) {
                r->damaged = true;
                r->problem = "image data after the end of the compressed stream";
            }
            return;
        }
        if (status != Z_OK || (s->avail_in == in_before && s->avail_out == out_before)) {
            r->damaged = true;
            r->problem = "damaged image data";
            return;
        }
    }
}

// One IDAT chunk: its data in blocks, unscrambled in place when a marker
// was accepted (the key position restarts with every chunk), inflated. Data
// found damaged before the file ends say so, rather than that it ends.
void read_image_data(picture_reader* r, const png_chunk& chunk) {
    size_t held = chunk.whole ? chunk.length : data_held(r, chunk);
    r->past_end = false;
    unsigned char* data = const_cast<unsigned char*>(chunk.data);  // our own copy of the file
    int key_position = 0;
    size_t at = 0;
    for (; at < held && !r->damaged && !r->image_done; at += BLOCK_SIZE) {
        size_t n = held - at < BLOCK_SIZE ? held - at : BLOCK_SIZE;
        if (r->scramble_state == 1) scramble_bytes(data + at, n, &key_position);
        inflate_block(r, data + at, n);
    }
    if (!chunk.whole && (at >= held || r->image_done)) r->past_end = true;
}

// PLTE: length / 3 entries of red, green, blue; the first 256 go to the
// sink, as far as the file holds them.
void read_palette(picture_reader* r, const png_chunk& chunk) {
    size_t held = data_held(r, chunk);
    size_t entries = chunk.length / 3 < 256 ? chunk.length / 3 : 256;
    if (held / 3 < entries) entries = held / 3;
    if (r->sink) r->sink->palette(chunk.data, int(entries));
}

// SrMB: a 4-byte marker "quv?" (case counts) makes the following image
// data scrambled; any other payload, or a second marker, is refused.
void read_marker(picture_reader* r, const png_chunk& chunk) {
    size_t held = data_held(r, chunk);
    if (chunk.length != 4 || r->scramble_state != 0) {
        r->scramble_state = -1;
        return;
    }
    if (held < 4) return;
    r->scramble_state = std::memcmp(chunk.data, "quv?", 4) == 0 ? 1 : -1;
}

// IHDR of 13 bytes, the first chunk. A later one is passed over: the row
// buffers were sized by the first.
void read_header(picture_reader* r, const png_chunk& chunk) {
    size_t held = data_held(r, chunk);
    if (r->header_seen || held < 13) return;
    byte_reader fields = make_reader(chunk.data, 13);
    picture_header& h = r->header;
    h.width = get_be32(fields);
    h.height = get_be32(fields);
    h.bit_depth = get_u8(fields);
    h.colour_type = get_u8(fields);
    h.compression = get_u8(fields);
    h.filter = get_u8(fields);
    h.interlace = get_u8(fields);
    r->header_seen = true;
}

const char* ended_problem(const picture_reader* r, const char* otherwise) {
    return r->at_limit ? "the file goes on past what a picture needs" : otherwise;
}

// A chunk's data (its CRC is not verified). Returns CHUNK_IEND after IEND,
// CHUNK_STOP when the file ended inside it, the marker was refused or the
// image data are damaged, else CHUNK_MORE.
int read_chunk_body(picture_reader* r, const png_chunk& chunk) {
    if (chunk_type_is(chunk.type, "IHDR") && chunk.length == 13) read_header(r, chunk);
    else if (chunk_type_is(chunk.type, "SrMB")) read_marker(r, chunk);
    else if (chunk_type_is(chunk.type, "PLTE")) read_palette(r, chunk);
    else if (chunk_type_is(chunk.type, "IDAT")) read_image_data(r, chunk);
    else data_held(r, chunk);
    if (r->past_end) {
        r->problem = ended_problem(r, "the file ends inside a chunk");
        return CHUNK_STOP;
    }
    if (r->scramble_state == -1) {
        r->problem = "scramble marker refused";
        return CHUNK_STOP;
    }
    if (r->damaged) return CHUNK_STOP;
    return chunk_type_is(chunk.type, "IEND") ? CHUNK_IEND : CHUNK_MORE;
}

int read_chunk(picture_reader* r) {
    png_chunk chunk;
    if (!next_png_chunk(r->chunks, &chunk)) {
        r->problem = ended_problem(r, "the file ends before IEND");
        return CHUNK_STOP;
    }
    return read_chunk_body(r, chunk);
}

// Why the player cannot show a picture with this header, "" when it can.
std::string header_fault(const picture_header& h) {
    if (h.width != uint32_t(PICTURE_WIDTH) || h.height != uint32_t(PICTURE_HEIGHT))
        return "the picture is " + std::to_string(h.width) + "x" + std::to_string(h.height) + ", not 384x256";
    if (h.interlace != 0) return "the picture is interlaced";
    if (h.colour_type != 0 && h.colour_type != 2 && h.colour_type != 3)
        return "colour type " + std::to_string(h.colour_type) + " is not supported (grey, RGB or a palette, no alpha)";
    if (h.bit_depth < 1 || h.bit_depth > 8)
        return "bit depth " + std::to_string(h.bit_depth) + " is not supported (at most 8)";
    if (h.compression != 0 || h.filter != 0) return "unknown compression or filter method";
    return "";
}

// Reads at most PICTURE_FILE_LIMIT bytes of the file, when it is an ordinary
// file: a FIFO, a device or a folder counts as a file that cannot be opened,
// like a missing one. The size is known before anything is read.
bool read_file(picture_reader* r, const char* path) {
    int fd = open_regular_file(path);
    struct stat info = {};
    if (fd < 0 || fstat(fd, &info) != 0) {
        if (fd >= 0) close(fd);
        return false;
    }
    size_t size = size_t(info.st_size);
    r->at_limit = size >= PICTURE_FILE_LIMIT;
    r->file.resize(r->at_limit ? PICTURE_FILE_LIMIT : size);
    size_t got = 0;
    while (got < r->file.size()) {
        ssize_t n = read(fd, r->file.data() + got, r->file.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += size_t(n);
    }
    close(fd);
    if (got < r->file.size()) r->at_limit = false;  // it shrank: it ends where the read did
    r->file.resize(got);
    r->chunks = make_reader(r->file.data(), r->file.size());
    return true;
}

// The checks up to and including the header; 0 when the image data may be
// read, else the result decode_picture gives.
int open_picture(picture_reader* r, const char* path) {
    if (!read_file(r, path)) {
        r->problem = "the file cannot be opened";
        return -1;
    }
    unsigned char signature[8];
    if (!get_bytes(r->chunks, signature, 8) || std::memcmp(signature, PNG_SIGNATURE, 8) != 0) {
        r->problem = "not a PNG signature";
        return -2;
    }
    png_chunk chunk;
    if (!next_png_chunk(r->chunks, &chunk) || !chunk_type_is(chunk.type, "IHDR") || chunk.length != 13) {
        r->problem = "the first chunk is not a 13-byte IHDR";
        return -3;
    }
    if (read_chunk_body(r, chunk) != CHUNK_MORE) {
        r->problem = "the header is damaged";
        return -3;
    }
    static std::string fault;
    fault = header_fault(r->header);
    if (!fault.empty()) {
        r->problem = fault.c_str();
        return -3;
    }
    return 0;
}

}  // namespace

int decode_picture(const char* path, picture_sink* sink, const char** problem) {
    picture_reader reader;
    picture_reader* r = &reader;
    r->sink = sink;
    int status = open_picture(r, path);
    if (status == 0) {
        r->batch = static_cast<unsigned char*>(std::malloc(BATCH_BYTES + ROW_PADDING));
        if (!r->batch) {
            r->problem = "out of memory";
            status = -1;
        }
    }
    if (status == 0) {
        if (sink) sink->start(r->header);
        r->row_length = (r->header.bit_depth * PICTURE_WIDTH + 7) / 8;
        if (r->header.colour_type == 2) r->row_length *= 3;
        r->bpp = r->header.colour_type == 2 ? 3 : 1;
        int row_size = r->row_length + 1;
        r->batch_rows = row_size > LONGEST_MATCH ? BATCH_BYTES / row_size : 1;
        while (read_chunk(r) == CHUNK_MORE) {
        }
    }
    if (r->stream_started) inflateEnd(&r->stream);
    std::free(r->batch);
    *problem = r->problem;
    return status;
}
