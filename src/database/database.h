// SPDX-License-Identifier: GPL-2.0-or-later
// The game database: every table, setting and piece of run-time state of the
// one loaded game, the string pool that holds all of its texts, the lookups
// shared by the compiler and the engine, and the compiled game file.
//
// Records mirror the byte layout of the compiled game file, but files are
// always read and written field by field (see compiled_game.cpp), never by
// dumping these structs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <iterator>

using std::size_t;
#include <string>
#include <vector>

#include "rule_language.h"
#include "strings.h"

// ---------------------------------------------------------------- constants

constexpr int16_t LOC_CARRIED = -1;   // carried by the player
constexpr int16_t LOC_WORN = -2;      // worn by the player
constexpr int16_t NO_OVERRIDE = -127; // run-time field unchanged since the game started (0xFF81)

constexpr uint32_t POOL_SIZE = 262144;   // the one arena every text lives in
constexpr int DIRECTION_COUNT = 10;      // directions 1..10
constexpr int SYSMSG_SLOTS = 32;         // system message slots 0..31 (1..31 usable)
constexpr int LIST_TABLE_LIMIT = 32767;  // most entries a list table may hold

// Highest numbers the numbered tables may reach (-1 is an empty table), and
// the highest number a verb or noun may carry.
constexpr int HIGHEST_LOCATION_LIMIT = 32766;  // locations 0..32766
constexpr int HIGHEST_OBJECT_LIMIT = 32766;    // objects 1..32766
constexpr int HIGHEST_MESSAGE_LIMIT = 32766;   // messages 1..32766
constexpr int HIGHEST_SHOW_LIMIT = 32767;      // shows 1..32767
constexpr int HIGHEST_WORD_NUMBER = 32766;     // verbs and nouns 1..32766
constexpr int OPCODE_SLOTS = 16;         // opcodes in one statement record
constexpr char OPCODE_UNUSED = ' ';      // an opcode slot that holds nothing

// The verb numbers the program itself answers when no rule took a command
// (a game's own verb of such a number gets the built-in answer too).
constexpr int VERB_INVENTORY = 11;
constexpr int VERB_LOOK = 12;
constexpr int VERB_EXAMINE = 13;
constexpr int VERB_GET = 14;
constexpr int VERB_DROP = 15;
constexpr int VERB_WEAR = 16;
constexpr int VERB_REMOVE = 17;
constexpr int VERB_MESSAGE_9 = 18;
constexpr int VERB_SAVE = 21;
constexpr int VERB_RESTORE = 22;
constexpr int VERB_QUIT = 23;

// System message slots the program itself shows; a game's rules may show
// any slot, and the slots not named here are the game's own.
constexpr int SYSMSG_NOT_UNDERSTOOD = 1;   // neither a rule nor a built-in verb took the command
constexpr int SYSMSG_NOT_HERE = 2;         // objects with the noun exist, none where the verb needs it
constexpr int SYSMSG_CANNOT = 3;           // the object lacks the flag, or is not carried / worn
constexpr int SYSMSG_HANDS_FULL = 4;       // carried_count has reached MaxItems
constexpr int SYSMSG_NO_EXIT = 5;          // no exit in that direction
constexpr int SYSMSG_NO_EXAMINE_TEXT = 7;  // the object has no examine text
constexpr int SYSMSG_NOT_QUITE = 8;        // a rule knew the verb and noun, its other conditions failed
constexpr int SYSMSG_VERB_18 = 9;          // built-in verb 18
constexpr int SYSMSG_DONE = 10;            // a movement or object verb succeeded
constexpr int SYSMSG_OBJECTS_HERE = 11;    // opens the list of objects at the location
constexpr int SYSMSG_INVENTORY = 12;       // opens the inventory
constexpr int SYSMSG_WORN = 13;            // follows the name of each worn object
constexpr int SYSMSG_NOTHING_CARRIED = 14; // ends an empty inventory
constexpr int SYSMSG_EXITS = 19;           // opens the list of exits
constexpr int SYSMSG_SAVE_SLOT = 21;       // which slot to save to
constexpr int SYSMSG_RESTORE_SLOT = 22;    // which slot to restore from
constexpr int SYSMSG_RESTORE_AT_START = 23; // restore a saved game? (start of each game)
constexpr int SYSMSG_REALLY_QUIT = 24;     // really quit?
constexpr int SYSMSG_SAVE_FIRST = 25;      // save first?
constexpr int SYSMSG_PLAY_AGAIN = 26;      // play again? (after a game has ended)
constexpr int SYSMSG_FILE_PROBLEM = 29;    // a saved game cannot be written, opened or used

