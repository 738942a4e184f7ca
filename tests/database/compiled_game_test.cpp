// SPDX-License-Identifier: GPL-2.0-or-later
// The compiled game file: its exact bytes, the round trip, older versions and
// the files the reader must refuse.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "database_fixture.h"
#include "support/gzip_file.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// ---------------------------------------------------------------- file helpers

// An empty folder of the test's own under the scratch folder.
std::string folder(const char* name) {
    fs::path dir = fs::path(QUV_SCRATCH) / "compiled_game" / name;
    // Whatever an earlier run left is deleted, since some tests compare the folder's whole
    // listing. Two tests must not share a name, or one would delete the other's files.
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
}

// The uncompressed content of the file at `path`, which must open.
Bytes uncompressed(const std::string& path) {
    std::optional<Bytes> content = gunzip(path);
    // EXPECT and not ASSERT, because gtest's ASSERT macros only work in functions that return
    // void. On failure an empty vector is returned, so the caller's comparison fails as well
    // instead of reading a missing value.
    EXPECT_TRUE(content) << path;
    return content.value_or(Bytes{});
}

// Returns the bytes as they lie on disk, still compressed. A file that can't be opened gives an
// empty vector.
Bytes file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Writes the content without compression. The reader takes plain files as well as gzip ones, which
// lets the tests below change single bytes and still get a readable file.
void write_plain(const std::string& path, const Bytes& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(content.data()), std::streamsize(content.size()));
}

std::vector<std::string> folder_listing(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted before tests compare them
    // with a literal list.
    std::sort(names.begin(), names.end());
    return names;
}

// ---------------------------------------------------------------- byte builders

void add(Bytes& b, const std::string& text) { b.insert(b.end(), text.begin(), text.end()); }
void zeros(Bytes& b, size_t n) { b.insert(b.end(), n, 0); }
// Low byte first. Negative values come out in two's complement: -300 is 0xFED4 and is added as D4
// FE.
void le16(Bytes& b, int value) {
    b.push_back(uint8_t(value & 0xFF));
    b.push_back(uint8_t((value >> 8) & 0xFF));
}
void le32(Bytes& b, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) b.push_back(uint8_t(value >> shift));
}
// put16 and put32 overwrite bytes in place, where le16 and le32 append. The length of the content
// stays the same, so offsets worked out beforehand remain right. The caller must keep the position
// inside the vector.
void put16(Bytes& b, size_t at, int value) {
    b[at] = uint8_t(value & 0xFF);
    b[at + 1] = uint8_t((value >> 8) & 0xFF);
}
void put32(Bytes& b, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(value >> (8 * i));
}

// The settings of a reset database, items 22 to 32.
void default_settings(Bytes& b) {
    le16(b, 1);   // StartLocation
    le16(b, 5);   // MaxItems
    le16(b, 1);   // ShowExits
    le16(b, 0);   // BgColor
    le16(b, 15);  // FgColor
    // The yes and no letters are one byte each, with no terminator between or after them.
    add(b, "yn");
    // The prompt field has 16 bytes, the ">" and 15 zeros. Together the settings take 10 + 2 + 16
    // + 32 + 128 = 188 bytes, a size that the offsets counted back from the end of a file rely on.
    add(b, ">");
    zeros(b, 15);
    zeros(b, 32);   // ImagePath
    zeros(b, 128);  // Title, StatusLine
}

// ---------------------------------------------------------------- sample games

statement_record rule(char kind) {
    statement_record r;
    r.line_kind = kind;
    return r;
}

