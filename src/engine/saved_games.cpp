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

#include "../screen/screen.h"
#include "engine.h"

// The slot file holds signed 16-bit little-endian numbers only.
void write_i16(int value, FILE* file) {
    unsigned char bytes[2] = {static_cast<unsigned char>(value & 0xFF),
                              static_cast<unsigned char>((value >> 8) & 0xFF)};
    std::fwrite(bytes, 1, 2, file);
}

// Past the end of the file the missing bytes read as 0; callers that care
// check the file's size first.
int16_t read_i16(FILE* file) {
    unsigned char bytes[2] = {0, 0};
    if (std::fread(bytes, 1, 2, file) != 2) return 0;
    return static_cast<int16_t>(bytes[0] | (bytes[1] << 8));
}

namespace {

constexpr int MSG_SAVE_SLOT = 21;
constexpr int MSG_RESTORE_SLOT = 22;
constexpr int MSG_REALLY_QUIT = 24;
constexpr int MSG_SAVE_FIRST = 25;
constexpr int MSG_FILE_PROBLEM = 29;
constexpr int SLOT_COUNT = 9;
constexpr char MAGIC[4] = {'Q', 'S', 'F', '2'};
constexpr int VALUES_PER_LOCATION = DIRECTION_COUNT + 1;  // ten exits, then the light

// The first 8 characters of the game's name, ".sv" and the slot digit. Two
// games whose names share those 8 characters share their slots.
std::string slot_file_name(int slot) {
    std::string name(game_name, strnlen(game_name, 8));
    name += ".sv";
    name += char('0' + slot);
    return name;
}

// Writes every field of the file in order. The caller checks the stream's
// error state once at the end.
void write_state(FILE* file) {
    std::fwrite(MAGIC, 1, sizeof MAGIC, file);
    write_i16(highest_object(), file);
    for (const object_record& o : db.objects) write_i16(o.current_location, file);
    write_i16(variable_count(), file);
    for (const variable_record& v : db.variables) write_i16(v.value, file);
    write_i16(highest_location(), file);
    for (const location_record& l : db.locations) {
        for (int16_t exit : l.current_exits) write_i16(exit, file);
        write_i16(l.light_override, file);
    }
    write_i16(db.player_location, file);
    write_i16(db.carried_count, file);
}

// A saved game as read from a file, checked but not yet applied.
struct saved_state {
    std::vector<int16_t> objects;    // current_location of objects 0..O
    std::vector<int16_t> variables;  // values of slots 0..V-1
    std::vector<int16_t> locations;  // eleven values per location 0..L
    int16_t player_location = 0;
};

long file_size(FILE* file) {
    if (std::fseek(file, 0, SEEK_END) != 0) return -1;
    long size = std::ftell(file);
    if (std::fseek(file, 0, SEEK_SET) != 0) return -1;
    return size;
}

void read_values(FILE* file, std::vector<int16_t>* values, long count) {
    values->resize(size_t(count));
    for (int16_t& value : *values) value = read_i16(file);
}

// Reads a whole slot file into *state. Refuses (false) a file without the
// magic, with a count out of range, or whose length is not exactly what its
// counts announce, so that a short or damaged file can never leave half a
// game behind. Each count is checked against the file's size before the
// values it announces are read.
bool read_state(FILE* file, saved_state* state) {
    long size = file_size(file);
    char magic[sizeof MAGIC];
    if (size < 0 || std::fread(magic, 1, sizeof magic, file) != sizeof magic) return false;
    if (std::memcmp(magic, MAGIC, sizeof MAGIC) != 0) return false;

    long objects = long(read_i16(file)) + 1;  // O + 1 values
    if (objects < 0 || 6 + 2 * objects + 2 > size) return false;
    read_values(file, &state->objects, objects);

    long variables = read_i16(file);
    if (variables < 0 || 8 + 2 * objects + 2 * variables + 2 > size) return false;
    read_values(file, &state->variables, variables);

    long locations = long(read_i16(file)) + 1;  // L + 1 records
    long expected = 14 + 2 * objects + 2 * variables + 2L * VALUES_PER_LOCATION * locations;
    if (locations < 0 || size != expected) return false;
    read_values(file, &state->locations, locations * VALUES_PER_LOCATION);

    state->player_location = read_i16(file);
    read_i16(file);  // the carried count: not trusted, apply_state counts afresh
    // The player's location is taken as stored, also outside the locations
    // table: an exit or a game that lost locations can put the player there,
    // and play goes on from such a place, so its saves must restore too.
    return !std::ferror(file);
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
        bool stored = i < state.locations.size() / VALUES_PER_LOCATION;
        const int16_t* values = stored ? &state.locations[i * VALUES_PER_LOCATION] : nullptr;
        for (int k = 0; k < DIRECTION_COUNT; ++k) l.current_exits[k] = stored ? values[k] : NO_OVERRIDE;
        l.light_override = stored ? values[DIRECTION_COUNT] : NO_OVERRIDE;
    }
    db.player_location = state.player_location;
    recount_carried();
}

}  // namespace

// Asks for a slot and saves the run-time state there. The state goes to a
// temporary file beside the slot's file first and replaces it only once every
// byte was written, so a failed save never destroys the earlier one.
// 0 saved; -1 cancelled, or the file could not be written (message 29).
int save_game() {
    int slot = ask_number(pool_text(db.system_messages[MSG_SAVE_SLOT]), SLOT_COUNT);
    if (slot == 0) return -1;
    std::string name = slot_file_name(slot);
    std::string temporary = name + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        show_sysmsg(MSG_FILE_PROBLEM);
        return -1;
    }
    write_state(file);
    bool written = !std::ferror(file);
    written = (std::fclose(file) == 0) && written;
    if (!written || std::rename(temporary.c_str(), name.c_str()) != 0) {
        std::remove(temporary.c_str());
        show_sysmsg(MSG_FILE_PROBLEM);
        return -1;
    }
    return 0;
}

// Asks for a slot and restores the saved game in it. 0 restored; -1 cancelled,
// or the file is missing, not a saved game, or damaged (message 29); the
// run-time state is then exactly as it was.
int restore_game() {
    int slot = ask_number(pool_text(db.system_messages[MSG_RESTORE_SLOT]), SLOT_COUNT);
    if (slot == 0) return -1;
    FILE* file = std::fopen(slot_file_name(slot).c_str(), "rb");
    if (!file) {
        show_sysmsg(MSG_FILE_PROBLEM);
        return -1;
    }
    saved_state state;
    bool ok = read_state(file, &state);
    std::fclose(file);
    if (!ok) {
        show_sysmsg(MSG_FILE_PROBLEM);
        return -1;
    }
    apply_state(state);
    return 0;
}

// 1 when the player confirms quitting (after saving if asked to; a save that
// is cancelled or fails still quits), 0 otherwise.
int confirm_quit() {
    if (!ask_yes_no(pool_text(db.system_messages[MSG_REALLY_QUIT]))) return 0;
    if (ask_yes_no(pool_text(db.system_messages[MSG_SAVE_FIRST]))) save_game();
    return 1;
}
