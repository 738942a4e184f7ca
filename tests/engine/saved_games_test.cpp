// SPDX-License-Identifier: GPL-2.0-or-later
// Saved games: the file's bytes, restoring into a game that changed, refusing
// damaged files without touching the state, and the quit confirmation.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "database/file_size_limit.h"
#include "engine/engine.h"
#include "rule_world.h"
#include "screen/screen.h"

namespace fs = std::filesystem;

namespace {

using bytes = std::vector<unsigned char>;

// Everything a saved game holds, to compare before and after.
struct snapshot {
    std::vector<int16_t> objects, variables, locations;
    int16_t player = 0, count = 0;
    bool operator==(const snapshot&) const = default;
};

snapshot take_snapshot() {
    snapshot s;
    for (const object_record& o : db.objects) s.objects.push_back(o.current_location);
    for (const variable_record& v : db.variables) s.variables.push_back(v.value);
    for (const location_record& l : db.locations) {
        s.locations.insert(s.locations.end(), std::begin(l.current_exits), std::end(l.current_exits));
        s.locations.push_back(l.light_override);
    }
    s.player = db.player_location;
    s.count = db.carried_count;
    return s;
}

bytes read_file(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const std::string& name, const bytes& content) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(content.data()), std::streamsize(content.size()));
}

void put16(bytes& b, int value) {
    b.push_back(static_cast<unsigned char>(value & 0xFF));
    b.push_back(static_cast<unsigned char>((value >> 8) & 0xFF));
}

int get16(const bytes& b, size_t at) { return int16_t(b[at] | (b[at + 1] << 8)); }

// A file in the slot format, built by hand: every object at `object_value`,
// every variable `variable_value`, every location's eleven values `exit_value`.
bytes slot_file(int O, int V, int L, int object_value, int variable_value, int exit_value,
                int player, int count) {
    bytes b = {'Q', 'S', 'F', '2'};
    put16(b, O);
    for (int i = 0; i <= O; ++i) put16(b, object_value);
    put16(b, V);
    for (int i = 0; i < V; ++i) put16(b, variable_value);
    put16(b, L);
    for (int i = 0; i < 11 * (L + 1); ++i) put16(b, exit_value);
    put16(b, player);
    put16(b, count);
    return b;
}

// Presses keys for the next questions.
void keys(const char* typed) {
    for (const char* k = typed; *k; ++k) key_push(static_cast<unsigned char>(*k));
}
constexpr char ESC[] = "\x1b";

// Runs `step`; true when the player read "File problem." (system message 29)
// in the conversation meanwhile.
template <class Step>
bool reports_file_problem(Step step) {
    return rule_world::conversation_of(step).find("File problem.") != std::string::npos;
}

// A game with objects 1..O, variables 1..V-1 and locations 0..L, run from a
// scratch folder, saving under the name "castlegate".
struct SavedGames : ::testing::Test {
    fs::path previous;
    void SetUp() override {
        if (!db.pool) {
            ASSERT_TRUE(pool_allocate());
        }
        reset_database();
        previous = fs::current_path();
        fs::create_directories(QUV_SCRATCH);
        fs::current_path(QUV_SCRATCH);
        for (const auto& entry : fs::directory_iterator("."))
            if (entry.path().filename().string().rfind("castlega", 0) == 0) fs::remove_all(entry.path());
        set_saved_game_name("castlegate");
        db.system_messages[29] = pool_append("File problem.", 0);
        make_game(3, 3, 4);
    }
    void TearDown() override { fs::current_path(previous); }

    void make_game(int O, int V, int L) {
        db.objects.assign(size_t(O + 1), object_record{});
        for (int i = 1; i <= O; ++i) {
            db.objects[size_t(i)].name = pool_append("thing", 0);
            db.objects[size_t(i)].initial_location = 1;
        }
        db.variables.assign(size_t(V), variable_record{});
        db.locations.assign(size_t(L + 1), location_record{});
        db.player_location = 1;
        db.carried_count = 0;
    }
};