// A game that uses every table and setting.
void build_sample_game() {
    // The second argument is the highest index, not a count, so this makes locations 0 to 3.
    // Numbers 1 and 3 are left unfilled so that the round trip covers empty records too.
    grow_table(db.locations, 3);
    db.locations[0].name = pool_append("Darkness", 0);
    location_record& hall = db.locations[2];
    hall.name = pool_append("Hall", 0);
    hall.picture = pool_append("hall.png", 0);
    hall.description = pool_append("A big hall.\\", 0);
    // A second argument of 1 continues the text stored last, so this call must come directly after
    // the description's first half. The backslash at the end of that half suppresses the joining
    // blank.
    pool_append("Doors lead north.", 1);
    hall.flags = LOC_DARK;
    hall.exits[0] = 3;
    hall.exits[9] = 1;
    db.directions[0] = pool_append("north", 0);
    db.directions[1] = pool_append("south", 0);
    grow_table(db.shows, 1);
    db.shows[1].text = pool_append("Welcome!", 0);
    db.shows[1].picture = pool_append("intro.png", 0);
    grow_table(db.messages, 2);
    db.messages[2] = pool_append("Score: %score%", 0);
    db.system_messages[10] = pool_append("OK.", 0);
    grow_table(db.objects, 2);
    db.objects[1].name = pool_append("lamp", 0);
    db.objects[1].initial_location = 2;
    db.objects[1].flags = OBJ_TAKEABLE | OBJ_LIGHT;
    db.objects[1].noun = 3;
    db.objects[1].examine_text = pool_append("A brass lamp.", 0);
    db.objects[2].name = pool_append("key", 0);  // no examine text
    db.objects[2].initial_location = LOC_CARRIED;
    add_word(db.verbs, "take", 14);
    add_word(db.verbs, "get", 14);
    // Eight letters fill the word field completely, leaving no terminator; the round trip has to
    // find this word again.
    add_word(db.verbs, "lanterns", 20);
    add_word(db.nouns, "lamp", 3);
    statement_record test = rule('c');
    // A negated opcode: 'c' is 99, so -99 is stored, which still fits a signed byte. The -300
    // further down needs both bytes of its argument and its sign.
    test.opcodes[0] = int8_t(-'c');
    test.arg1[0] = 1;
    test.opcodes[1] = '=';
    test.arg1[1] = 1;
    test.arg2[1] = -300;
    db.events = {test, rule('{'), rule('o'), rule('}')};
    db.actions = {rule('c'), rule('o')};
    add_variable("score");
    db.StartLocation = 2;
    db.MaxItems = 7;
    db.ShowExits = 0;
    db.BgColor = 1;
    db.FgColor = 14;
    // The settings here differ from the defaults, so a setting that the reader skipped would show
    // up in the round trip.
    db.yes_letter = 's';
    db.no_letter = 'x';
    std::strcpy(db.Prompt, "What now?");
    std::strcpy(db.ImagePath, "pics");
    std::strcpy(db.Title, "The Castle");
    std::strcpy(db.StatusLine, "Moves: %moves%");
}

using CompiledGame = FreshDatabase;

// ---------------------------------------------------------------- exact bytes

TEST_F(CompiledGame, EmptyGameIsCountersDefaultsAndAOneBytePool) {
    // With nothing defined, the file shows which parts have a fixed size. Locations, shows,
    // messages and objects give their highest number, so -1 means none, while the five lists after
    // them give a count, so 0 means none.
    std::string path = folder("empty") + "/empty.quv";
    ASSERT_EQ(write_compiled_game(path.c_str()), 0);

    Bytes expected;
    add(expected, "QVBv23");  // no terminator: the counter follows at once
    le16(expected, -1);       // no locations, then straight to the directions
    // Ten directions with a 4-byte pool offset each. The 128 zeros further down are the 32 system
    // messages, stored the same way.
    zeros(expected, 40);
    le16(expected, -1);  // shows
    le16(expected, -1);  // messages
    zeros(expected, 128);
    le16(expected, -1);                          // objects
    for (int list = 0; list < 5; ++list) le16(expected, 0);  // no padding records either
    default_settings(expected);
    // Even an empty pool has length 1, because its byte 0 is a zero that belongs to no text. That
    // is why offset 0 can mean "no text" everywhere else.
    le32(expected, 1);
    zeros(expected, 1);
    EXPECT_EQ(uncompressed(path), expected);
    EXPECT_EQ(file_bytes(path).at(0), 0x1F) << "gzip compressed";
}

