// The compiled game file: the whole database as one gzip stream. Every
// integer is little-endian and every text is its pool offset, written and read
// field by field so the format never depends on padding or byte order.
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "database.h"

namespace {

using bytes = std::vector<unsigned char>;

constexpr size_t LOCATION_BYTES = 56;
constexpr size_t OBJECT_BYTES = 20;
constexpr size_t SHOW_BYTES = 8;
constexpr size_t MESSAGE_BYTES = 4;
constexpr size_t VOCABULARY_BYTES = 10;
constexpr size_t VARIABLE_BYTES = 10;
constexpr size_t STATEMENT_BYTES = 82;

// Highest numbers a numbered table may reach; -1 is an empty table.
constexpr int HIGHEST_LOCATION_LIMIT = 32766;
constexpr int HIGHEST_OBJECT_LIMIT = 32766;
constexpr int HIGHEST_MESSAGE_LIMIT = 32766;
constexpr int HIGHEST_SHOW_LIMIT = 32767;

constexpr int CURRENT_VERSION = 23;
constexpr int FIRST_VERSION_WITH_TITLE = 23;

// ---------------------------------------------------------------- little-endian helpers

void put_i16(bytes& out, int16_t value) {
    uint16_t v = uint16_t(value);
    out.push_back(uint8_t(v & 0xFF));
    out.push_back(uint8_t(v >> 8));
}

void put_u32(bytes& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(uint8_t((value >> shift) & 0xFF));
}

void put_raw(bytes& out, const void* data, size_t size) {
    const unsigned char* p = static_cast<const unsigned char*>(data);
    out.insert(out.end(), p, p + size);
}

void put_zeros(bytes& out, size_t size) { out.insert(out.end(), size, 0); }

int16_t get_i16(const unsigned char* p) { return int16_t(uint16_t(p[0] | (p[1] << 8))); }

uint32_t get_u32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// ---------------------------------------------------------------- records to bytes

void put_location(bytes& out, const location_record& l) {
    put_u32(out, l.name);
    put_u32(out, l.picture);
    put_i16(out, l.flags);
    for (int16_t exit : l.exits) put_i16(out, exit);
    for (int16_t exit : l.current_exits) put_i16(out, exit);
    put_i16(out, l.light_override);
    put_u32(out, l.description);
}

void put_object(bytes& out, const object_record& o) {
    put_u32(out, o.name);
    put_i16(out, o.initial_location);
    put_i16(out, o.flags);
    put_i16(out, o.noun);
    put_zeros(out, 2);
    put_u32(out, o.examine_text);
    put_i16(out, o.current_location);
    put_zeros(out, 2);
}

void put_show(bytes& out, const show_record& s) {
    put_u32(out, s.text);
    put_u32(out, s.picture);
}

void put_vocabulary(bytes& out, const vocabulary_entry& v) {
    put_raw(out, v.word, sizeof v.word);
    put_i16(out, v.number);
}

void put_variable(bytes& out, const variable_record& v) {
    put_raw(out, v.name, sizeof v.name);
    put_i16(out, v.value);
}

void put_statement(bytes& out, const statement_record& s) {
    out.push_back(uint8_t(s.line_kind));
    for (int8_t code : s.opcodes) out.push_back(uint8_t(code));
    put_zeros(out, 1);
    for (int16_t a : s.arg1) put_i16(out, a);
    for (int16_t a : s.arg2) put_i16(out, a);
}

// A numbered table: its highest number, then records 0..highest.
template <class T, class Put>
void put_numbered(bytes& out, const std::vector<T>& table, Put put) {
    put_i16(out, int16_t(int(table.size()) - 1));
    for (const T& record : table) put(out, record);
}

// A list table: its count and, only when it holds anything, its entries
// followed by one zero padding record that belongs to no table.
template <class T, class Put>
void put_list(bytes& out, const std::vector<T>& table, size_t record_bytes, Put put) {
    put_i16(out, int16_t(table.size()));
    if (table.empty()) return;
    for (const T& record : table) put(out, record);
    put_zeros(out, record_bytes);
}

// The whole file content, uncompressed, items in file order.
bytes encode_database() {
    bytes out;
    put_raw(out, "QVBv23", 6);
    put_numbered(out, db.locations, put_location);
    for (text_ref d : db.directions) put_u32(out, d);
    put_numbered(out, db.shows, put_show);
    put_numbered(out, db.messages, [](bytes& o, text_ref m) { put_u32(o, m); });
    for (text_ref s : db.system_messages) put_u32(out, s);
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
    put_raw(out, db.Prompt, sizeof db.Prompt);
    put_raw(out, db.ImagePath, sizeof db.ImagePath);
    put_raw(out, db.Title, sizeof db.Title);
    put_raw(out, db.StatusLine, sizeof db.StatusLine);
    put_u32(out, db.pool_cursor);
    put_raw(out, db.pool, db.pool_cursor);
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

// Creates a fresh temporary file beside `target` (exclusively, so nobody
// else's file is overwritten). Null when the folder does not let us.
gzFile create_temporary(const char* target, std::string* temporary) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        *temporary = std::string(target) + ".tmp" + std::to_string(attempt);
        errno = 0;
        gzFile file = gzopen(temporary->c_str(), "wbx");
        if (file) return file;
        if (errno != EEXIST) break;
    }
    return nullptr;
}