TEST_F(SavedGames, FileLayout) {
    db.objects[1].current_location = LOC_CARRIED;
    db.objects[2].current_location = NO_OVERRIDE;
    db.objects[3].current_location = LOC_WORN;
    db.variables[2].value = -300;
    db.locations[4].current_exits[9] = 7;
    db.locations[4].light_override = 0;
    db.player_location = 4;
    db.carried_count = 2;
    keys("3");
    ASSERT_EQ(save_game(), 0);

    bytes b = read_file("castlega.sv3");  // the first 8 characters of the name
    ASSERT_EQ(b.size(), 138u);            // 38 + 2*3 + 2*3 + 22*4
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "QSF2");
    EXPECT_EQ(get16(b, 4), 3);                   // O
    EXPECT_EQ(get16(b, 6), NO_OVERRIDE);         // object 0, never defined
    EXPECT_EQ(get16(b, 8), -1);
    EXPECT_EQ(b[10], 0x81);                      // NO_OVERRIDE stored as is
    EXPECT_EQ(b[11], 0xFF);
    EXPECT_EQ(get16(b, 12), -2);
    EXPECT_EQ(get16(b, 14), 3);                  // V counts the placeholder slot
    EXPECT_EQ(get16(b, 20), -300);
    EXPECT_EQ(get16(b, 22), 4);                  // L
    EXPECT_EQ(get16(b, 24), NO_OVERRIDE);        // location 0, direction 1
    EXPECT_EQ(get16(b, 24 + 22 * 4 + 18), 7);    // location 4, direction 10
    EXPECT_EQ(get16(b, 24 + 22 * 4 + 20), 0);    // its light
    EXPECT_EQ(get16(b, 134), 4);                 // player_location
    EXPECT_EQ(get16(b, 136), 2);                 // carried_count
    EXPECT_FALSE(fs::exists("castlega.sv3.tmp"));
}

TEST_F(SavedGames, EmptyTablesAndShortNames) {
    set_saved_game_name("cas");
    make_game(-1, 0, -1);
    keys("9");
    ASSERT_EQ(save_game(), 0);
    EXPECT_EQ(read_file("cas.sv9").size(), 14u);  // 38 - 2 - 22
    fs::remove("cas.sv9");
}

// The 8 characters come from the game's own name; its folder part stays.
TEST(SavedGameNames, BesideTheGameAfterItsOwnName) {
    struct Case {
        const char* game;
        int slot;
        const char* file;
    } cases[] = {
        {"castle", 3, "castle.sv3"},
        {"castlegate", 1, "castlega.sv1"},
        {"", 2, ".sv2"},
        {"../games/castle", 3, "../games/castle.sv3"},
        {"../games/tower", 3, "../games/tower.sv3"},
        {"dd/adventurer", 7, "dd/adventur.sv7"},
        {"my.dir/castle", 8, "my.dir/castle.sv8"},
        {"/srv/games/castlegate", 9, "/srv/games/castlega.sv9"},
        {"/castle", 4, "/castle.sv4"},
    };
    for (const Case& c : cases) EXPECT_EQ(saved_game_file(c.game, c.slot), c.file) << c.game;
}

// Two games in one folder keep their slots apart, and each save lies in the
// game's folder, not beside it.
TEST_F(SavedGames, GamesInAFolderSaveBesideThemselvesAndApart) {
    fs::remove_all("games");
    fs::create_directories("games");
    db.player_location = 2;
    set_saved_game_name("games/castle");
    keys("3");
    ASSERT_EQ(save_game(), 0);
    db.player_location = 4;
    set_saved_game_name("games/tower");
    keys("3");
    ASSERT_EQ(save_game(), 0);
    EXPECT_TRUE(fs::exists("games/castle.sv3"));
    EXPECT_TRUE(fs::exists("games/tower.sv3"));
    EXPECT_FALSE(fs::exists("games.sv3"));

    set_saved_game_name("games/castle");
    keys("3");
    ASSERT_EQ(restore_game(), 0);
    EXPECT_EQ(db.player_location, 2) << "the castle's own save";
    fs::remove_all("games");
}

