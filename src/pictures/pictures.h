// SPDX-License-Identifier: GPL-2.0-or-later
// Location pictures as files: where the player finds one, the PNG subset it
// reads (384x256, grey, true colour or palette, at most 8 bits a sample, not
// interlaced, optionally scrambled), its chunks, and its decoding into rows
// of bytes, or the reason it cannot be decoded. Nothing here draws: the
// screen shows the rows, the checker and the index only ask what the decoder
// says.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "../database/byte_order.h"

// The size of every picture, which is also the picture region's frame box.
constexpr int PICTURE_WIDTH = 384;
constexpr int PICTURE_HEIGHT = 256;
// No picture file needs more than this: the largest image data a 384x256
// picture can have is under 300 KB even uncompressed. Readers stop here, so
// a file that claims gigabytes (or is that big, sparse and full of nothing)
// costs no more than a picture.
constexpr size_t PICTURE_FILE_LIMIT = size_t(16) << 20;
// Bytes a decoded row is followed by in the decoder's buffers, so that a
// conversion may read whole 8-byte words.
constexpr int ROW_PADDING = 8;

// ---------------------------------------------------------------- chunks

constexpr unsigned char PNG_SIGNATURE[8] = {137, 80, 78, 71, 13, 10, 26, 10};
// The four bytes scrambled picture data are XORed with, the key position
// restarting with every image data chunk.
constexpr unsigned char SCRAMBLE_KEY[4] = {0x5A, 0xC3, 0x96, 0x3C};

struct png_chunk {
    size_t start = 0;          // where its length field stands in the file
    uint32_t length = 0;       // as the file says
    unsigned char type[4] = {};
    const unsigned char* data = nullptr;
    bool whole = false;        // its data and CRC are all in the file
};

// The chunk at the reader's position (after the signature, or after the
// last chunk), the reader moved past it. False when not even its 8-byte
// head is there. A chunk that runs past the end is given with whole false,
// and the reader stands at the end.
bool next_png_chunk(byte_reader& in, png_chunk* chunk);
// Whether the chunk type is `name`, compared without regard to the case of A-Z.
bool chunk_type_is(const unsigned char type[4], const char* name);
// Whether a whole chunk is the scramble marker: "SrMB" holding "quv?".
bool is_scramble_marker(const png_chunk& chunk);
// XORs n bytes with the scramble key from *key_position on (scrambling and
// unscrambling are the same), and moves the position on.
void scramble_bytes(unsigned char* data, size_t n, int* key_position);
// Appends a chunk with its length, type, data and a fresh CRC.
void append_png_chunk(byte_buffer& out, const char* type, const unsigned char* data, uint32_t length);

// ---------------------------------------------------------------- decoding

struct picture_header {
    uint32_t width = 0;
    uint32_t height = 0;
    int bit_depth = 0;
    int colour_type = 0;
    int compression = 0;
    int filter = 0;
    int interlace = 0;
};

// What a decoded picture is handed to, as the file is read.
class picture_sink {
public:
    virtual ~picture_sink() = default;
    // The header was accepted; the palette and the rows follow.
    virtual void start(const picture_header&) {}
    // A PLTE chunk: `entries` (at most 256) colours of red, green and blue.
    virtual void palette(const unsigned char*, int) {}
    // Row y (0..255) decoded: `length` bytes of samples, its filter undone,
    // followed by ROW_PADDING readable bytes.
    virtual void row(int, const unsigned char*, int) {}
};

// Decodes the picture file at path, handing what it holds to `sink` (none:
// only checked). 0 when the header was accepted and the rows were read as
// far as they go (rows never decoded are not handed over); -1 no memory, or
// a file that cannot be opened (missing, or no ordinary file: a FIFO, a
// device or a folder); -2 not a PNG signature; -3 header missing or not
// accepted. *problem says why the reading stopped short of IEND or failed,
// "" when it read the picture to its end.
int decode_picture(const char* path, picture_sink* sink, const char** problem);

// ---------------------------------------------------------------- files

// The folder of the game's file ("" or ending in "/"): a picture that is not
// found from the working folder is looked for there.
void set_picture_folder(const char* folder);
// The file picture `file_name` is read from: ImagePath/file_name from the
// working folder, else from the game's folder when it is there; at most 127
// characters.
void picture_path(const char* file_name, char path[128]);
// Reads a picture file whole, its size checked first: a file larger than
// PICTURE_FILE_LIMIT is refused unread. False with *problem saying why
// ("not found at PATH", "cannot be read", "far too large for a picture",
// "not a PNG file") when it is no PNG file that may be read.
bool read_picture_file(const std::string& path, std::string* bytes, std::string* problem);