// Object flag bits.
constexpr int16_t OBJ_TAKEABLE = 1;
constexpr int16_t OBJ_WEARABLE = 2;
constexpr int16_t OBJ_LIGHT = 4;
// Location flag bits.
constexpr int16_t LOC_DARK = 1;

// True for a position on the player: carried or worn, both count as owned.
inline bool is_owned(int position) { return position == LOC_CARRIED || position == LOC_WORN; }

// A text reference is the text's offset in the string pool; 0 means no text.
// (Offset 0 is the pool's leading zero byte, which starts no text.)
using text_ref = uint32_t;

// ---------------------------------------------------------------- records

struct location_record {
    text_ref name = 0;
    text_ref picture = 0;
    int16_t flags = 0;
    int16_t exits[DIRECTION_COUNT] = {};  // direction k is exits[k - 1]; 0 = no exit
    int16_t current_exits[DIRECTION_COUNT] = {NO_OVERRIDE, NO_OVERRIDE, NO_OVERRIDE, NO_OVERRIDE,
                                              NO_OVERRIDE, NO_OVERRIDE, NO_OVERRIDE, NO_OVERRIDE,
                                              NO_OVERRIDE, NO_OVERRIDE};
    int16_t light_override = 1;
    text_ref description = 0;
};

struct object_record {
    text_ref name = 0;  // an object without a name is not defined
    int16_t initial_location = 0;
    int16_t flags = 0;
    int16_t noun = 0;
    text_ref examine_text = 0;
    int16_t current_location = NO_OVERRIDE;
};

struct show_record {
    text_ref text = 0;
    text_ref picture = 0;  // a show without a picture is never displayed
};

struct vocabulary_entry {
    char word[8] = {};  // zero padded; exactly 8 characters have no terminator
    int16_t number = 0;
};

struct variable_record {
    char name[8] = {};  // zero padded; exactly 8 characters have no terminator
    int16_t value = 0;
};

// One compiled rule line. Opcodes are signed: a negated condition holds the
// negative of its code.
struct statement_record {
    char line_kind = KIND_ACTION;
    int8_t opcodes[OPCODE_SLOTS] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                    ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    int16_t arg1[OPCODE_SLOTS] = {};
    int16_t arg2[OPCODE_SLOTS] = {};
};

// One column of a rule line's slots: slots past `count` are unused, a blank
// opcode with arguments 0.
template <class T>
struct rule_column {
    const T* values = nullptr;
    int count = 0;
    T unused = 0;
    T operator[](int slot) const { return slot < count ? values[slot] : unused; }
};

// A rule line as a rule table hands it out, or a view of a whole record: its
// kind and its slots, read like a statement_record's. Valid while the table
// or record it looks at stays unchanged.
struct rule_view {
    char line_kind = KIND_ACTION;
    int count = 0;  // the slots held; every later one is unused
    rule_column<int8_t> opcodes{nullptr, 0, OPCODE_UNUSED};
    rule_column<int16_t> arg1;
    rule_column<int16_t> arg2;

    rule_view() = default;
    rule_view(const statement_record& r)
        : line_kind(r.line_kind), count(OPCODE_SLOTS), opcodes{r.opcodes, OPCODE_SLOTS, OPCODE_UNUSED},
          arg1{r.arg1, OPCODE_SLOTS, 0}, arg2{r.arg2, OPCODE_SLOTS, 0} {}
    rule_view(char kind, int n, const int8_t* codes, const int16_t* firsts, const int16_t* seconds)
        : line_kind(kind), count(n), opcodes{codes, n, OPCODE_UNUSED}, arg1{firsts, n, 0}, arg2{seconds, n, 0} {}

    // The whole record, all sixteen slots.
    statement_record record() const;
    operator statement_record() const { return record(); }
};