TEST_F(CompiledGame, RecordsAreLaidOutFieldByField) {
    // Highest index 0 means one record. The reference taken next stays good because the table
    // doesn't grow again in this test.
    grow_table(db.locations, 0);
    location_record& l = db.locations[0];
    l.name = pool_append("Cave", 0);  // offset 1
    l.flags = LOC_DARK;
    l.exits[0] = 2;
    l.exits[9] = -3;
    l.current_exits[4] = 7;
    l.light_override = NO_OVERRIDE;
    l.description = pool_append("Wet.", 0);  // offset 6
    grow_table(db.objects, 0);
    // Offset 6 is the location's description "Wet.", so two records share one text. The pool
    // therefore stays at 11 bytes: the leading zero, 5 for "Cave" and 5 for "Wet.", terminators
    // included.
    db.objects[0].name = 6;
    db.objects[0].initial_location = LOC_WORN;
    db.objects[0].flags = 5;
    db.objects[0].noun = 300;
    db.objects[0].current_location = 0;
    add_word(db.verbs, "take", 1);
    add_word(db.verbs, "lanterns", 2);  // fills the field: no terminator
    add_word(db.verbs, "go", -2);
    statement_record r = rule('c');
    r.opcodes[0] = int8_t(-'c');  // a negated opcode is stored as a signed byte
    r.arg1[0] = 0x1234;
    r.arg2[15] = -1;
    db.actions = {r};
    add_variable("score");
    db.variables[1].value = 9;
    std::string path = folder("records") + "/records.quv";
    ASSERT_EQ(write_compiled_game(path.c_str()), 0);

    Bytes e;
    add(e, "QVBv23");
    // The highest number 0 is followed by one location record of 56 bytes: name, picture, flags,
    // ten exits, ten current exits, light override and description, which is 4 + 4 + 2 + 20 + 20 +
    // 2 + 4.
    le16(e, 0);
    le32(e, 1);
    le32(e, 0);
    le16(e, 1);
    le16(e, 2);
    for (int k = 1; k < 9; ++k) le16(e, 0);
    le16(e, -3);
    for (int k = 0; k < 10; ++k) le16(e, k == 4 ? 7 : NO_OVERRIDE);
    // Written as a number on purpose: the loop above uses the constant NO_OVERRIDE, which would
    // follow if its value changed, while this line ties the stored value to -127.
    le16(e, 0xFF81);
    le32(e, 6);
    zeros(e, 40);
    le16(e, -1);
    le16(e, -1);
    zeros(e, 128);
    le16(e, 0);  // one object record
    le32(e, 6);
    le16(e, -2);
    le16(e, 5);
    le16(e, 300);
    // Two filler bytes put the next 4-byte offset at position 12 of the record. Two more at the
    // end bring the object record to 20 bytes.
    zeros(e, 2);
    le32(e, 0);
    le16(e, 0);
    zeros(e, 2);
    // The counter says 3, but four entries of 10 bytes follow. The extra zero entry comes only
    // after lists that aren't empty, so the nouns and events below consist of their counter alone.
    le16(e, 3);  // three verbs, then one padding entry: 40 bytes
    add(e, "take");
    zeros(e, 4);
    le16(e, 1);
    add(e, "lanterns");
    le16(e, 2);
    add(e, "go");
    zeros(e, 6);
    le16(e, -2);
    zeros(e, 10);
    le16(e, 0);  // nouns
    le16(e, 0);  // events
    le16(e, 1);  // one action, then a padding record
    e.push_back('c');
    // 0x9D is 157, or 256 - 99, the signed byte for -'c'. The 15 unused opcodes are blanks, not
    // zeros.
    e.push_back(0x9D);
    for (int i = 1; i < 16; ++i) e.push_back(' ');
    // This byte brings the arguments to an even position. A statement record thus has 1 + 16 + 1 +
    // 32 + 32 = 82 bytes, the size of the zero record that follows it.
    e.push_back(0);  // padding byte
    le16(e, 0x1234);
    zeros(e, 30);
    zeros(e, 30);
    le16(e, -1);
    zeros(e, 82);
    le16(e, 2);  // the placeholder slot counts too
    add(e, "^foobar^");
    le16(e, 0);
    add(e, "score");
    zeros(e, 3);
    le16(e, 9);
    zeros(e, 10);
    default_settings(e);
    le32(e, 11);
    zeros(e, 1);
    add(e, "Cave");
    zeros(e, 1);
    add(e, "Wet.");
    zeros(e, 1);
    EXPECT_EQ(uncompressed(path), e);
}

// ---------------------------------------------------------------- round trip

