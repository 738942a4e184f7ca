// SPDX-License-Identifier: GPL-2.0-or-later
// The source file reader: reads a source file line by line, decodes and cleans
// each line, follows include lines, recognises section headers and hands every
// other line to its section's parser, reporting what the parsers refuse.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "../database/code_page.h"
#include "compiler.h"
#include "source_lines.h"

namespace {

// A first line starting with this (letters in any case) marks an encoded file.
constexpr char DECODING_MARKER[] = "\x15" "crypt" "\x15";
constexpr int DECODING_MARKER_LENGTH = 7;

// Letters move 13 places round their alphabet; every other byte stays.
void decode_rot13(char* line) {
    for (char* p = line; *p; ++p) {
        char c = *p;
        if (c >= 'a' && c <= 'z')
            *p = char('a' + (c - 'a' + 13) % 26);
        else if (c >= 'A' && c <= 'Z')
            *p = char('A' + (c - 'A' + 13) % 26);
    }
}

void translate_charset(char* line) {
    for (char* p = line; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        for (const byte_translation& t : CHARSET_TRANSLATION) {
            if (c == t.from) {
                *p = static_cast<char>(t.to);
                break;
            }
        }
    }
}

// "CharSet=u": UTF-8 to the bytes the texts hold, in place (never longer).
// A character the screen font lacks, and each byte that is no UTF-8, become
// "?".
void translate_utf8(char* line) {
    unsigned char* in = reinterpret_cast<unsigned char*>(line);
    unsigned char* out = in;
    const unsigned char* end = in + std::strlen(line);
    while (in < end) {
        uint32_t c = 0;
        int length = utf8_sequence(in, size_t(end - in), &c);
        int code = length > 0 ? text_byte_of_unicode(c) : -1;
        *out++ = static_cast<unsigned char>(code >= 0 ? code : '?');
        in += length > 0 ? length : 1;
    }
    *out = 0;
}

void translate(char* line, int translation) {
    if (translation == CHARSET_UTF8)
        translate_utf8(line);
    else if (translation == CHARSET_WINDOWS)
        translate_charset(line);
}

// The bytes at the end of a piece that start a UTF-8 character the piece
// cuts short (0 to 3): they belong to the next piece.
int cut_character_length(const char* piece, size_t length) {
    for (int back = 1; back <= 3 && size_t(back) <= length; ++back) {
        unsigned char c = static_cast<unsigned char>(piece[length - size_t(back)]);
        if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back
        int needs = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 && c < 0xF0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 1;
        return needs > back ? back : 0;
    }
    return 0;
}

bool is_blank_line(const char* line) {
    for (const char* p = line; *p; ++p)
        if (*p != ' ' && *p != '\t') return false;
    return true;
}

void cut_trailing_blanks(char* line) {
    size_t length = std::strlen(line);
    while (length > 0 && (line[length - 1] == ' ' || line[length - 1] == '\t')) line[--length] = 0;
}

// The section a header line opens, or SECTION_NONE when it is no header.
source_section header_section(const char* line) {
    if (line[0] != '[') return SECTION_NONE;  // every header begins so
    for (const section_header& h : SECTION_HEADERS)
        if (starts_with_nocase(line, h.text)) return h.section;
    return SECTION_NONE;
}

// Hands a line to its section's parser. The parsers cut their line into
// fields, so they get a copy and the caller keeps the line for diagnostics.
// The rule compiler only reads; it is given the line with its trailing
// blanks gone, which is also how a diagnostic shows it.
int parse_section_line(source_section section, char* line, int* translation) {
    if (section == SECTION_EVENTS || section == SECTION_ACTIONS) {
        cut_trailing_blanks(line);
        return compile_rule_line(line, section == SECTION_EVENTS ? EVENTS_TABLE : ACTIONS_TABLE);
    }
    char work[SOURCE_LINE_BUFFER];
    size_t length = strnlen(line, sizeof work - 1);
    std::memcpy(work, line, length);
    work[length] = 0;
    switch (section) {
        case SECTION_SYSTEM: return parse_system_line(work, translation);
        case SECTION_SYSMSG: return parse_sysmsg_line(work);
        case SECTION_DIRECTIONS: return parse_direction_line(work);
        case SECTION_SHOWS: return parse_show_line(work);
        case SECTION_LOCATIONS: return parse_location_line(work);
        case SECTION_OBJECTS: return parse_object_line(work);
        case SECTION_MESSAGES: return parse_message_line(work);
        case SECTION_VERBS: return parse_vocabulary_line(work, 0);
        case SECTION_NOUNS: return parse_vocabulary_line(work, 1);
        case SECTION_VARS: return parse_variables_line(work);
        default: return WARNING_REFUSED;  // a line before the first header
    }
}

int merge_result(int result, int code) {
    if (code < 0) return SOURCE_ERRORS;
    if (code > 0 && result != SOURCE_ERRORS) return SOURCE_WARNINGS;
    return result;
}

// Only ordinary files are read: a device or a pipe named by an include line
// could block or never end.
bool is_regular_file(const char* name) {
    std::error_code error;
    return std::filesystem::is_regular_file(std::filesystem::path(name), error);
}

// What the source bound means, after "File NAME is not read" or "is read only
// to line N".
constexpr char SOURCE_BOUND_NOTE[] = "a game source with its include files may hold at most 64 MB";

// Refuses, before reading a byte, an ordinary file that would take the read
// past MAX_SOURCE_BYTES.
bool fits_source_bound(FILE* file, const char* name) {
    struct stat info = {};
    if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) return true;  // counted as it is read
    if (info.st_size <= MAX_SOURCE_BYTES - source_read.bytes_read) return true;
    std::printf("File %s is not read: %s.\n", name, SOURCE_BOUND_NOTE);
    source_read.over_bound = true;
    return false;
}

