// Location pictures: a small PNG subset (384x256, grey, true colour or
// palette, at most 8 bits a sample, not interlaced), optionally scrambled,
// decoded row by row into an off-screen surface and copied to the picture
// region in one step.
//
// The file is read in blocks of at most 32 KiB and inflated straight into the
// one row buffer; every length and index that comes from the file is checked
// against the buffers before it is used, so a damaged file can end the
// reading early but never reaches outside them.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include "../database/byte_order.h"
#include "picture_rows.h"
#include "screen.h"

int picture_display = 1;
text_ref last_picture = 0;

// Entries a picture does not fill keep what an earlier picture left in them.
static gfx_color picture_colors[256];

static const char* problem = "";

// The folder of the game's file ("" for the working folder, else ending in "/").
static std::string picture_folder;

const char* picture_problem() { return problem; }

namespace {

constexpr int INPUT_BUFFER_SIZE = 32768;
constexpr int ROW_BUFFER_SIZE = 1 + PICTURE_WIDTH * 3;  // filter byte + 384 pixels of 3 bytes
// Rows at least this long cannot end while zlib holds a whole further row
// back, so inflating several at once gives the rows one at a time would.
constexpr int LONGEST_MATCH = 258;  // bytes; a longer row never waits whole
constexpr int BATCH_BYTES = 8192;
constexpr int PATH_LIMIT = 127;

// No picture file needs more than this: the largest image data a 384x256
// picture can have is under 300 KB even uncompressed. Reading stops here as
// if the file ended, so a file that claims gigabytes (or is that big, sparse
// and full of nothing) costs no more than a picture.
constexpr long long FILE_BYTES_LIMIT = 16LL << 20;
// Rows the compressed stream may give beyond the picture's 256 before the
// rest of the image data is passed over uninflated: those rows are never
// drawn, and a stream that goes on far past them is a decompression bomb,
// not a picture. The chunks after it are still read.
constexpr int SPARE_ROWS_LIMIT = PICTURE_HEIGHT;

constexpr unsigned char PNG_SIGNATURE[8] = {137, 80, 78, 71, 13, 10, 26, 10};

// Results of reading one chunk.
constexpr int CHUNK_MORE = 0;
constexpr int CHUNK_IEND = 1;
constexpr int CHUNK_STOP = -1;

struct picture_header {
    uint32_t width = 0;
    uint32_t height = 0;
    int bit_depth = 0;
    int colour_type = 0;
    int compression = 0;
    int filter = 0;
    int interlace = 0;
};

// Everything one load_picture call works with; made at its start and gone
// at its end.
struct picture_reader {
    FILE* file = nullptr;
    long long position = 0;  // bytes of the file read or passed over
    long long end = 0;       // where the reading treats the file as ending
    gfx_context* surface = nullptr;
    unsigned char* input = nullptr;  // INPUT_BUFFER_SIZE bytes, then the batch
    int left = 0;
    int top = 0;

    picture_header header;
    bool header_seen = false;  // a later IHDR must not change the row geometry
    int scramble_state = 0;    // 0 no marker seen, 1 scrambled, -1 marker rejected
    bool past_end = false;     // some read ran past the end of the file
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
    gfx_color pixels[PICTURE_WIDTH];
    bool colors_changed = true;  // the picture colour table may differ from grey8
    gfx_color grey8[256];