TEST_F(CompiledGame, RoundTripKeepsTablesSettingsTextsAndPoolLength) {
    build_sample_game();
    std::string dir = folder("round_trip");
    std::string first = dir + "/first.quv", second = dir + "/second.quv";
    // Remembered before writing, for two purposes: to show that the writer leaves the pool alone,
    // and to compare with the length after reading.
    uint32_t pool_length = db.pool_cursor;
    text_ref hall_description = db.locations[2].description;
    ASSERT_EQ(write_compiled_game(first.c_str()), 0);
    EXPECT_EQ(db.pool_cursor, pool_length) << "writing leaves the database as it was";
    EXPECT_EQ(db.locations[2].description, hall_description);

    reset_database();
    // The pool is cleared as well as the tables, so that every text found below must have come
    // from the file and not from old bytes at the same offsets.
    std::memset(db.pool, 0, POOL_SIZE);
    ASSERT_EQ(read_compiled_game(first.c_str()), 0);

    EXPECT_EQ(db.pool_cursor, pool_length);
    ASSERT_EQ(highest_location(), 3);
    EXPECT_STREQ(pool_text(db.locations[0].name), "Darkness");
    EXPECT_STREQ(pool_text(db.locations[2].description), "A big hall.\\Doors lead north.");
    EXPECT_STREQ(pool_text(db.locations[2].picture), "hall.png");
    EXPECT_EQ(db.locations[2].exits[9], 1);
    EXPECT_EQ(db.locations[3].name, 0u);
    // direction_name counts from 1 although the table counts from 0, so number 2 is directions[1].
    // A direction without a name gives nullptr.
    EXPECT_STREQ(direction_name(2), "south");
    EXPECT_EQ(direction_name(3), nullptr);
    EXPECT_STREQ(pool_text(db.shows[1].picture), "intro.png");
    EXPECT_STREQ(pool_text(db.messages[2]), "Score: %score%");
    EXPECT_EQ(db.messages[1], 0u);
    EXPECT_STREQ(pool_text(db.system_messages[10]), "OK.");
    ASSERT_EQ(highest_object(), 2);
    EXPECT_STREQ(pool_text(db.objects[1].examine_text), "A brass lamp.");
    EXPECT_EQ(db.objects[2].examine_text, 0u) << "no examine text stays none";
    EXPECT_EQ(db.objects[2].initial_location, LOC_CARRIED);
    EXPECT_EQ(find_verb_number("lanterns"), 20);
    EXPECT_EQ(find_noun_number("LAMP"), 3);
    EXPECT_EQ(find_variable("score"), 1);
    ASSERT_EQ(event_count(), 4);
    EXPECT_EQ(db.events[0].opcodes[0], -'c');
    EXPECT_EQ(db.events[0].arg2[1], -300);
    EXPECT_EQ(db.events[1].line_kind, '{') << "current files are not converted";
    EXPECT_EQ(action_count(), 2);
    EXPECT_EQ(db.StartLocation, 2);
    EXPECT_EQ(db.MaxItems, 7);
    EXPECT_EQ(db.ShowExits, 0);
    EXPECT_EQ(db.BgColor, 1);
    EXPECT_EQ(db.FgColor, 14);
    EXPECT_EQ(db.yes_letter, 's');
    EXPECT_EQ(db.no_letter, 'x');
    EXPECT_STREQ(db.Prompt, "What now?");
    EXPECT_STREQ(db.ImagePath, "pics");
    EXPECT_STREQ(db.Title, "The Castle");
    EXPECT_STREQ(db.StatusLine, "Moves: %moves%");

    // The second write catches fields that the checks above don't name. The uncompressed contents
    // are compared, because only those are the game's own format.
    ASSERT_EQ(write_compiled_game(second.c_str()), 0);
    EXPECT_EQ(uncompressed(second), uncompressed(first)) << "nothing is lost or changed on the way";
}

// ---------------------------------------------------------------- older versions

// The sample game's content (pool of `pool_length` bytes) rewritten as an
// older version stored it: another magic, and before version 23 no caption
// and status line, so the pool length follows the picture folder directly.
Bytes as_version(Bytes content, size_t pool_length, const std::string& magic, bool with_title) {
    if (!with_title) {
        // The position is counted back from the end, where the sizes are known: the pool, its
        // 4-byte length, then the 128 bytes of caption and status line. Counting from the front
        // would need the size of every table.
        size_t title_at = content.size() - pool_length - 4 - 128;
        content.erase(content.begin() + long(title_at), content.begin() + long(title_at + 128));
    }
    // The current magic has six bytes but "QVB2" has only four, so the content gets shorter and
    // everything behind the magic moves forward by two.
    content.erase(content.begin(), content.begin() + 6);
    content.insert(content.begin(), magic.begin(), magic.end());
    return content;
}

// Shrinks a table to one character per statement, so that the effect of a conversion can be
// compared as a short string.
std::string kinds(const std::vector<statement_record>& table) {
    std::string s;
    for (const statement_record& r : table) s += r.line_kind;
    return s;
}

