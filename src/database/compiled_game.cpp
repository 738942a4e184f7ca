// SPDX-License-Identifier: GPL-2.0-or-later
// The compiled game file: the whole database as one gzip stream. Every
// integer is little-endian and every text is its pool offset, written and read
// field by field so the format never depends on padding or byte order.
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "byte_order.h"
#include "database.h"

namespace {

using bytes = byte_buffer;

constexpr size_t LOCATION_BYTES = 56;
constexpr size_t OBJECT_BYTES = 20;
constexpr size_t SHOW_BYTES = 8;
constexpr size_t MESSAGE_BYTES = 4;
constexpr size_t VOCABULARY_BYTES = 10;
constexpr size_t VARIABLE_BYTES = 10;
constexpr size_t STATEMENT_BYTES = 82;

constexpr int CURRENT_VERSION = 23;
constexpr int FIRST_VERSION_WITH_TITLE = 23;

// ---------------------------------------------------------------- records to bytes

void put_location(bytes& out, const location_record& l) {
    put_le32(out, l.name);
    put_le32(out, l.picture);
    put_i16(out, l.flags);
    for (int16_t exit : l.exits) put_i16(out, exit);
    for (int16_t exit : l.current_exits) put_i16(out, exit);
    put_i16(out, l.light_override);
    put_le32(out, l.description);
}

void put_object(bytes& out, const object_record& o) {
    put_le32(out, o.name);
    put_i16(out, o.initial_location);
    put_i16(out, o.flags);
    put_i16(out, o.noun);
    put_zeros(out, 2);
    put_le32(out, o.examine_text);
    put_i16(out, o.current_location);
    put_zeros(out, 2);
}

void put_show(bytes& out, const show_record& s) {
    put_le32(out, s.text);
    put_le32(out, s.picture);
}

void put_vocabulary(bytes& out, const vocabulary_entry& v) {
    put_bytes(out, v.word, sizeof v.word);
    put_i16(out, v.number);
}

void put_variable(bytes& out, const variable_record& v) {
    put_bytes(out, v.name, sizeof v.name);
    put_i16(out, v.value);
}

// The rule tables hold tens of thousands of records: each is laid out in
// place and appended in one step.
void put_statement(bytes& out, const rule_view& s) {
    unsigned char record[STATEMENT_BYTES];
    std::memset(record, 0, sizeof record);
    record[0] = uint8_t(s.line_kind);
    std::memset(record + 1, OPCODE_UNUSED, OPCODE_SLOTS);
    unsigned char* args = record + 2 + OPCODE_SLOTS;
    for (int i = 0; i < s.count; ++i) {
        record[1 + i] = uint8_t(s.opcodes.values[i]);
        args[2 * i] = uint8_t(uint16_t(s.arg1.values[i]) & 0xFF);
        args[2 * i + 1] = uint8_t(uint16_t(s.arg1.values[i]) >> 8);
        args[2 * OPCODE_SLOTS + 2 * i] = uint8_t(uint16_t(s.arg2.values[i]) & 0xFF);
        args[2 * OPCODE_SLOTS + 2 * i + 1] = uint8_t(uint16_t(s.arg2.values[i]) >> 8);
    }
    static_assert(STATEMENT_BYTES == 2 + 5 * OPCODE_SLOTS);
    put_bytes(out, record, sizeof record);
}

// A numbered table: its highest number, then records 0..highest.
template <class T, class Put>
void put_numbered(bytes& out, const std::vector<T>& table, Put put) {
    put_i16(out, int16_t(int(table.size()) - 1));
    for (const T& record : table) put(out, record);
}

// A list table: its count and, only when it holds anything, its entries
// followed by one zero padding record that belongs to no table.
template <class Table, class Put>
void put_list(bytes& out, const Table& table, size_t record_bytes, Put put) {
    put_i16(out, int16_t(table.size()));
    if (table.empty()) return;
    for (const auto& record : table) put(out, record);
    put_zeros(out, record_bytes);
}

// The whole file content, uncompressed, items in file order.
bytes encode_database() {
    bytes out;
    put_bytes(out, "QVBv23", 6);
    put_numbered(out, db.locations, put_location);
    for (text_ref d : db.directions) put_le32(out, d);
    put_numbered(out, db.shows, put_show);
    put_numbered(out, db.messages, put_le32);
    for (text_ref s : db.system_messages) put_le32(out, s);
    put_numbered(out, db.objects, put_object);
    put_list(out, db.verbs, VOCABULARY_BYTES, put_vocabulary);
    put_list(out, db.nouns, VOCABULARY_BYTES, put_vocabulary);
    put_list(out, db.events, STATEMENT_BYTES, put_statement);
    put_list(out, db.actions, STATEMENT_BYTES, put_statement);
    put_list(out, db.variables, VARIABLE_BYTES, put_variable);
    put_i16(out, db.StartLocation);
    put_i16(out, db.MaxItems);
    put_i16(out, db.ShowExits);
    put_i16(out, db.BgColor);
    put_i16(out, db.FgColor);
    out.push_back(uint8_t(db.yes_letter));
    out.push_back(uint8_t(db.no_letter));
    put_bytes(out, db.Prompt, sizeof db.Prompt);
    put_bytes(out, db.ImagePath, sizeof db.ImagePath);
    put_bytes(out, db.Title, sizeof db.Title);
    put_bytes(out, db.StatusLine, sizeof db.StatusLine);
    put_le32(out, db.pool_cursor);
    put_bytes(out, db.pool, db.pool_cursor);
    return out;
}

// True when every counter fits its field and its limit, so the file written
// can be read back.
bool database_fits_file() {
    return db.pool && db.pool_cursor >= 1 && db.pool_cursor <= POOL_SIZE &&
           db.locations.size() <= size_t(HIGHEST_LOCATION_LIMIT) + 1 &&
           db.objects.size() <= size_t(HIGHEST_OBJECT_LIMIT) + 1 &&
           db.messages.size() <= size_t(HIGHEST_MESSAGE_LIMIT) + 1 &&
           db.shows.size() <= size_t(HIGHEST_SHOW_LIMIT) + 1 &&
           db.verbs.size() <= size_t(LIST_TABLE_LIMIT) && db.nouns.size() <= size_t(LIST_TABLE_LIMIT) &&
           db.events.size() <= size_t(LIST_TABLE_LIMIT) &&
           db.actions.size() <= size_t(LIST_TABLE_LIMIT) &&
           db.variables.size() <= size_t(LIST_TABLE_LIMIT);
}

// ---------------------------------------------------------------- writing the file

// The content as one gzip stream at zlib's default level, the same bytes
// zlib's gz file functions write. False when zlib cannot have its memory.
bool gzip(const bytes& content, bytes* out) {
    z_stream stream = {};
    constexpr int GZIP_WINDOW = 15 + 16;  // the largest window, with a gzip header
    constexpr int MEMORY_LEVEL = 8;
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, GZIP_WINDOW, MEMORY_LEVEL,
                     Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    // Room for the worst case, left uninitialised: deflate writes what counts.
    uLong room = deflateBound(&stream, uLong(content.size()));
    std::unique_ptr<Bytef[]> compressed(new (std::nothrow) Bytef[room]);
    if (!compressed) {
        deflateEnd(&stream);
        return false;
    }
    stream.next_in = const_cast<Bytef*>(content.data());
    stream.avail_in = uInt(content.size());
    stream.next_out = compressed.get();
    stream.avail_out = uInt(room);
    int status = deflate(&stream, Z_FINISH);
    out->assign(compressed.get(), compressed.get() + stream.total_out);
    deflateEnd(&stream);
    return status == Z_STREAM_END;
}

// ---------------------------------------------------------------- bytes to records

location_record get_location(byte_reader& r) {
    location_record l;
    l.name = get_le32(r);
    l.picture = get_le32(r);
    l.flags = get_i16(r);
    for (int16_t& exit : l.exits) exit = get_i16(r);
    for (int16_t& exit : l.current_exits) exit = get_i16(r);
    l.light_override = get_i16(r);
    l.description = get_le32(r);
    return l;
}

object_record get_object(byte_reader& r) {
    object_record o;
    o.name = get_le32(r);
    o.initial_location = get_i16(r);
    o.flags = get_i16(r);
    o.noun = get_i16(r);
    skip_bytes(r, 2);
    o.examine_text = get_le32(r);
    o.current_location = get_i16(r);
    skip_bytes(r, 2);
    return o;
}

show_record get_show(byte_reader& r) {
    show_record s;
    s.text = get_le32(r);
    s.picture = get_le32(r);
    return s;
}

text_ref get_message(byte_reader& r) { return get_le32(r); }

vocabulary_entry get_vocabulary(byte_reader& r) {
    vocabulary_entry v;
    get_bytes(r, v.word, sizeof v.word);
    v.number = get_i16(r);
    return v;
}

variable_record get_variable(byte_reader& r) {
    variable_record v;
    get_bytes(r, v.name, sizeof v.name);
    v.value = get_i16(r);
    return v;
}

statement_record get_statement(byte_reader& r) {
    statement_record s;
    s.line_kind = char(get_u8(r));
    for (int8_t& code : s.opcodes) code = int8_t(get_u8(r));
    skip_bytes(r, 1);
    for (int16_t& a : s.arg1) a = get_i16(r);
    for (int16_t& a : s.arg2) a = get_i16(r);
    return s;
}

// ---------------------------------------------------------------- reading the file

// The open file, the part of it being read, and why the file was refused
// (the first reason found), in words that follow "is not a valid game file: ".
struct game_reader {
    gzFile file = nullptr;
    const char* part = "magic";
    std::string refusal;
};

bool refuse(game_reader& in, const std::string& why) {
    if (in.refusal.empty()) in.refusal = why;
    return false;
}

// Why a read came back short: the stream is damaged, or the file ends.
bool refuse_short_read(game_reader& in) {
    int error = Z_OK;
    gzerror(in.file, &error);
    if (error == Z_DATA_ERROR) return refuse(in, "its compressed data are damaged");
    return refuse(in, std::string("it ends inside the ") + in.part);
}

// Reads exactly `size` bytes; false on a short file or damaged compression.
bool read_exact(game_reader& in, void* data, size_t size) {
    unsigned char* p = static_cast<unsigned char*>(data);
    while (size > 0) {
        unsigned chunk = unsigned(std::min(size, size_t(1) << 20));
        int got = gzread(in.file, p, chunk);
        if (got <= 0) return refuse_short_read(in);
        p += got;
        size -= size_t(got);
    }
    return true;
}

bool read_i16(game_reader& in, int16_t* value) {
    unsigned char b[2];
    if (!read_exact(in, b, 2)) return false;
    byte_reader r = make_reader(b, sizeof b);
    *value = get_i16(r);
    return true;
}

bool read_u32(game_reader& in, uint32_t* value) {
    unsigned char b[4];
    if (!read_exact(in, b, 4)) return false;
    byte_reader r = make_reader(b, sizeof b);
    *value = get_le32(r);
    return true;
}

// Records are read a block at a time, so that a large table is never held
// twice over, as file bytes and as records.
constexpr size_t RECORDS_PER_BLOCK = 256;

// `count` records of `record_bytes` each, decoded into `table`.
template <class Table, class Get>
bool read_records(game_reader& in, size_t count, size_t record_bytes, Get get, Table& table) {
    table.clear();
    table.reserve(count);
    bytes block(std::min(count, RECORDS_PER_BLOCK) * record_bytes);
    for (size_t done = 0; done < count;) {
        size_t n = std::min(count - done, RECORDS_PER_BLOCK);
        if (!read_exact(in, block.data(), n * record_bytes)) return false;
        byte_reader r = make_reader(block.data(), n * record_bytes);
        for (size_t i = 0; i < n; ++i) table.push_back(get(r));
        if (r.failed || bytes_left(r) != 0) return refuse_short_read(in);
        done += n;
    }
    return true;
}

// A numbered table (`part`, whose records are `records`): its highest number
// (-1..limit), then records 0..highest.
template <class T, class Get>
bool read_numbered(game_reader& in, const char* part, const char* records, int limit, size_t record_bytes,
                   Get get, std::vector<T>& table) {
    in.part = part;
    int16_t highest;
    if (!read_i16(in, &highest)) return false;
    if (highest < -1 || highest > limit)
        return refuse(in, "the highest " + std::string(records) + " number " + std::to_string(highest) +
                              " is outside -1.." + std::to_string(limit));
    return read_records(in, size_t(highest + 1), record_bytes, get, table);
}

// A list table (`part`): its count (0..32767) and, when above 0, count + 1
// records of which the last is padding.
template <class Table, class Get>
bool read_list(game_reader& in, const char* part, size_t record_bytes, Get get, Table& table) {
    in.part = part;
    int16_t count;
    if (!read_i16(in, &count)) return false;
    if (count < 0) return refuse(in, "the count of the " + std::string(part) + " is negative");
    table.clear();
    if (count == 0) return true;
    if (!read_records(in, size_t(count) + 1, record_bytes, get, table)) return false;
    table.pop_back();
    return true;
}

bool read_refs(game_reader& in, const char* part, text_ref* refs, int count) {
    in.part = part;
    for (int i = 0; i < count; ++i)
        if (!read_u32(in, &refs[i])) return false;
    return true;
}

// The file's version from its magic, or false for a magic we do not know.
// The two digits are taken as byte values without checking that they are
// digits, which is how older files were told apart.
bool read_version(game_reader& in, int* version) {
    constexpr const char* UNKNOWN = "it does not begin with the magic of a game file";
    unsigned char magic[4];
    if (!read_exact(in, magic, 4)) return false;
    if (std::memcmp(magic, "QVB2", 4) == 0) {
        *version = 20;
        return true;
    }
    if (std::memcmp(magic, "QVBv", 4) != 0) return refuse(in, UNKNOWN);
    unsigned char digits[2];
    if (!read_exact(in, digits, 2)) return false;
    if (digits[0] == 0) return refuse(in, UNKNOWN);
    *version = (digits[0] - 48) * 10 + (digits[1] - 48);
    return true;
}

// Version 20 wrote a chain of if lines where later files write if, or, or.
void if_runs_to_or(rule_table& table) {
    bool in_run = false;
    for (size_t i = 0; i < table.size(); ++i) {
        if (table.kind(i) != KIND_IF) {
            in_run = false;
            continue;
        }
        if (in_run) table.set_kind(i, KIND_OR);
        in_run = true;
    }
}

// Before version 23 a plain block opener meant what "/" means now.
void plain_to_fbegin(rule_table& table) {
    for (size_t i = 0; i < table.size(); ++i)
        if (table.kind(i) == KIND_BEGIN) table.set_kind(i, KIND_FBEGIN);
}

void convert_rules(game_database& g, int version) {
    if (version >= CURRENT_VERSION) return;
    if (version == 20) {
        if_runs_to_or(g.events);
        if_runs_to_or(g.actions);
    }
    plain_to_fbegin(g.events);
    plain_to_fbegin(g.actions);
}

// A text setting is its field up to the first zero: bytes a writer left after
// the terminator are not part of it, and a field without any zero holds its
// first size-1 bytes. Either way the field ends in zeros afterwards.
void text_setting(char* field, size_t size) {
    size_t length = strnlen(field, size - 1);
    std::memset(field + length, 0, size - length);
}

// The settings block; the caption and status line only exist from version 23.
bool read_settings(game_reader& in, int version, game_database& g) {
    in.part = "settings";
    unsigned char letters[2];
    bool ok = read_i16(in, &g.StartLocation) && read_i16(in, &g.MaxItems) && read_i16(in, &g.ShowExits) &&
              read_i16(in, &g.BgColor) && read_i16(in, &g.FgColor) && read_exact(in, letters, 2) &&
              read_exact(in, g.Prompt, sizeof g.Prompt) && read_exact(in, g.ImagePath, sizeof g.ImagePath);
    if (!ok) return false;
    g.yes_letter = char(letters[0]);
    g.no_letter = char(letters[1]);
    if (version >= FIRST_VERSION_WITH_TITLE &&
        !(read_exact(in, g.Title, sizeof g.Title) && read_exact(in, g.StatusLine, sizeof g.StatusLine)))
        return false;
    text_setting(g.Prompt, sizeof g.Prompt);
    text_setting(g.ImagePath, sizeof g.ImagePath);
    text_setting(g.Title, sizeof g.Title);
    text_setting(g.StatusLine, sizeof g.StatusLine);
    return true;
}

// The pool: its length L (1..POOL_SIZE) and bytes 0..L-1. Byte 0 must be the
// zero that starts no text, and the last byte a terminator, so that every
// offset below L names a text that ends inside the pool.
bool read_pool(game_reader& in, bytes& pool) {
    in.part = "string pool";
    uint32_t length;
    if (!read_u32(in, &length)) return false;
    if (length < 1 || length > POOL_SIZE)
        return refuse(in, "the string pool's length " + std::to_string(length) + " is outside 1.." +
                              std::to_string(POOL_SIZE));
    pool.resize(length);
    if (!read_exact(in, pool.data(), length)) return false;
    if (pool[0] != 0) return refuse(in, "the string pool does not begin with a zero byte");
    if (pool[length - 1] != 0) return refuse(in, "the string pool's last text has no terminator");
    return true;
}

bool ref_ok(text_ref r, size_t pool_length) { return r == 0 || r < pool_length; }

// Every text reference of the file points into the pool that came with it;
// else the first field that does not is named.
bool refs_inside_pool(game_reader& in, const game_database& g, size_t length) {
    auto check = [&](text_ref r, const char* field, const char* record, size_t number) {
        if (ref_ok(r, length)) return true;
        return refuse(in, std::string("the ") + field + " of " + record + " " + std::to_string(number) +
                              " points outside the string pool");
    };
    for (size_t n = 0; n < g.locations.size(); ++n) {
        const location_record& l = g.locations[n];
        if (!check(l.name, "name", "location", n) || !check(l.picture, "picture", "location", n) ||
            !check(l.description, "description", "location", n))
            return false;
    }
    for (size_t n = 0; n < g.objects.size(); ++n)
        if (!check(g.objects[n].name, "name", "object", n) ||
            !check(g.objects[n].examine_text, "examine text", "object", n))
            return false;
    for (size_t n = 0; n < g.shows.size(); ++n)
        if (!check(g.shows[n].text, "text", "show", n) || !check(g.shows[n].picture, "picture", "show", n))
            return false;
    for (size_t n = 0; n < g.messages.size(); ++n)
        if (!check(g.messages[n], "text", "message", n)) return false;
    for (size_t k = 0; k < DIRECTION_COUNT; ++k)
        if (!check(g.directions[k], "name", "direction", k + 1)) return false;
    for (size_t n = 0; n < SYSMSG_SLOTS; ++n)
        if (!check(g.system_messages[n], "text", "system message", n)) return false;
    return true;
}

// Reads everything after the magic into `g` and `pool`; false when any part
// is missing, out of its limits or points outside the pool.
bool read_content(game_reader& in, int version, game_database& g, bytes& pool) {
    bool ok =
        read_numbered(in, "locations table", "location", HIGHEST_LOCATION_LIMIT, LOCATION_BYTES, get_location,
                      g.locations) &&
        read_refs(in, "directions", g.directions, DIRECTION_COUNT) &&
        read_numbered(in, "shows table", "show", HIGHEST_SHOW_LIMIT, SHOW_BYTES, get_show, g.shows) &&
        read_numbered(in, "messages table", "message", HIGHEST_MESSAGE_LIMIT, MESSAGE_BYTES, get_message,
                      g.messages) &&
        read_refs(in, "system messages", g.system_messages, SYSMSG_SLOTS) &&
        read_numbered(in, "objects table", "object", HIGHEST_OBJECT_LIMIT, OBJECT_BYTES, get_object, g.objects) &&
        read_list(in, "verbs", VOCABULARY_BYTES, get_vocabulary, g.verbs) &&
        read_list(in, "nouns", VOCABULARY_BYTES, get_vocabulary, g.nouns) &&
        read_list(in, "events", STATEMENT_BYTES, get_statement, g.events) &&
        read_list(in, "actions", STATEMENT_BYTES, get_statement, g.actions) &&
        read_list(in, "variables", VARIABLE_BYTES, get_variable, g.variables);
    if (!ok) return false;
    convert_rules(g, version);
    return read_settings(in, version, g) && read_pool(in, pool) && refs_inside_pool(in, g, pool.size());
}

// Reading on past the content makes zlib check the stream's CRC, so a file
// damaged in transit is refused. Bytes after the content are ignored, and
// only the first megabyte of them is looked at, so a stream that inflates
// without end cannot hold the reader.
bool stream_intact(game_reader& in) {
    unsigned char rest[4096];
    for (int block = 0; block < 256; ++block) {
        int got = gzread(in.file, rest, sizeof rest);
        if (got < 0) return refuse(in, "its compressed data are damaged");
        if (got == 0) return true;
    }
    return true;
}

// Moves a fully checked game into the database; the pool keeps its arena.
void install(game_database& staged, const bytes& pool) {
    unsigned char* arena = db.pool;
    db = std::move(staged);
    db.pool = arena;
    pool_install(pool.data(), uint32_t(pool.size()));
}

}  // namespace

// Writes the database, leaving it unchanged. Since text references are pool
// offsets in memory too, they go out as they are.
int write_compiled_game(const char* file_name) {
    if (!database_fits_file()) return -1;
    bytes file;
    if (!gzip(encode_database(), &file)) return -1;
    return write_whole_file(file_name, file.data(), file.size());
}

// Loads a game only once the whole file has been read and checked: a refused
// file (-2) leaves the database exactly as it was, and *refusal (when given)
// says why. Needs the pool allocated.
int read_compiled_game(const char* file_name, std::string* refusal) {
    if (!db.pool) return -1;
    int fd = open_regular_file(file_name);
    if (fd < 0) return -1;
    gzFile file = gzdopen(fd, "rb");
    if (!file) {
        close(fd);
        return -1;
    }
    game_reader in;
    in.file = file;
    game_database staged;
    bytes pool;
    int version = 0;
    bool ok = read_version(in, &version) && read_content(in, version, staged, pool) && stream_intact(in);
    gzclose(file);
    if (!ok) {
        if (refusal) *refusal = in.refusal;
        return -2;
    }
    install(staged, pool);
    return 0;
}