// A file's bytes, read a block at a time, for the pieces of its lines to be
// cut from.
struct piece_reader {
    explicit piece_reader(FILE* f) : file(f) {}
    FILE* file;
    std::vector<char> block = std::vector<char>(16384);
    size_t at = 0;
    size_t end = 0;
};

// Cuts the next piece of a line (at most SOURCE_LINE_PIECE bytes, up to and
// including a line feed) into `line`, ending it with a zero, and counts its
// bytes against MAX_SOURCE_BYTES; false at the end of the file or once the
// bound is passed. The piece may hold zero bytes; they count too. A read
// error drops the piece it cut short. Under "CharSet=u" a piece that ends
// inside a character leaves that character's start (held in `carry`) to the
// next piece, so a long line never splits a character in two.
bool read_piece(piece_reader& r, char* line, std::string& carry, int translation) {
    size_t carried = carry.size();
    std::memcpy(line, carry.data(), carried);
    carry.clear();
    size_t length = carried;
    while (length < size_t(SOURCE_LINE_PIECE)) {
        if (r.at == r.end) {
            r.at = 0;
            r.end = std::fread(r.block.data(), 1, r.block.size(), r.file);
            if (r.end == 0 && std::ferror(r.file)) length = carried;
            if (r.end == 0) break;
        }
        const char* from = r.block.data() + r.at;
        size_t room = std::min(size_t(SOURCE_LINE_PIECE) - length, r.end - r.at);
        const void* feed = std::memchr(from, '\n', room);
        size_t take = feed ? size_t(static_cast<const char*>(feed) - from) + 1 : room;
        std::memcpy(line + length, from, take);
        length += take;
        r.at += take;
        if (feed) break;
    }
    line[length] = 0;
    if (length == carried) return carried > 0;
    source_read.bytes_read += static_cast<long long>(length - carried);
    if (source_read.bytes_read > MAX_SOURCE_BYTES) return false;
    if (translation != CHARSET_UTF8 || length < size_t(SOURCE_LINE_PIECE) || line[length - 1] == '\n') return true;
    size_t cut = size_t(cut_character_length(line, length));
    carry.assign(line + length - cut, cut);
    line[length - cut] = 0;
    return true;
}

// Tells the watcher, if there is one, how a line was handled.
void tell_watcher(source_line_kind kind, source_section section, const char* line, const char* as_written,
                  int code, bool cut, int line_number, const char* name) {
    if (watch_source_line) watch_source_line({name, line_number, kind, section, line, as_written, code, cut});
}

// Whether a piece read without its line end goes on in the file: the next
// byte is neither a line end nor the end of the file.
bool line_goes_on(const char* line, piece_reader& r) {
    if (std::strchr(line, '\n')) return false;
    if (r.at == r.end) {
        r.at = 0;
        r.end = std::fread(r.block.data(), 1, r.block.size(), r.file);
        if (r.end == 0) return false;
    }
    char next = r.block[r.at];
    return next != '\n' && next != '\r';
}

// A read with none under way and no include open is the outermost one.
void start_outermost_read() {
    if (source_read.reads_active == 0 && source_read.include_depth == 0) reset_source_read();
}

}  // namespace

// The file an include line names: the name as written when it is an
// ordinary file from the working folder; else, for a relative name, the same
// name in the folder of the file that holds the include line; "" when
// neither is there.
std::string find_include_file(const char* name, const char* including) {
    if (is_regular_file(name)) return name;
    if (name[0] == '/' || !including) return "";
    std::string folder = folder_part(including);
    if (folder.empty()) return "";
    std::string beside = folder + name;
    return is_regular_file(beside.c_str()) ? beside : "";
}