TEST_F(SavedGames, SaveAndRestoreRoundTrip) {
    db.objects[2].current_location = LOC_WORN;
    db.objects[3].current_location = 0;
    db.variables[1].value = 42;
    db.locations[2].current_exits[0] = 3;
    db.locations[3].light_override = 0;
    db.player_location = 2;
    db.carried_count = 1;
    snapshot saved = take_snapshot();
    keys("5");
    ASSERT_EQ(save_game(), 0);

    db.objects[2].current_location = 4;
    db.objects[3].current_location = LOC_CARRIED;
    db.variables[1].value = 0;
    db.locations[2].current_exits[0] = NO_OVERRIDE;
    db.locations[3].light_override = 1;
    db.player_location = 3;
    db.carried_count = 1;
    keys("5");
    ASSERT_EQ(restore_game(), 0);
    EXPECT_EQ(take_snapshot(), saved);
}

TEST_F(SavedGames, RestoreRecountsWhatIsCarried) {
    // Two carried objects, one of them unnamed; the file claims 9.
    db.objects[3].name = 0;
    write_file("castlega.sv1", slot_file(3, 3, 4, LOC_CARRIED, 0, NO_OVERRIDE, 1, 9));
    keys("1");
    ASSERT_EQ(restore_game(), 0);
    EXPECT_EQ(db.carried_count, 2);
}

TEST_F(SavedGames, RestoreFromAGameWithMoreOfEverything) {
    write_file("castlega.sv1", slot_file(6, 8, 9, 2, 11, 5, 3, 0));
    keys("1");
    ASSERT_EQ(restore_game(), 0);
    ASSERT_EQ(highest_object(), 3);
    for (int i = 0; i <= 3; ++i) EXPECT_EQ(db.objects[size_t(i)].current_location, 2);
    for (const variable_record& v : db.variables) EXPECT_EQ(v.value, 11);
    for (const location_record& l : db.locations) {
        for (int16_t e : l.current_exits) EXPECT_EQ(e, 5);
        EXPECT_EQ(l.light_override, 5);
    }
    EXPECT_EQ(db.player_location, 3);
}

// An exit may lead where the game has no location; a save made there, or in
// a location the game has since lost, still restores the player's place.
TEST_F(SavedGames, PlayerOutsideTheLocationsTable) {
    for (int16_t where : {int16_t(9), int16_t(-1), int16_t(NO_OVERRIDE)}) {
        db.player_location = where;
        keys("8");
        ASSERT_EQ(save_game(), 0) << where;
        db.player_location = 1;
        keys("8");
        EXPECT_EQ(restore_game(), 0) << where;
        EXPECT_EQ(db.player_location, where);
    }
}

TEST_F(SavedGames, RestoreFromAGameWithFewerOfEverything) {
    make_game(5, 6, 6);
    for (variable_record& v : db.variables) v.value = 77;
    for (object_record& o : db.objects) o.current_location = 4;
    for (location_record& l : db.locations) l.light_override = 0;
    write_file("castlega.sv1", slot_file(2, 3, 1, LOC_CARRIED, 5, 2, 1, 0));
    keys("1");
    ASSERT_EQ(restore_game(), 0);
    for (int i = 0; i <= 5; ++i)
        EXPECT_EQ(db.objects[size_t(i)].current_location, i <= 2 ? LOC_CARRIED : NO_OVERRIDE) << i;
    for (int i = 0; i < 6; ++i) EXPECT_EQ(db.variables[size_t(i)].value, i < 3 ? 5 : 77) << i;
    for (int i = 0; i <= 6; ++i) {
        const location_record& l = db.locations[size_t(i)];
        int16_t expected = i <= 1 ? 2 : NO_OVERRIDE;
        EXPECT_EQ(l.current_exits[3], expected) << i;
        EXPECT_EQ(l.light_override, expected) << i;
    }
    EXPECT_EQ(db.carried_count, 2);  // objects 1 and 2 (object 0 has no name)
}

