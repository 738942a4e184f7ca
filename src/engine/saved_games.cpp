// SPDX-License-Identifier: GPL-2.0-or-later
// Saved games: the run-time state in one of nine slots, and the quit
// confirmation that may save first.
//
// A slot file is "QSF2", then the objects' positions, the variables' values,
// each location's exits and light, the player's location and the carried
// count, all as little-endian int16 with their counts in front. Texts and
// rules are never saved: the game itself always comes from its loaded file.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../database/byte_order.h"
#include "../screen/screen.h"
#include "engine.h"

namespace {

constexpr int SLOT_COUNT = 9;
constexpr char MAGIC[4] = {'Q', 'S', 'F', '2'};
// The longest file any counts can announce: the magic, then at most 32768
// objects, 32767 variables and 32768 locations with their three counts, then
// the player's location and the carried count. Nothing past it is read.
constexpr size_t LONGEST_SLOT_FILE =
    sizeof MAGIC + 2 + 2 * 32768 + 2 + 2 * 32767 + 2 + 2 * LOCATION_STATE_VALUES * 32768 + 2 + 2;

// The game the slots belong to, as set_saved_game_name gave it.
std::string saved_game = "";

}  // namespace

void set_saved_game_name(const std::string& game) { saved_game = game; }

const std::string& saved_game_name() { return saved_game; }

// The game's folder part stays, so that a game named with a folder saves
// beside itself; the 8 characters come from the game's own name (its last
// path part). A name without a folder gives exactly its first 8 characters.
std::string saved_game_file(const std::string& game, int slot) {
    size_t own = file_name_start(game);
    std::string name = game.substr(0, own) + game.substr(own, 8);
    name += ".sv";
    name += char('0' + slot);
    return name;
}

namespace {

// The whole slot file, every field in order.
byte_buffer encode_state() {
    byte_buffer out;
    put_bytes(out, MAGIC, sizeof MAGIC);
    put_le16(out, uint32_t(highest_object()));
    for (const object_record& o : db.objects) put_le16(out, uint32_t(o.current_location));
    put_le16(out, uint32_t(variable_count()));
    for (const variable_record& v : db.variables) put_le16(out, uint32_t(v.value));
    put_le16(out, uint32_t(highest_location()));
    for (const location_record& l : db.locations) {
        for (int16_t exit : l.current_exits) put_le16(out, uint32_t(exit));
        put_le16(out, uint32_t(l.light_override));
    }
    put_le16(out, uint32_t(db.player_location));
    put_le16(out, uint32_t(db.carried_count));
    return out;
}

// A saved game as read from a file, checked but not yet applied.
struct saved_state {
    std::vector<int16_t> objects;    // current_location of objects 0..O
    std::vector<int16_t> variables;  // values of slots 0..V-1
    std::vector<int16_t> locations;  // eleven values per location 0..L
    int16_t player_location = 0;
};

// The file's first LONGEST_SLOT_FILE bytes (all of any real save). False when
// it cannot be read.
bool read_slot_file(FILE* file, byte_buffer* content) {
    content->resize(LONGEST_SLOT_FILE);
    size_t got = std::fread(content->data(), 1, content->size(), file);
    content->resize(got);
    return !std::ferror(file);
}

// `count` values, all of which must be there.
bool get_values(byte_reader& r, long count, std::vector<int16_t>* values) {
    if (count < 0 || !reader_has(r, 2 * size_t(count))) return false;
    values->resize(size_t(count));
    for (int16_t& value : *values) value = get_i16(r);
    return true;
}

// Parses a whole slot file into *state. Refuses (false) a file without the
// magic, with a negative count, or shorter than its counts announce, so that
// a cut-short or damaged file can never leave half a game behind. Bytes after
// the carried count are not read.
bool parse_state(const byte_buffer& content, saved_state* state) {
    byte_reader r = make_reader(content.data(), content.size());
    char magic[sizeof MAGIC];
    if (!get_bytes(r, magic, sizeof magic) || std::memcmp(magic, MAGIC, sizeof MAGIC) != 0) return false;
    long objects = long(get_i16(r)) + 1;  // O + 1 values
    if (!get_values(r, objects, &state->objects)) return false;
    long variables = get_i16(r);
    if (!get_values(r, variables, &state->variables)) return false;
    long locations = long(get_i16(r)) + 1;  // L + 1 records
    if (!get_values(r, locations * long(LOCATION_STATE_VALUES), &state->locations)) return false;
    // The player's location is taken as stored, also outside the locations
    // table: an exit or a game that lost locations can put the player there,
    // and play goes on from such a place, so its saves must restore too.
    state->player_location = get_i16(r);
    get_i16(r);  // the carried count: not trusted, apply_state counts afresh
    return !r.failed;
}

// Puts a checked saved game into the database. Entries beyond the current
// tables are dropped; objects and locations the file does not cover start
// afresh, and variables it does not cover keep their values.
void apply_state(const saved_state& state) {
    for (size_t i = 0; i < db.objects.size(); ++i)
        db.objects[i].current_location = i < state.objects.size() ? state.objects[i] : NO_OVERRIDE;
    for (size_t i = 0; i < db.variables.size() && i < state.variables.size(); ++i)
        db.variables[i].value = state.variables[i];
    for (size_t i = 0; i < db.locations.size(); ++i) {
        location_record& l = db.locations[i];
        bool stored = i < state.locations.size() / LOCATION_STATE_VALUES;
        const int16_t* values = stored ? &state.locations[i * LOCATION_STATE_VALUES] : nullptr;
        for (int k = 0; k < DIRECTION_COUNT; ++k) l.current_exits[k] = stored ? values[k] : NO_OVERRIDE;
        l.light_override = stored ? values[DIRECTION_COUNT] : NO_OVERRIDE;
    }
    db.player_location = state.player_location;
    recount_carried();
}

}  // namespace