bool gz_write_all(gzFile file, const bytes& content) {
    constexpr size_t CHUNK = 1 << 20;
    for (size_t done = 0; done < content.size();) {
        unsigned size = unsigned(std::min(CHUNK, content.size() - done));
        if (gzwrite(file, content.data() + done, size) != int(size)) return false;
        done += size;
    }
    return true;
}

// Writes `content` to a temporary file and renames it over `target` only
// when every byte reached the disk, so a failure never leaves half a game.
int write_replacing(const char* target, const bytes& content) {
    std::string temporary;
    gzFile file = create_temporary(target, &temporary);
    if (!file) return -1;
    bool written = gz_write_all(file, content);
    written = gzclose(file) == Z_OK && written;
    if (written && std::rename(temporary.c_str(), target) == 0) return 0;
    std::remove(temporary.c_str());
    return -1;
}

// ---------------------------------------------------------------- bytes to records

location_record get_location(const unsigned char* p) {
    location_record l;
    l.name = get_u32(p);
    l.picture = get_u32(p + 4);
    l.flags = get_i16(p + 8);
    for (int k = 0; k < DIRECTION_COUNT; ++k) {
        l.exits[k] = get_i16(p + 10 + 2 * k);
        l.current_exits[k] = get_i16(p + 30 + 2 * k);
    }
    l.light_override = get_i16(p + 50);
    l.description = get_u32(p + 52);
    return l;
}

object_record get_object(const unsigned char* p) {
    object_record o;
    o.name = get_u32(p);
    o.initial_location = get_i16(p + 4);
    o.flags = get_i16(p + 6);
    o.noun = get_i16(p + 8);
    o.examine_text = get_u32(p + 12);
    o.current_location = get_i16(p + 16);
    return o;
}

show_record get_show(const unsigned char* p) {
    show_record s;
    s.text = get_u32(p);
    s.picture = get_u32(p + 4);
    return s;
}

text_ref get_message(const unsigned char* p) { return get_u32(p); }

vocabulary_entry get_vocabulary(const unsigned char* p) {
    vocabulary_entry v;
    std::memcpy(v.word, p, sizeof v.word);
    v.number = get_i16(p + 8);
    return v;
}

variable_record get_variable(const unsigned char* p) {
    variable_record v;
    std::memcpy(v.name, p, sizeof v.name);
    v.value = get_i16(p + 8);
    return v;
}

statement_record get_statement(const unsigned char* p) {
    statement_record s;
    s.line_kind = char(p[0]);
    for (int i = 0; i < OPCODE_SLOTS; ++i) {
        s.opcodes[i] = int8_t(p[1 + i]);
        s.arg1[i] = get_i16(p + 18 + 2 * i);
        s.arg2[i] = get_i16(p + 50 + 2 * i);
    }
    return s;
}

// ---------------------------------------------------------------- reading the file

// Reads exactly `size` bytes; false on a short file or damaged compression.
bool read_exact(gzFile file, void* data, size_t size) {
    unsigned char* p = static_cast<unsigned char*>(data);
    while (size > 0) {
        unsigned chunk = unsigned(std::min(size, size_t(1) << 20));
        int got = gzread(file, p, chunk);
        if (got <= 0) return false;
        p += got;
        size -= size_t(got);
    }
    return true;
}

bool read_i16(gzFile file, int16_t* value) {
    unsigned char b[2];
    if (!read_exact(file, b, 2)) return false;
    *value = get_i16(b);
    return true;
}