TEST_F(CompiledGame, OlderVersionsAreBroughtUpToDate) {
    build_sample_game();
    // These lists hold runs of 'c', some after an 'o' or '&', plus a '{' for the conversions to
    // act on. The '/' that is there from the start must come through unchanged.
    db.events = {rule('c'), rule('c'), rule('o'), rule('c'), rule('c'), rule('c'), rule('{'), rule('/')};
    db.actions = {rule('{'), rule('c'), rule('&'), rule('c'), rule('c'), rule('}')};
    std::string dir = folder("versions");
    ASSERT_EQ(write_compiled_game((dir + "/current.quv").c_str()), 0);
    Bytes current = uncompressed(dir + "/current.quv");
    size_t pool_length = db.pool_cursor;

    struct Case {
        const char* magic;
        bool with_title;
        // Files older than version 23 get '{' turned into '/'. "QVB2" also turns each 'c' that
        // directly follows another into '|': "ccoccc{/" becomes "c|oc||//". An 'o' or '&' ends the
        // run, so the next 'c' stays as it is.
        const char* events;
        const char* actions;
    } cases[] = {
        {"QVB2", false, "c|oc||//", "/c&c|}"},  // (a) then (b)
        {"QVBv21", false, "ccoccc//", "/c&cc}"},
        {"QVBv22", false, "ccoccc//", "/c&cc}"},
        {"QVBv19", false, "ccoccc//", "/c&cc}"},
        {"QVBv23", true, "ccoccc{/", "{c&cc}"},
        {"QVBv24", true, "ccoccc{/", "{c&cc}"},
        // The version comes from the byte values, digits or not.
        {"QVBv2:", true, "ccoccc{/", "{c&cc}"},   // 2*10 + 10 = 30
        {"QVBv1A", true, "ccoccc{/", "{c&cc}"},   // 1*10 + 17 = 27
        {"QVBv/9", false, "ccoccc//", "/c&cc}"},  // -1*10 + 9 = -1
    };
    for (const Case& c : cases) {
        Bytes content = as_version(current, pool_length, c.magic, c.with_title);
        // Each version is read both plain and compressed, since the reader must reach the same
        // content either way.
        for (int compressed = 0; compressed < 2; ++compressed) {
            std::string path = dir + "/old.quv";
            if (compressed)
                write_gzip(path, content);
            else
                write_plain(path, content);
            SetUp();
            ASSERT_EQ(read_compiled_game(path.c_str()), 0) << c.magic << (compressed ? " gzip" : " plain");
            EXPECT_EQ(kinds(db.events), c.events) << c.magic;
            EXPECT_EQ(kinds(db.actions), c.actions) << c.magic;
            EXPECT_STREQ(db.Title, c.with_title ? "The Castle" : "") << c.magic;
            EXPECT_STREQ(db.StatusLine, c.with_title ? "Moves: %moves%" : "") << c.magic;
            // The picture folder lies just before the caption, and the pool comes after it. If
            // both read correctly, the reader neither skipped nor took 128 bytes too many for this
            // version.
            EXPECT_STREQ(db.ImagePath, "pics") << c.magic;
            EXPECT_STREQ(pool_text(db.objects[1].name), "lamp") << c.magic;
        }
    }
}

// ---------------------------------------------------------------- refused files

// A small database whose state shows whether a refused read touched it.
void plant_sentinel() {
    reset_database();
    // Highest number 7 can't be confused with the files used by these tests, whose highest
    // location is 0 or 3, so even a partly loaded file would be noticed.
    grow_table(db.locations, 7);
    db.locations[7].name = pool_append("sentinel", 0);
}

void expect_sentinel(const std::string& why) {
    EXPECT_EQ(highest_location(), 7) << why;
    EXPECT_STREQ(pool_text(1), "sentinel") << why;
    // The pool holds its leading zero, the 8 letters of "sentinel" and a terminator, 10 bytes in
    // all. That also puts the text at offset 1, where the line above looks for it.
    EXPECT_EQ(db.pool_cursor, 10u) << why;
}

// The content of a game with one location, one direction and one object, and
// where its fields lie.
struct SmallFile {
    Bytes content;
    size_t location_name = 6 + 2;  // location 0's name
    // Magic, location counter and the one 56-byte location record come before the first direction.
    // These offsets hold only while the game has exactly one location.
    size_t direction = 6 + 2 + 56;
    size_t verb_count;
    size_t prompt_end;
    size_t pool_length;
    size_t pool;
    size_t object_examine;
};

SmallFile small_file(const std::string& dir) {
    // Needs a freshly reset database, because other records or words would shift the offsets. The
    // pool becomes 19 bytes long, with "Cave" at 1, "north" at 6 and "Shiny." at 12.
    SmallFile f;
    grow_table(db.locations, 0);
    db.locations[0].name = pool_append("Cave", 0);
    db.directions[0] = pool_append("north", 0);
    grow_table(db.objects, 0);
    db.objects[0].examine_text = pool_append("Shiny.", 0);
    add_word(db.verbs, "take", 1);
    std::string path = dir + "/small.quv";
    EXPECT_EQ(write_compiled_game(path.c_str()), 0);
    f.content = uncompressed(path);
    // Everything ahead of the objects: magic, location counter and record, ten directions, the
    // counters of shows and messages, and 32 system messages. That adds up to 236.
    size_t objects = 6 + 2 + 56 + 40 + 2 + 2 + 128;
    // Skips the 2-byte counter, then 12 bytes of the 20-byte object record up to its examine text.
    f.object_examine = objects + 2 + 12;
    f.verb_count = objects + 2 + 20;
    // Counted back from the end, which works because writing does not change the database's pool
    // cursor.
    f.pool = f.content.size() - db.pool_cursor;
    f.pool_length = f.pool - 4;
    // Going back from the pool length over caption and status line (128) and the picture folder
    // (32) leads just past the prompt; one less is the prompt's last byte.
    f.prompt_end = f.pool_length - 128 - 32 - 1;
    return f;
}