    z_stream stream = {};
    bool stream_started = false;
    bool stream_ended = false;
};

// Reads exactly n bytes; a short read, or one reaching past where the file
// is taken to end, marks the reader past the end. Returns the number of
// bytes actually read.
size_t read_bytes(picture_reader* r, unsigned char* out, size_t n) {
    size_t allowed = n;
    if ((long long)n > r->end - r->position) allowed = size_t(r->end - r->position);
    size_t got = allowed ? std::fread(out, 1, allowed, r->file) : 0;
    r->position += (long long)got;
    if (got < n) r->past_end = true;
    return got;
}

// Passes over n bytes of chunk data; passing the end of the file stops there.
void skip_bytes(picture_reader* r, uint32_t n) {
    if (n == 0) return;
    if ((long long)n > r->end - r->position) {
        r->position = r->end;
        r->past_end = true;
        return;
    }
    if (std::fseek(r->file, long(n), SEEK_CUR) != 0) r->past_end = true;
    r->position += n;
}

// True when the reading was stopped by the bound on the file's size rather
// than by its end.
bool at_limit(const picture_reader* r) { return r->position >= FILE_BYTES_LIMIT; }

// Chunk types are four letters compared without regard to the case of A-Z.
bool type_is(const unsigned char* type, const char* name) {
    char text[5] = {char(type[0]), char(type[1]), char(type[2]), char(type[3]), 0};
    return compare_nocase(text, name) == 0;
}

// The table 8-bit grey is drawn through (sample v shows entry v / 2), made
// again whenever the picture colour table may have changed.
void update_grey8(picture_reader* r) {
    if (!r->colors_changed) return;
    for (int v = 0; v < 256; ++v) r->grey8[v] = picture_colors[v / 2];
    r->colors_changed = false;
}

// A complete row, filter byte first, with the decoded row above it: decoded
// in place and drawn at y = top + rows, unless the picture already has all
// its rows.
void finish_row(picture_reader* r, unsigned char* row, const unsigned char* above) {
    if (r->rows >= PICTURE_HEIGHT) {
        ++r->spare_rows;
        return;
    }
    unfilter_row(row[0], row + 1, above + 1, r->row_length, r->bpp);
    if (r->header.colour_type == 0 && r->header.bit_depth == 8) update_grey8(r);
    gfx_color* line = gfx_context_row(r->surface, r->top + r->rows);
    if (line && r->left == 0) {
        row_colors(row + 1, r->row_length, r->header.colour_type, r->header.bit_depth, picture_colors, r->grey8,
                   line);
    } else if (line) {  // placed elsewhere: the part that lands on the surface
        int count = row_colors(row + 1, r->row_length, r->header.colour_type, r->header.bit_depth,
                               picture_colors, r->grey8, r->pixels);
        long long from = std::max<long long>(r->left, 0);
        long long to = std::min<long long>((long long)r->left + count, PICTURE_WIDTH);
        if (from < to)
            std::memcpy(line + from, r->pixels + (from - r->left), size_t(to - from) * sizeof(gfx_color));
    }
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
        problem = "image data after the end of the compressed stream";
        return;
    }
    if (!r->stream_started) {
        r->stream = z_stream{};
        if (inflateInit(&r->stream) != Z_OK) {
            r->damaged = true;
            problem = "inflate could not start";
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
            problem = "more image data than a picture holds";
            return;
        }
        if (status == Z_STREAM_END) {
            r->stream_ended = true;
            if (s->avail_in > 0) {
                r->damaged = true;
                problem = "image data after the end of the compressed stream";
            }
            return;
        }
        if (status != Z_OK || (s->avail_in == in_before && s->avail_out == out_before)) {
            r->damaged = true;
            problem = "damaged image data";
            return;
        }
    }
}

// One IDAT chunk of `length` bytes: read in blocks, unscrambled when a marker
// was accepted (the key position restarts with every chunk), inflated.
void read_image_data(picture_reader* r, uint32_t length) {
    if (r->image_done) {
        skip_bytes(r, length);
        return;
    }
    uint32_t remaining = length;
    int key_position = 0;
    while (remaining > 0 && !r->past_end && !r->damaged && !r->image_done) {
        size_t want = remaining < uint32_t(INPUT_BUFFER_SIZE) ? remaining : INPUT_BUFFER_SIZE;
        size_t got = read_bytes(r, r->input, want);
        if (r->scramble_state == 1) {
            for (size_t i = 0; i < got; ++i) {
                r->input[i] ^= SCRAMBLE_KEY[key_position];
                key_position = (key_position + 1) % 4;
            }
        }
        inflate_block(r, r->input, got);
        remaining -= uint32_t(want);
    }
    if (r->image_done) skip_bytes(r, remaining);
}

// PLTE: length / 3 entries of red, green, blue; the first 256 fill the
// picture colour table. The entries after them, and the one or two bytes
// after the last whole entry, are passed over before the CRC.
void read_palette(picture_reader* r, uint32_t length) {
    uint32_t entries = length / 3 < 256 ? length / 3 : 256;
    size_t got = read_bytes(r, r->input, size_t(entries) * 3) / 3;
    for (size_t k = 0; k < got; ++k)
        picture_colors[k] = gfx_alloc_color(r->input[3 * k], r->input[3 * k + 1], r->input[3 * k + 2]);
    r->colors_changed = true;
    if (!r->past_end) skip_bytes(r, length - entries * 3);
}

// SrMB: a 4-byte marker "quv?" (case counts) makes the following image
// data scrambled; any other payload, or a second marker, is refused.
void read_marker(picture_reader* r, uint32_t length) {
    if (length != 4 || r->scramble_state != 0) {
        r->scramble_state = -1;
        skip_bytes(r, length);
        return;
    }
    unsigned char marker[4];
    if (read_bytes(r, marker, 4) < 4) return;
    r->scramble_state = std::memcmp(marker, "quv?", 4) == 0 ? 1 : -1;
}