source_read_state source_read;
source_line_watcher watch_source_line = nullptr;

void reset_source_read() { source_read = source_read_state(); }

const char* section_header_text(int index) {
    return index >= 0 && size_t(index) < std::size(SECTION_HEADERS) ? SECTION_HEADERS[index].text : nullptr;
}

// Reads the open file to its end (it is not closed). Per-file state (section,
// translation, decoding, line counter) starts afresh here and ends with the
// file; the per-read state (source_read) starts afresh in the outermost read
// only and carries on into the files it includes. A physical
// line longer than SOURCE_LINE_PIECE arrives in pieces, each counted as a line.
// A read that would pass MAX_SOURCE_BYTES ends there, with an error and a
// line saying why: the file is not read, or read only to a line.
int read_source(FILE* file, const char* name) {
    if (!file) return SOURCE_ERRORS;
    start_outermost_read();
    ++source_read.reads_active;
    const char* including = source_read.reading;
    source_read.reading = name;
    source_section section = SECTION_NONE;
    int translation = CHARSET_NONE;
    bool decoding = false;
    int line_number = 0;
    int result = SOURCE_CLEAN;
    char line[SOURCE_LINE_BUFFER];
    char written[SOURCE_LINE_BUFFER];  // the line before "CharSet=u", for a watcher
    std::string carry;  // a character's start cut off the end of the last piece
    if (!fits_source_bound(file, name)) result = SOURCE_ERRORS;
    piece_reader pieces(file);

    // The bound keeps line_number far below INT_MAX: every line takes a byte.
    while (!source_read.over_bound && read_piece(pieces, line, carry, translation)) {
        if (line_number == 0 && compare_nocase_n(line, DECODING_MARKER, DECODING_MARKER_LENGTH) == 0) {
            decoding = true;  // the marker line is neither counted nor parsed
            continue;
        }
        ++line_number;
        bool cut = watch_source_line && (!carry.empty() || line_goes_on(line, pieces));
        if (decoding) decode_rot13(line);
        if (line[0] == '|') continue;
        line[std::strcspn(line, "\n\r|")] = 0;
        if (watch_source_line && translation == CHARSET_UTF8) std::memcpy(written, line, std::strlen(line) + 1);
        translate(line, translation);
        const char* as_written = watch_source_line && translation == CHARSET_UTF8 ? written : nullptr;

        if (line[0] == '@') {
            int code = include_source(line + 1);
            report_diagnostic(line, code, line_number, name);
            tell_watcher(LINE_INCLUDE, section, line, as_written, code, cut, line_number, name);
            result = merge_result(result, code);
            continue;
        }
        if (is_blank_line(line)) continue;

        source_section opened = header_section(line);
        if (opened != SECTION_NONE) {
            section = opened;
            tell_watcher(LINE_HEADER, section, line, as_written, 0, cut, line_number, name);
            continue;
        }
        int code = line[0] == '[' ? ERROR_REFUSED : parse_section_line(section, line, &translation);
        report_diagnostic(line, code, line_number, name);
        tell_watcher(line[0] == '[' ? LINE_BAD_HEADER : LINE_PARSED, section, line, as_written, code, cut, line_number, name);
        result = merge_result(result, code);
    }
    if (source_read.bytes_read > MAX_SOURCE_BYTES && !source_read.over_bound) {
        std::printf("File %s is read only to line %d: %s.\n", name, line_number, SOURCE_BOUND_NOTE);
        source_read.over_bound = true;
        result = SOURCE_ERRORS;
    }
    --source_read.reads_active;
    source_read.reading = including;
    std::fflush(stdout);
    return result;
}

// Opens an include file by its name as written (relative to the working
// directory, else to the folder of the including file) and reads it under
// the name it was found by: its result, or -3 when it cannot be opened, is not
// an ordinary file, or would nest deeper than MAX_INCLUDE_DEPTH or exceed
// MAX_INCLUDE_FILES (a file that includes itself twice would otherwise take
// 2^depth readings).
int include_source(const char* name) {
    start_outermost_read();
    source_read_state& s = source_read;
    if (s.include_depth >= MAX_INCLUDE_DEPTH || s.includes_opened >= MAX_INCLUDE_FILES) return ERROR_NO_INCLUDE;
    std::string found = find_include_file(name, s.reading);
    if (found.empty()) return ERROR_NO_INCLUDE;
    FILE* file = open_regular_stream(found.c_str());
    if (!file) return ERROR_NO_INCLUDE;
    ++s.includes_opened;
    ++s.include_depth;
    int result = read_source(file, found.c_str());
    --s.include_depth;
    std::fclose(file);
    return result;
}