TEST_F(CompiledGame, ForgedContentIsRefusedAndNothingIsLoaded) {
    std::string dir = folder("forged");
    SmallFile f = small_file(dir);
    uint32_t length = uint32_t(f.content.size() - f.pool);
    // The forgeries below hit the fields they mean to.
    ASSERT_EQ(f.content[f.location_name], 1);
    ASSERT_EQ(f.content[f.direction], 6);
    ASSERT_EQ(f.content[f.object_examine], 12);
    ASSERT_EQ(f.content[f.verb_count], 1);
    ASSERT_EQ(f.content[f.prompt_end - 15], '>');
    ASSERT_EQ(f.content[f.pool_length], length);
    ASSERT_EQ(f.content[f.pool + 1], 'C');
    struct Case {
        const char* what;
        // The forging functions capture nothing, so that they convert to plain function pointers;
        // they get the offsets and the pool length as arguments. With a length of 19, offset 18 is
        // the final terminator and reads as an empty text, while 19 is the first one refused.
        void (*forge)(Bytes&, const SmallFile&, uint32_t length);
        // The exact wording is compared. That shows the file was refused for the forged field and
        // not because the change upset something else, such as a count of 3000 locations that is
        // within range but needs far more bytes than there are.
        const char* refusal;  // nullptr: the file loads
    } cases[] = {
        {"unchanged", [](Bytes&, const SmallFile&, uint32_t) {}, nullptr},
        {"text at the last pool byte", [](Bytes& b, const SmallFile& s, uint32_t l) { put32(b, s.location_name, l - 1); }, nullptr},
        {"unknown magic", [](Bytes& b, const SmallFile&, uint32_t) { b[3] = 'x'; }, "it does not begin with the magic of a game file"},
        {"QVB3 magic", [](Bytes& b, const SmallFile&, uint32_t) { b[3] = '3'; }, "it does not begin with the magic of a game file"},
        {"first version byte zero", [](Bytes& b, const SmallFile&, uint32_t) { b[4] = 0; }, "it does not begin with the magic of a game file"},
        {"highest location -2", [](Bytes& b, const SmallFile&, uint32_t) { put16(b, 6, -2); }, "the highest location number -2 is outside -1..32766"},
        {"highest location past the limit", [](Bytes& b, const SmallFile&, uint32_t) { put16(b, 6, 32767); }, "the highest location number 32767 is outside -1..32766"},
        {"more locations than the file holds", [](Bytes& b, const SmallFile&, uint32_t) { put16(b, 6, 3000); }, "it ends inside the locations table"},
        {"negative verb count", [](Bytes& b, const SmallFile& s, uint32_t) { put16(b, s.verb_count, -1); }, "the count of the verbs is negative"},
        {"verb count beyond the file", [](Bytes& b, const SmallFile& s, uint32_t) { put16(b, s.verb_count, 32767); }, "it ends inside the verbs"},
        {"pool longer than the arena", [](Bytes& b, const SmallFile& s, uint32_t) { put32(b, s.pool_length, POOL_SIZE + 1); }, "the string pool's length 262145 is outside 1..262144"},
        {"pool length 0", [](Bytes& b, const SmallFile& s, uint32_t) { put32(b, s.pool_length, 0); }, "the string pool's length 0 is outside 1..262144"},
        {"pool length past the file", [](Bytes& b, const SmallFile& s, uint32_t l) { put32(b, s.pool_length, l + 1); }, "it ends inside the string pool"},
        {"name at the pool length", [](Bytes& b, const SmallFile& s, uint32_t l) { put32(b, s.location_name, l); }, "the name of location 0 points outside the string pool"},
        {"direction far outside", [](Bytes& b, const SmallFile& s, uint32_t) { put32(b, s.direction, 0xFFFFFFFF); }, "the name of direction 1 points outside the string pool"},
        {"examine text outside", [](Bytes& b, const SmallFile& s, uint32_t l) { put32(b, s.object_examine, l + 100); }, "the examine text of object 0 points outside the string pool"},
        {"last text unterminated", [](Bytes& b, const SmallFile&, uint32_t) { b.back() = 'x'; }, "the string pool's last text has no terminator"},
        {"pool byte 0 set", [](Bytes& b, const SmallFile& s, uint32_t) { b[s.pool] = 'x'; }, "the string pool does not begin with a zero byte"},
    };
    std::string path = dir + "/forged.quv";
    for (const Case& c : cases) {
        // Each row forges a fresh copy, so the changes don't add up.
        Bytes content = f.content;
        c.forge(content, f, length);
        write_plain(path, content);
        plant_sentinel();
        std::string refusal;
        // -2 stands for a file that exists but can't be accepted, -1 for a missing one.
        EXPECT_EQ(read_compiled_game(path.c_str(), &refusal), c.refusal ? -2 : 0) << c.what;
        if (c.refusal) {
            EXPECT_EQ(refusal, c.refusal) << c.what;
            expect_sentinel(c.what);
        }
    }
}