// The events or the actions: rule lines in order, packed. A line keeps its
// slots up to the last one that holds anything (an opcode or an argument);
// the unused slots after it are left out, so most lines take a few bytes
// instead of a whole record, and every record reads back exactly as stored.
class rule_table {
public:
    rule_table() = default;
    rule_table(std::initializer_list<statement_record> records) { assign(records.begin(), records.end()); }
    rule_table(const std::vector<statement_record>& records) { assign(records.begin(), records.end()); }
    rule_table& operator=(std::initializer_list<statement_record> records) {
        assign(records.begin(), records.end());
        return *this;
    }
    rule_table& operator=(const std::vector<statement_record>& records) {
        assign(records.begin(), records.end());
        return *this;
    }
    operator std::vector<statement_record>() const;

    size_t size() const { return lines_.size(); }
    bool empty() const { return lines_.empty(); }
    rule_view operator[](size_t i) const {
        const line_head& h = lines_[i];
        const int16_t* args = args_.data() + 2 * size_t(h.first);
        return rule_view(h.kind, h.count, codes_.data() + h.first, args, args + h.count);
    }
    rule_view back() const { return (*this)[size() - 1]; }
    char kind(size_t i) const { return lines_[i].kind; }
    void set_kind(size_t i, char kind) { lines_[i].kind = kind; }

    void push_back(const statement_record& record);
    // The same for a record whose slots from `used` on are known to be unused.
    void push_back(const statement_record& record, int used);
    void emplace_back() { push_back(statement_record{}); }
    void pop_back() { truncate(size() - 1); }
    void clear() { truncate(0); }
    void resize(size_t n);
    void reserve(size_t n) { lines_.reserve(n); }

    class iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = rule_view;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = rule_view;
        iterator(const rule_table* t, size_t i) : table_(t), index_(i) {}
        rule_view operator*() const { return (*table_)[index_]; }
        iterator& operator++() {
            ++index_;
            return *this;
        }
        iterator operator++(int) {
            iterator was = *this;
            ++index_;
            return was;
        }
        bool operator==(const iterator& other) const { return index_ == other.index_; }
        bool operator!=(const iterator& other) const { return index_ != other.index_; }

    private:
        const rule_table* table_;
        size_t index_;
    };
    iterator begin() const { return iterator(this, 0); }
    iterator end() const { return iterator(this, size()); }

private:
    // Line i's opcodes are codes_[first, first + count), its first arguments
    // args_[2 * first, 2 * first + count) and its second ones right after.
    struct line_head {
        uint32_t first = 0;
        char kind = KIND_ACTION;
        uint8_t count = 0;
    };
    template <class It>
    void assign(It from, It to) {
        clear();
        for (; from != to; ++from) push_back(*from);
    }
    void truncate(size_t n);

    std::vector<line_head> lines_;
    std::vector<int8_t> codes_;
    std::vector<int16_t> args_;
};

// ---------------------------------------------------------------- the database

struct game_database {
    // The string pool: POOL_SIZE bytes, byte 0 always zero.
    unsigned char* pool = nullptr;
    uint32_t pool_cursor = 1;

    // Numbered tables: record n is element n; the highest number is size() - 1.
    std::vector<location_record> locations;
    std::vector<object_record> objects;
    std::vector<text_ref> messages;
    std::vector<show_record> shows;
    // Fixed tables.
    text_ref directions[DIRECTION_COUNT] = {};  // direction k is directions[k - 1]
    text_ref system_messages[SYSMSG_SLOTS] = {};
    // List tables, in definition order.
    std::vector<vocabulary_entry> verbs;
    std::vector<vocabulary_entry> nouns;
    std::vector<variable_record> variables;  // slot 0 is the "^foobar^" placeholder
    rule_table events;
    rule_table actions;

    // Settings, named after their [System] keys. Every text setting ends in a
    // zero inside its field: the settings parser and the compiled game reader
    // both keep it so, and the readers of these fields rely on it.
    int16_t StartLocation = 1;
    int16_t MaxItems = 5;
    int16_t ShowExits = 1;
    int16_t BgColor = 0;
    int16_t FgColor = 15;
    char yes_letter = 'y';
    char no_letter = 'n';
    char Prompt[16] = ">";
    char ImagePath[32] = {};
    char Title[64] = {};
    char StatusLine[64] = {};