TEST_F(SavedGames, DamagedFilesAreRefusedAndChangeNothing) {
    bytes good = slot_file(3, 3, 4, LOC_CARRIED, 9, 2, 2, 3);
    bytes truncated(good.begin(), good.end() - 1);
    bytes bad_magic = good;
    bad_magic[3] = '1';
    struct Case {
        const char* what;
        bytes content;
    } cases[] = {
        {"empty", {}},
        {"magic only", {'Q', 'S', 'F', '2'}},
        {"wrong magic", bad_magic},
        {"one byte short", truncated},
        {"objects below -1", slot_file(-2, 3, 4, 0, 0, 0, 1, 0)},
        {"variables below 0", slot_file(3, -1, 4, 0, 0, 0, 1, 0)},
        {"locations below -1", slot_file(3, 3, -2, 0, 0, 0, 1, 0)},
        {"counts larger than the file", bytes{'Q', 'S', 'F', '2', 0xFF, 0x7F, 1, 0}},
    };
    db.objects[1].current_location = 3;
    db.variables[1].value = 5;
    snapshot before = take_snapshot();
    for (const Case& c : cases) {
        write_file("castlega.sv4", c.content);
        keys("4");
        EXPECT_TRUE(reports_file_problem([] { EXPECT_EQ(restore_game(), -1); })) << c.what;
        EXPECT_EQ(take_snapshot(), before) << c.what;
    }
    fs::remove("castlega.sv4");
    keys("4");
    EXPECT_TRUE(reports_file_problem([] { EXPECT_EQ(restore_game(), -1); })) << "missing file";
    EXPECT_EQ(take_snapshot(), before);
}

// A slot that is a pipe nobody writes to, a device that never ends or a
// folder is a file that cannot be opened: refused at once, nothing changed.
TEST_F(SavedGames, SpecialFilesInASlotAreRefusedWithoutWaiting) {
    ASSERT_EQ(mkfifo("castlega.sv5", 0600), 0);
    fs::create_symlink("/dev/zero", "castlega.sv6");
    fs::create_directory("castlega.sv7");
    db.variables[1].value = 5;
    snapshot before = take_snapshot();
    for (const char* slot : {"5", "6", "7"}) {
        keys(slot);
        EXPECT_TRUE(reports_file_problem([] { EXPECT_EQ(restore_game(), -1); })) << slot;
        EXPECT_EQ(take_snapshot(), before) << slot;
    }
}

// Bytes after the carried count are simply not read: the file is no less a
// saved game for them.
TEST_F(SavedGames, BytesAfterTheEndAreNotRead) {
    bytes longer = slot_file(3, 3, 4, LOC_CARRIED, 9, 2, 2, 3);
    for (const char* tail : {"x", "trailing bytes \xff\x7f"}) longer.insert(longer.end(), tail, tail + std::strlen(tail));
    write_file("castlega.sv4", longer);
    keys("4");
    EXPECT_FALSE(reports_file_problem([] { EXPECT_EQ(restore_game(), 0); }));
    EXPECT_EQ(db.objects[1].current_location, LOC_CARRIED);
    EXPECT_EQ(db.variables[2].value, 9);
    EXPECT_EQ(db.locations[4].light_override, 2);
    EXPECT_EQ(db.player_location, 2);
    EXPECT_EQ(db.carried_count, 3);
}

TEST_F(SavedGames, EscapeCancelsWithoutTouchingAnything) {
    db.variables[1].value = 8;
    snapshot before = take_snapshot();
    keys(ESC);
    EXPECT_FALSE(reports_file_problem([] { EXPECT_EQ(save_game(), -1); }));
    keys(ESC);
    EXPECT_FALSE(reports_file_problem([] { EXPECT_EQ(restore_game(), -1); }));
    EXPECT_EQ(take_snapshot(), before);
    for (int slot = 1; slot <= 9; ++slot)
        EXPECT_FALSE(fs::exists("castlega.sv" + std::to_string(slot)));
}