bool read_u32(gzFile file, uint32_t* value) {
    unsigned char b[4];
    if (!read_exact(file, b, 4)) return false;
    *value = get_u32(b);
    return true;
}

// `count` records of `record_bytes` each, decoded into `table`.
template <class T, class Get>
bool read_records(gzFile file, size_t count, size_t record_bytes, Get get, std::vector<T>& table) {
    bytes block(count * record_bytes);
    if (!read_exact(file, block.data(), block.size())) return false;
    table.clear();
    table.reserve(count);
    for (size_t i = 0; i < count; ++i) table.push_back(get(block.data() + i * record_bytes));
    return true;
}

// A numbered table: its highest number (-1..limit), then records 0..highest.
template <class T, class Get>
bool read_numbered(gzFile file, int limit, size_t record_bytes, Get get, std::vector<T>& table) {
    int16_t highest;
    if (!read_i16(file, &highest) || highest < -1 || highest > limit) return false;
    return read_records(file, size_t(highest + 1), record_bytes, get, table);
}

// A list table: its count (0..32767) and, when above 0, count + 1 records of
// which the last is padding.
template <class T, class Get>
bool read_list(gzFile file, size_t record_bytes, Get get, std::vector<T>& table) {
    int16_t count;
    if (!read_i16(file, &count) || count < 0) return false;
    table.clear();
    if (count == 0) return true;
    if (!read_records(file, size_t(count) + 1, record_bytes, get, table)) return false;
    table.pop_back();
    return true;
}

bool read_refs(gzFile file, text_ref* refs, int count) {
    for (int i = 0; i < count; ++i)
        if (!read_u32(file, &refs[i])) return false;
    return true;
}

// The file's version from its magic, or false for a magic we do not know.
// The two digits are taken as byte values without checking that they are
// digits, which is how older files were told apart.
bool read_version(gzFile file, int* version) {
    unsigned char magic[4];
    if (!read_exact(file, magic, 4)) return false;
    if (std::memcmp(magic, "QVB2", 4) == 0) {
        *version = 20;
        return true;
    }
    if (std::memcmp(magic, "QVBv", 4) != 0) return false;
    unsigned char digits[2];
    if (!read_exact(file, digits, 2) || digits[0] == 0) return false;
    *version = (digits[0] - 48) * 10 + (digits[1] - 48);
    return true;
}

// Version 20 wrote a chain of if lines where later files write if, or, or.
void if_runs_to_or(std::vector<statement_record>& table) {
    bool in_run = false;
    for (statement_record& r : table) {
        if (r.line_kind != KIND_IF) {
            in_run = false;
            continue;
        }
        if (in_run) r.line_kind = KIND_OR;
        in_run = true;
    }
}