// IHDR of 13 bytes, the first chunk. A later one is skipped: the row buffers
// were sized by the first.
void read_header(picture_reader* r, uint32_t length) {
    if (r->header_seen) {
        skip_bytes(r, length);
        return;
    }
    unsigned char b[13];
    if (read_bytes(r, b, 13) < 13) return;
    byte_reader fields = make_reader(b, sizeof b);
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

// Reads a chunk's length and type. False when the file ended first.
bool read_chunk_head(picture_reader* r, uint32_t* length, unsigned char type[4]) {
    unsigned char b[8];
    if (read_bytes(r, b, 8) < 8) return false;
    byte_reader head = make_reader(b, sizeof b);
    *length = get_be32(head);
    get_bytes(head, type, 4);
    return true;
}

// Reads the data and CRC (not verified) of a chunk whose head was read.
// Returns CHUNK_IEND after IEND, CHUNK_STOP when a read ran past the end of
// the file, the marker was refused or the image data are damaged, else
// CHUNK_MORE.
int read_chunk_body(picture_reader* r, uint32_t length, const unsigned char type[4]) {
    if (type_is(type, "IHDR") && length == 13) {
        read_header(r, length);
    } else if (type_is(type, "SrMB")) {
        read_marker(r, length);
    } else if (type_is(type, "PLTE")) {
        read_palette(r, length);
    } else if (type_is(type, "IDAT")) {
        read_image_data(r, length);
    } else {
        skip_bytes(r, length);
    }
    unsigned char crc[4];
    if (!r->past_end) read_bytes(r, crc, 4);
    if (r->past_end) {
        problem = at_limit(r) ? "the file goes on past what a picture needs" : "the file ends inside a chunk";
        return CHUNK_STOP;
    }
    if (r->scramble_state == -1) {
        problem = "scramble marker refused";
        return CHUNK_STOP;
    }
    if (r->damaged) return CHUNK_STOP;
    return type_is(type, "IEND") ? CHUNK_IEND : CHUNK_MORE;
}

int read_chunk(picture_reader* r) {
    uint32_t length = 0;
    unsigned char type[4];
    if (!read_chunk_head(r, &length, type)) {
        problem = at_limit(r) ? "the file goes on past what a picture needs" : "the file ends before IEND";
        return CHUNK_STOP;
    }
    return read_chunk_body(r, length, type);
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

bool header_accepted(const picture_header& h) {
    return h.width == uint32_t(PICTURE_WIDTH) && h.height == uint32_t(PICTURE_HEIGHT) &&
           h.bit_depth >= 1 && h.bit_depth <= 8 &&
           (h.colour_type == 0 || h.colour_type == 2 || h.colour_type == 3) &&
           h.compression == 0 && h.filter == 0 && h.interlace == 0;
}

// Fills the first 2^depth (at most 128) entries of the picture colour table
// with an even ramp from black to white.
void build_grey_ramp(int bit_depth) {
    int n = 1 << bit_depth;
    if (n > 128) n = 128;
    for (int i = 0; i < n; ++i) {
        int v = i * 255 / (n - 1);
        picture_colors[i] = gfx_alloc_color(v, v, v);
    }
}

// Gives back everything the reader made and makes the screen the target.
void release(picture_reader* r) {
    gfx_set_context(nullptr);
    if (r->stream_started) inflateEnd(&r->stream);
    std::free(r->input);
    gfx_destroy_context(r->surface);
    if (r->file) std::fclose(r->file);
}

// The checks up to and including the header; 0 when the image data may be
// read, else the result load_picture gives.
int open_picture(picture_reader* r, const char* path) {
    // Opened without waiting (a FIFO would block until a writer came), and
    // read only when it is a regular file: a FIFO, a device or a folder
    // counts as a file that cannot be opened, like a missing one.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat info;
    if (fd >= 0 && (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        close(fd);
        fd = -1;
    }
    if (fd >= 0) {
        r->file = fdopen(fd, "rb");
        if (!r->file) close(fd);
    }
    if (!r->file) {
        problem = "the file cannot be opened";
        return -1;
    }
    r->end = info.st_size < FILE_BYTES_LIMIT ? info.st_size : FILE_BYTES_LIMIT;
    unsigned char signature[8];
    size_t got = read_bytes(r, signature, 8);
    if (got < 8 || std::memcmp(signature, PNG_SIGNATURE, 8) != 0) {
        problem = "not a PNG signature";
        return -2;
    }
    uint32_t length = 0;
    unsigned char type[4];
    if (!read_chunk_head(r, &length, type) || !type_is(type, "IHDR") || length != 13) {
        problem = "the first chunk is not a 13-byte IHDR";
        return -3;
    }
    if (read_chunk_body(r, length, type) != CHUNK_MORE) {
        problem = "the header is damaged";
        return -3;
    }
    if (!header_accepted(r->header)) {
        static std::string fault;
        fault = header_fault(r->header);
        problem = fault.c_str();
        return -3;
    }
    return 0;
}

}  // namespace

// Decodes the picture file at path into a fresh 384x256 surface, placing its
// top-left pixel at (left, top), and copies the surface to the screen's
// picture region. 0 when something was shown (rows never decoded stay
// black); -1 display off, no surface or buffer, or no file; -2 not a PNG
// signature; -3 header missing or not accepted. Leaves the screen as target.
int load_picture(const char* path, int left, int top) {
    problem = "";
    if (!picture_display) {
        problem = "pictures are turned off";
        return -1;
    }
    picture_reader reader;
    picture_reader* r = &reader;
    r->left = left;
    r->top = top;
    r->surface = gfx_create_context(PICTURE_WIDTH, PICTURE_HEIGHT);
    if (r->surface)
        r->input = static_cast<unsigned char*>(std::malloc(INPUT_BUFFER_SIZE + BATCH_BYTES + ROW_PADDING));
    if (!r->surface || !r->input) {
        problem = "out of memory";
        release(r);
        return -1;
    }
    gfx_set_context(r->surface);
    gfx_clear_context(0);

    int status = open_picture(r, path);
    if (status != 0) {
        release(r);
        return status;
    }
    alloc_text_colors(r->header.colour_type == 2 ? 1 : 0);
    if (r->header.colour_type == 0) build_grey_ramp(r->header.bit_depth);
    r->row_length = (r->header.bit_depth * PICTURE_WIDTH + 7) / 8;
    if (r->header.colour_type == 2) r->row_length *= 3;
    r->bpp = r->header.colour_type == 2 ? 3 : 1;
    r->batch = r->input + INPUT_BUFFER_SIZE;
    int row_size = r->row_length + 1;
    r->batch_rows = row_size > LONGEST_MATCH ? BATCH_BYTES / row_size : 1;

    while (read_chunk(r) == CHUNK_MORE) {
    }
    gfx_set_context(nullptr);
    gfx_blit(nullptr, 0, 0, r->surface, 0, 0, PICTURE_WIDTH - 1, PICTURE_HEIGHT - 1);
    release(r);
    return 0;
}

void set_picture_folder(const char* folder) { picture_folder = folder ? folder : ""; }

// The file a picture name stands for: ImagePath, "/" and the name (the name
// alone without ImagePath), cut to PATH_LIMIT characters. When that is no
// file in the working folder and is not absolute, the same path in the game's
// folder, where there is one.
void picture_path(const char* file_name, char path[PATH_LIMIT + 1]) {
    if (db.ImagePath[0])
        std::snprintf(path, PATH_LIMIT + 1, "%s/%s", db.ImagePath, file_name);
    else
        std::snprintf(path, PATH_LIMIT + 1, "%s", file_name);
    if (picture_folder.empty() || path[0] == '/') return;
    struct stat info;
    if (stat(path, &info) == 0) return;
    std::string beside = picture_folder + path;
    if (stat(beside.c_str(), &info) == 0) std::snprintf(path, PATH_LIMIT + 1, "%s", beside.c_str());
}

// Shows the picture named by a location or show record in the picture
// region. The same reference as last time draws nothing (an equal text in
// another record does load again). No picture, or one that cannot be shown,
// leaves the region blank and framed. 0 shown or unchanged, -1 blanked.
int show_picture(text_ref name) {
    if (name == last_picture) return 0;
    last_picture = name;
    if (name != 0) {
        char path[PATH_LIMIT + 1];
        picture_path(pool_text(name), path);
        if (load_picture(path, 0, 0) == 0) return 0;
    }
    const text_rect* box = region_frame_box(REGION_PICTURE);
    gfx_set_context(nullptr);
    gfx_fill_box(box->x1, box->y1, box->x2, box->y2, background_color);
    gfx_draw_box(box->x1, box->y1, box->x2, box->y2, foreground_color);
    return -1;
}