// The files whose names start with the slot file's.
std::vector<std::string> slot_files(const std::string& slot) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator("."))
        if (entry.path().filename().string().rfind(slot, 0) == 0) found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
}

TEST_F(SavedGames, AFailedSaveKeepsTheEarlierOne) {
    keys("2");
    ASSERT_EQ(save_game(), 0);
    bytes earlier = read_file("castlega.sv2");
    // A write that stops part way, as on a full disk: the 138 bytes of the
    // save do not fit, the few lines of the transcript that watches do.
    db.variables[1].value = 99;
    keys("2");
    EXPECT_TRUE(reports_file_problem([] {
        file_size_limit limit(64);
        EXPECT_EQ(save_game(), -1);
    }));
    EXPECT_EQ(read_file("castlega.sv2"), earlier);
    EXPECT_EQ(slot_files("castlega.sv2"), std::vector<std::string>{"castlega.sv2"});

    // Nor can a file replace a folder that stands in the slot's place; the
    // temporary file is not left behind.
    fs::create_directories("castlega.sv6/inside");
    keys("6");
    EXPECT_TRUE(reports_file_problem([] { EXPECT_EQ(save_game(), -1); }));
    EXPECT_EQ(slot_files("castlega.sv6"), std::vector<std::string>{"castlega.sv6"});
    EXPECT_TRUE(fs::is_directory("castlega.sv6/inside"));
}

// Links planted at the temporary names a save may use are never written
// through: their target stays as it was and the slot is a file of its own.
TEST_F(SavedGames, ASaveNeverWritesThroughALink) {
    std::ofstream("castlega-victim") << "not a saved game";
    for (const char* name : {"castlega.sv3.tmp", "castlega.sv3.tmp0"})
        fs::create_symlink("castlega-victim", name);
    db.variables[1].value = 42;
    keys("3");
    EXPECT_FALSE(reports_file_problem([] { EXPECT_EQ(save_game(), 0); }));
    EXPECT_EQ(read_file("castlega-victim"), (bytes{'n', 'o', 't', ' ', 'a', ' ', 's', 'a', 'v', 'e', 'd',
                                                   ' ', 'g', 'a', 'm', 'e'}));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status("castlega.sv3")));
    EXPECT_EQ(get16(read_file("castlega.sv3"), 4 + 2 + 8 + 2 + 2), 42);
    EXPECT_EQ(slot_files("castlega.sv3"),
              (std::vector<std::string>{"castlega.sv3", "castlega.sv3.tmp", "castlega.sv3.tmp0"}));
}

TEST_F(SavedGames, ASaveReplacesTheSlot) {
    keys("2");
    ASSERT_EQ(save_game(), 0);
    db.variables[1].value = 99;
    keys("2");
    ASSERT_EQ(save_game(), 0);
    EXPECT_EQ(get16(read_file("castlega.sv2"), 4 + 2 + 8 + 2 + 2), 99);
}

TEST_F(SavedGames, ConfirmQuit) {
    struct Case {
        const char* typed;
        int result;
        bool saved;
    } cases[] = {
        {"n", 0, false},
        {"yn", 1, false},
        {"yy7", 1, true},
        {"yy\x1b", 1, false},  // Escape at the slot question still quits
        {"xN", 0, false},       // other keys are ignored; the letters' case is not
    };
    for (const Case& c : cases) {
        fs::remove("castlega.sv7");
        keys(c.typed);
        EXPECT_EQ(confirm_quit(), c.result) << c.typed;
        EXPECT_EQ(fs::exists("castlega.sv7"), c.saved) << c.typed;
    }
}

}  // namespace