// A text setting is its field up to the first zero, whatever follows the
// zero; a field without a zero gives its first size-1 bytes.
TEST_F(CompiledGame, TextSettingsAreReadUpToTheirZero) {
    std::string dir = folder("settings");
    SmallFile f = small_file(dir);
    size_t prompt = f.prompt_end - 15;
    size_t image_path = f.prompt_end + 1;
    size_t title = image_path + 32;
    size_t status = title + 64;
    // Ties the offsets worked out above to the known position of the pool length, so that a change
    // in the layout stops the test here instead of filling the wrong fields.
    ASSERT_EQ(status + 64, f.pool_length);
    auto fill = [](Bytes& b, size_t at, const std::string& bytes) {
        std::copy(bytes.begin(), bytes.end(), b.begin() + long(at));
    };
    Bytes content = f.content;
    // The explicit length 14 is needed because the literal contains zeros and would otherwise end
    // at the first. Only the two characters before that zero belong to the prompt.
    fill(content, prompt, std::string("> \0left over\0\x7f", 14));
    fill(content, image_path, std::string("pics\0", 5) + std::string(27, 'z'));
    // All 64 bytes are set, so there is no terminator in the field. The reader keeps 63 and puts
    // its own zero in the last place; in the status line it is the "!" that gets lost.
    fill(content, title, std::string(64, 'T'));
    fill(content, status, std::string(63, 'S') + "!");
    std::string path = dir + "/settings.quv";
    write_plain(path, content);
    reset_database();
    ASSERT_EQ(read_compiled_game(path.c_str()), 0);
    EXPECT_STREQ(db.Prompt, "> ");
    EXPECT_STREQ(db.ImagePath, "pics");
    EXPECT_EQ(std::string(db.Title), std::string(63, 'T'));
    EXPECT_EQ(std::string(db.StatusLine), std::string(63, 'S'));
    // What followed a terminator is gone from the field too.
    EXPECT_EQ(db.Prompt[sizeof db.Prompt - 1], 0);
    // In the file this byte is the "f" of "left over", so a 0 here shows that the rest of the
    // field was cleared and not copied.
    EXPECT_EQ(db.Prompt[5], 0);
}

TEST_F(CompiledGame, EveryTruncationIsRefused) {
    std::string dir = folder("truncated");
    SmallFile f = small_file(dir);
    std::string path = dir + "/short.quv";
    // Starts at size 0: an empty file exists, so it is refused with -2 and does not count as
    // missing.
    for (size_t size = 0; size < f.content.size(); ++size) {
        write_plain(path, Bytes(f.content.begin(), f.content.begin() + long(size)));
        plant_sentinel();
        std::string refusal;
        // An ASSERT, so that a broken reader stops at the first bad size instead of reporting each
        // one after it.
        ASSERT_EQ(read_compiled_game(path.c_str(), &refusal), -2) << "cut at " << size;
        expect_sentinel("cut at " + std::to_string(size));
        // Every cut names the part it falls in, the last one the pool.
        EXPECT_EQ(refusal.rfind("it ends inside the ", 0), 0u) << "cut at " << size << ": " << refusal;
        // Past this point at least one byte of the pool is present but not all of them, so the
        // message must name the pool.
        if (size > f.pool_length + 4) {
            EXPECT_EQ(refusal, "it ends inside the string pool");
        }
    }
    Bytes longer = f.content;
    add(longer, "trailing bytes");
    write_plain(path, longer);
    EXPECT_EQ(read_compiled_game(path.c_str()), 0) << "bytes after the pool are ignored";
}