// Before version 23 a plain block opener meant what "/" means now.
void plain_to_fbegin(std::vector<statement_record>& table) {
    for (statement_record& r : table)
        if (r.line_kind == KIND_BEGIN) r.line_kind = KIND_FBEGIN;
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

// The settings block; the caption and status line only exist from version 23.
bool read_settings(gzFile file, int version, game_database& g) {
    unsigned char letters[2];
    bool ok = read_i16(file, &g.StartLocation) && read_i16(file, &g.MaxItems) &&
              read_i16(file, &g.ShowExits) && read_i16(file, &g.BgColor) && read_i16(file, &g.FgColor) &&
              read_exact(file, letters, 2) && read_exact(file, g.Prompt, sizeof g.Prompt) &&
              read_exact(file, g.ImagePath, sizeof g.ImagePath);
    if (!ok) return false;
    g.yes_letter = char(letters[0]);
    g.no_letter = char(letters[1]);
    if (version >= FIRST_VERSION_WITH_TITLE &&
        !(read_exact(file, g.Title, sizeof g.Title) && read_exact(file, g.StatusLine, sizeof g.StatusLine)))
        return false;
    // Every reader of these fields expects a terminator inside the field.
    return g.Prompt[sizeof g.Prompt - 1] == 0 && g.ImagePath[sizeof g.ImagePath - 1] == 0 &&
           g.Title[sizeof g.Title - 1] == 0 && g.StatusLine[sizeof g.StatusLine - 1] == 0;
}

// The pool: its length L (1..POOL_SIZE) and bytes 0..L-1. Byte 0 must be the
// zero that starts no text, and the last byte a terminator, so that every
// offset below L names a text that ends inside the pool.
bool read_pool(gzFile file, bytes& pool) {
    uint32_t length;
    if (!read_u32(file, &length) || length < 1 || length > POOL_SIZE) return false;
    pool.resize(length);
    if (!read_exact(file, pool.data(), length)) return false;
    return pool[0] == 0 && pool[length - 1] == 0;
}

bool ref_ok(text_ref r, size_t pool_length) { return r == 0 || r < pool_length; }

// Every text reference of the file points into the pool that came with it.
bool refs_inside_pool(const game_database& g, size_t length) {
    for (const location_record& l : g.locations)
        if (!ref_ok(l.name, length) || !ref_ok(l.picture, length) || !ref_ok(l.description, length))
            return false;
    for (const object_record& o : g.objects)
        if (!ref_ok(o.name, length) || !ref_ok(o.examine_text, length)) return false;
    for (const show_record& s : g.shows)
        if (!ref_ok(s.text, length) || !ref_ok(s.picture, length)) return false;
    for (text_ref m : g.messages)
        if (!ref_ok(m, length)) return false;
    for (text_ref d : g.directions)
        if (!ref_ok(d, length)) return false;
    for (text_ref s : g.system_messages)
        if (!ref_ok(s, length)) return false;
    return true;
}

// Reads everything after the magic into `g` and `pool`; false when any part
// is missing, out of its limits or points outside the pool.
bool read_content(gzFile file, int version, game_database& g, bytes& pool) {
    bool ok = read_numbered(file, HIGHEST_LOCATION_LIMIT, LOCATION_BYTES, get_location, g.locations) &&
              read_refs(file, g.directions, DIRECTION_COUNT) &&
              read_numbered(file, HIGHEST_SHOW_LIMIT, SHOW_BYTES, get_show, g.shows) &&
              read_numbered(file, HIGHEST_MESSAGE_LIMIT, MESSAGE_BYTES, get_message, g.messages) &&
              read_refs(file, g.system_messages, SYSMSG_SLOTS) &&
              read_numbered(file, HIGHEST_OBJECT_LIMIT, OBJECT_BYTES, get_object, g.objects) &&
              read_list(file, VOCABULARY_BYTES, get_vocabulary, g.verbs) &&
              read_list(file, VOCABULARY_BYTES, get_vocabulary, g.nouns) &&
              read_list(file, STATEMENT_BYTES, get_statement, g.events) &&
              read_list(file, STATEMENT_BYTES, get_statement, g.actions) &&
              read_list(file, VARIABLE_BYTES, get_variable, g.variables);
    if (!ok) return false;
    convert_rules(g, version);
    return read_settings(file, version, g) && read_pool(file, pool) && refs_inside_pool(g, pool.size());
}

// Reading on past the content makes zlib check the stream's CRC, so a file
// damaged in transit is refused. Bytes after the content are ignored, and
// only the first megabyte of them is looked at, so a stream that inflates
// without end cannot hold the reader.
bool stream_intact(gzFile file) {
    unsigned char rest[4096];
    for (int block = 0; block < 256; ++block) {
        int got = gzread(file, rest, sizeof rest);
        if (got <= 0) return got == 0;
    }
    return true;
}

// Moves a fully checked game into the database; the pool keeps its arena.
void install(game_database& staged, const bytes& pool) {
    unsigned char* arena = db.pool;
    db = std::move(staged);
    db.pool = arena;
    std::memcpy(arena, pool.data(), pool.size());
    std::memset(arena + pool.size(), 0, POOL_SIZE - pool.size());
    db.pool_cursor = uint32_t(pool.size());
}

}  // namespace

// Writes the database, leaving it unchanged. Since text references are pool
// offsets in memory too, they go out as they are.
int write_compiled_game(const char* file_name) {
    if (!database_fits_file()) return -1;
    return write_replacing(file_name, encode_database());
}

// Loads a game only once the whole file has been read and checked: a refused
// file (-2) leaves the database exactly as it was. Needs the pool allocated.
int read_compiled_game(const char* file_name) {
    if (!db.pool) return -1;
    // gzopen takes a folder too; it is no game file, so it counts as missing.
    std::error_code ignored;
    if (std::filesystem::is_directory(file_name, ignored)) return -1;
    gzFile file = gzopen(file_name, "rb");
    if (!file) return -1;
    game_database staged;
    bytes pool;
    int version = 0;
    bool ok = read_version(file, &version) && read_content(file, version, staged, pool) &&
              stream_intact(file);
    gzclose(file);
    if (!ok) return -2;
    install(staged, pool);
    return 0;
}