    // Run-time state.
    int16_t player_location = 0;
    int16_t carried_count = 0;
};

extern game_database db;

// Table counters, as the file formats and the rules speak of them.
inline int16_t highest_location() { return int16_t(db.locations.size() - 1); }
inline int16_t highest_object() { return int16_t(db.objects.size() - 1); }
inline int16_t highest_message() { return int16_t(db.messages.size() - 1); }
inline int16_t highest_show() { return int16_t(db.shows.size() - 1); }
inline int16_t verb_count() { return int16_t(db.verbs.size()); }
inline int16_t noun_count() { return int16_t(db.nouns.size()); }
inline int16_t variable_count() { return int16_t(db.variables.size()); }
inline int16_t event_count() { return int16_t(db.events.size()); }
inline int16_t action_count() { return int16_t(db.actions.size()); }

// Grows a numbered table so that number n exists; new records take their
// defaults. Tables never shrink.
template <class T>
inline void grow_table(std::vector<T>& table, int n) {
    if (n >= 0 && size_t(n) >= table.size()) table.resize(size_t(n) + 1);
}

// ---------------------------------------------------------------- string pool

// Allocates the pool (zeroed); false when memory cannot be had.
bool pool_allocate();
void pool_release();
// Stores text (join 0) or extends the most recently stored text (join 1).
// Returns the new text's reference, or 0 when the pool is full (nothing changed).
text_ref pool_append(const char* text, int join);
// Replaces the pool's texts with `length` bytes (1..POOL_SIZE) and sets the
// cursor after them; every byte past them reads as zero again.
void pool_install(const unsigned char* bytes, uint32_t length);
// The text a reference points to; nullptr for 0.
inline const char* pool_text(text_ref r) {
    return r ? reinterpret_cast<const char*>(db.pool + r) : nullptr;
}

// Empties every table and puts every counter and setting back to its start
// value. Leaves the directions table and the pool allocation alone. Returns 0.
int reset_database();

// ---------------------------------------------------------------- queries

int16_t find_variable(const char* word);     // slot, 0 when not found
int16_t find_verb_number(const char* word);  // number, 0 when not found
int16_t find_noun_number(const char* word);  // number, 0 when not found

// Position of object n: current_location unless NO_OVERRIDE, then the initial
// one. 0 (nowhere) for a number outside 0..highest_object.
int16_t effective_location(int object);
// Exit of location loc in direction dir (1..10); 0 outside the tables.
int16_t effective_exit(int location, int direction);
// Name of direction 1..10 (nullptr when unnamed or out of range).
const char* direction_name(int direction);

int is_dark(int location);  // 1 dark, 0 lit (a location outside the table is lit)
int16_t uncount_object(int object);
int16_t count_object(int object);
int16_t recount_carried();

// ---------------------------------------------------------------- whole files

// Makes `data` the whole content of the file `target`, through a temporary
// file created exclusively beside it (never through a link, never over a file
// that is there) and renamed over it. 0 written; -1 with errno saying why, the
// target as it was and no temporary file left behind.
int write_whole_file(const char* target, const void* data, size_t size);
// The same for a file that must not replace one: the temporary file is
// linked to `target`, which fails when a file of that name is there, even
// one made meanwhile. 0 written; 1 `target` exists (and is kept); -1 with
// errno saying why.
int write_new_whole_file(const char* target, const void* data, size_t size);

// ---------------------------------------------------------------- reading files

// Opens `name` for reading only when it is an ordinary file, without waiting
// on a pipe that has no writer. A folder, a pipe or a device counts as a file
// that cannot be opened: -1 (nullptr) with errno saying why.
int open_regular_file(const char* name);
FILE* open_regular_stream(const char* name);

// ---------------------------------------------------------------- compiled game file

// Writes the whole database to a gzip file. 0 written; -1 the file could not
// be created or a write failed (no partial file is left behind).
int write_compiled_game(const char* file_name);
// Fills a freshly reset database. 0 loaded; -1 not opened; -2 refused (unknown
// magic or damaged content; nothing is loaded then), with *refusal, when
// given, saying why in words that follow "is not a valid game file: "
// ("it ends inside the string pool").
int read_compiled_game(const char* file_name, std::string* refusal = nullptr);