TEST_F(CompiledGame, DamagedCompressionIsRefused) {
    std::string dir = folder("damaged");
    build_sample_game();
    std::string good = dir + "/good.quv", bad = dir + "/bad.quv";
    ASSERT_EQ(write_compiled_game(good.c_str()), 0);
    Bytes gz = file_bytes(good);

    // Half a gzip stream unpacks to a beginning of the content, so the refusal reads like that of
    // a shortened plain file.
    Bytes half(gz.begin(), gz.begin() + long(gz.size() / 2));
    write_plain(bad, half);
    plant_sentinel();
    std::string refusal;
    EXPECT_EQ(read_compiled_game(bad.c_str(), &refusal), -2) << "compressed stream cut in half";
    expect_sentinel("cut");
    EXPECT_EQ(refusal.rfind("it ends inside the ", 0), 0u) << refusal;

    Bytes crc = gz;
    // A gzip file ends with a 4-byte CRC and a 4-byte length, so the eighth byte from the end is
    // the first of the CRC. All the content still unpacks in full; the damage shows only when the
    // end of the stream is checked.
    crc[crc.size() - 8] ^= 0xFF;  // the trailer's CRC
    write_plain(bad, crc);
    EXPECT_EQ(read_compiled_game(bad.c_str(), &refusal), -2) << "wrong CRC";
    // The sentinel was not planted again, so this also depends on the previous refusal having left
    // it alone.
    expect_sentinel("crc");
    EXPECT_EQ(refusal, "its compressed data are damaged");
}

// A folder, a pipe nobody writes to and a device that never ends are no
// game files: each counts as missing, at once.
TEST_F(CompiledGame, MissingFileOrASpecialFileIsMinusOne) {
    std::string dir = folder("missing");
    fs::create_directory(dir + "/folder.quv");
    // Opening a pipe for reading normally waits for a writer, so a reader that simply opened it
    // would hang here. Reading /dev/zero to its end would never finish.
    ASSERT_EQ(mkfifo((dir + "/fifo.quv").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", dir + "/zero.quv");
    for (const char* name : {"nothing.quv", "folder.quv", "fifo.quv", "zero.quv"}) {
        plant_sentinel();
        EXPECT_EQ(read_compiled_game((dir + "/" + name).c_str()), -1) << name;
        expect_sentinel(name);
    }
}

// ---------------------------------------------------------------- failed writes

TEST_F(CompiledGame, WriteFailuresReturnMinusOneAndLeaveNoFile) {
    build_sample_game();
    std::string dir = folder("write_failures");
    // The writer does not create missing parent folders.
    EXPECT_EQ(write_compiled_game((dir + "/no/such/folder/game.quv").c_str()), -1);

    fs::create_directory(dir + "/taken.quv");  // a folder where the file should go
    EXPECT_EQ(write_compiled_game((dir + "/taken.quv").c_str()), -1);
    EXPECT_EQ(folder_listing(dir), std::vector<std::string>{"taken.quv"}) << "no temporary file left";

    // Root may write to a folder regardless of its permissions, so the write would succeed and the
    // check would fail; it is skipped for that user.
    if (geteuid() != 0) {
        std::string locked = folder("read_only");
        fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_EQ(write_compiled_game((locked + "/game.quv").c_str()), -1);
        // Write permission is given back whatever the result, so that no locked folder stays
        // behind in the scratch area.
        fs::permissions(locked, fs::perms::owner_all);
        EXPECT_TRUE(folder_listing(locked).empty());
    }
}

TEST_F(CompiledGame, WritingReplacesTheOldFileAndSparesOtherFiles) {
    build_sample_game();
    std::string dir = folder("replace");
    std::string path = dir + "/game.quv";
    write_plain(path, Bytes{'o', 'l', 'd'});
    // The name looks like one a temporary file might have. The writer must neither use it up nor
    // delete it, and the listing of exactly two names also shows that nothing of its own stays
    // behind.
    write_plain(path + ".tmp0", Bytes{'m', 'i', 'n', 'e'});  // somebody else's file
    ASSERT_EQ(write_compiled_game(path.c_str()), 0);
    EXPECT_EQ(folder_listing(dir), (std::vector<std::string>{"game.quv", "game.quv.tmp0"}));
    EXPECT_EQ(file_bytes(path + ".tmp0"), (Bytes{'m', 'i', 'n', 'e'}));
    // Without the reset the title would still be there from build_sample_game and would prove
    // nothing about the file.
    reset_database();
    EXPECT_EQ(read_compiled_game(path.c_str()), 0);
    EXPECT_STREQ(db.Title, "The Castle");
}

}  // namespace