// Asks for a slot and saves the run-time state there. The slot's file is
// replaced whole (write_whole_file), so a failed save never destroys the
// earlier one. 0 saved; -1 cancelled, or the file could not be written
// (message 29).
int save_game() {
    int slot = ask_number(pool_text(db.system_messages[SYSMSG_SAVE_SLOT]), SLOT_COUNT);
    if (slot == 0) return -1;
    byte_buffer file = encode_state();
    if (write_whole_file(saved_game_file(saved_game, slot).c_str(), file.data(), file.size()) != 0) {
        show_sysmsg(SYSMSG_FILE_PROBLEM);
        return -1;
    }
    return 0;
}

// Asks for a slot and restores the saved game in it. 0 restored; -1 cancelled,
// or the file is missing, not a saved game, or damaged (message 29); the
// run-time state is then exactly as it was.
int restore_game() {
    int slot = ask_number(pool_text(db.system_messages[SYSMSG_RESTORE_SLOT]), SLOT_COUNT);
    if (slot == 0) return -1;
    FILE* file = open_regular_stream(saved_game_file(saved_game, slot).c_str());
    if (!file) {
        show_sysmsg(SYSMSG_FILE_PROBLEM);
        return -1;
    }
    byte_buffer content;
    bool read = read_slot_file(file, &content);
    std::fclose(file);
    saved_state state;
    if (!read || !parse_state(content, &state)) {
        show_sysmsg(SYSMSG_FILE_PROBLEM);
        return -1;
    }
    apply_state(state);
    return 0;
}

// 1 when the player confirms quitting (after saving if asked to; a save that
// is cancelled or fails still quits), 0 otherwise.
int confirm_quit() {
    if (!ask_yes_no(pool_text(db.system_messages[SYSMSG_REALLY_QUIT]))) return 0;
    if (ask_yes_no(pool_text(db.system_messages[SYSMSG_SAVE_FIRST]))) save_game();
    return 1;
}
