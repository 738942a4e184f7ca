// SPDX-License-Identifier: GPL-2.0-or-later
// The built-in verbs: places, checks, replies, results and the carried count.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/engine.h"
#include "rule_world.h"
#include "screen/screen.h"

namespace {

// Objects of the world, each with a noun of its own number unless noted.
constexpr int LAMP = 1;     // takeable, here
constexpr int ROCK = 2;     // not takeable, here
constexpr int CLOAK = 3;    // takeable and wearable, carried
constexpr int HAT = 4;      // wearable but not takeable, worn
constexpr int STATUE = 5;   // takeable, elsewhere (location 2)
constexpr int RING = 6;     // takeable, not wearable, carried
constexpr int STOOL = 7;    // noun 7, here, not takeable
constexpr int STOOL2 = 8;   // noun 7 too, here, takeable
constexpr int COIN = 9;     // takeable, worn
constexpr int PEBBLE = 10;  // takeable, here, no examine text
constexpr int NOBODY = 50;  // a noun no object has

// Every system message slot n reads "Mn", so the reply names its slot.
void build_world() {
    if (!db.pool) {
        ASSERT_TRUE(pool_allocate());
    }
    reset_database();
    for (int slot = 1; slot < SYSMSG_SLOTS; ++slot) {
        char text[8];
        std::snprintf(text, sizeof text, "M%d", slot);
        db.system_messages[slot] = pool_append(text, 0);
    }
    grow_table(db.locations, 3);
    for (int i = 0; i <= 3; ++i) {
        db.locations[size_t(i)].name = pool_append("place", 0);
        db.locations[size_t(i)].light_override = NO_OVERRIDE;
    }
    db.locations[1].exits[0] = 2;  // north of 1 lies 2

    struct start {
        int16_t where, flags;
        const char* examine;
    } starts[] = {
        {0, 0, nullptr},
        {1, OBJ_TAKEABLE, "a brass lamp"},
        {1, 0, "a big rock"},
        {LOC_CARRIED, OBJ_TAKEABLE | OBJ_WEARABLE, "a cloak"},
        {LOC_WORN, OBJ_WEARABLE, "a hat"},
        {2, OBJ_TAKEABLE, "a statue"},
        {LOC_CARRIED, OBJ_TAKEABLE, "a ring"},
        {1, 0, "a heavy stool"},
        {1, OBJ_TAKEABLE, "a light stool"},
        {LOC_WORN, OBJ_TAKEABLE, "a coin"},
        {1, OBJ_TAKEABLE, nullptr},
    };
    grow_table(db.objects, PEBBLE);
    for (int i = 1; i <= PEBBLE; ++i) {
        object_record& o = db.objects[size_t(i)];
        o.name = pool_append("thing", 0);
        o.initial_location = starts[i].where;
        o.current_location = starts[i].where;
        o.flags = starts[i].flags;
        o.noun = int16_t(i == STOOL2 ? STOOL : i);
        o.examine_text = starts[i].examine ? pool_append(starts[i].examine, 0) : 0;
    }
    db.player_location = 1;
    db.MaxItems = 6;
    recount_carried();  // cloak, hat, ring, coin: 4
}

// Runs one built-in verb and returns what the player read in the
// conversation, lines joined by "|".
std::string run_and_read(int verb, int noun, int* result) {
    return rule_world::conversation_of([&] { *result = run_builtin_verb(verb, noun); });
}

void no_change() {}
void close_north() { db.locations[1].current_exits[0] = 0; }
void hands_full() { db.MaxItems = 4; }
void hands_overfull() { db.MaxItems = 2; }

struct Case {
    const char* what;
    int verb, noun;
    void (*setup)();
    int result;
    const char* reply;  // the conversation, "" for nothing
    int object;         // an object whose position to check, 0 for none
    int16_t position;   // ... and where it must be afterwards
    int16_t count;      // carried_count afterwards
    int16_t player;     // player_location afterwards
};

const Case cases[] = {
    // Movement, and the verbs without a noun.
    {"north", 1, 0, no_change, 1, "M10", 0, 0, 4, 2},
    {"south, no exit", 2, 0, no_change, 1, "M5", 0, 0, 4, 1},
    {"north, exit closed by an override", 1, 0, close_north, 1, "M5", 0, 0, 4, 1},
    {"north with a noun", 1, LAMP, no_change, 0, "", 0, 0, 4, 1},
    {"verb 18", 18, 0, no_change, 1, "M9", 0, 0, 4, 1},
    {"verb 18 with a noun", 18, LAMP, no_change, 0, "", 0, 0, 4, 1},
    {"verb 19", 19, 0, no_change, 0, "", 0, 0, 4, 1},
    {"verb 20", 20, LAMP, no_change, 0, "", 0, 0, 4, 1},
    {"verb 24", 24, 0, no_change, 0, "", 0, 0, 4, 1},
    {"look with a noun", 12, LAMP, no_change, 0, "", 0, 0, 4, 1},
    // Examine: here, carried or worn.
    {"examine here", 13, LAMP, no_change, 1, "a brass lamp", 0, 0, 4, 1},
    {"examine carried", 13, CLOAK, no_change, 1, "a cloak", 0, 0, 4, 1},
    {"examine worn", 13, HAT, no_change, 1, "a hat", 0, 0, 4, 1},
    {"examine elsewhere", 13, STATUE, no_change, 1, "M2", 0, 0, 4, 1},
    {"examine without a text", 13, PEBBLE, no_change, 1, "M7", 0, 0, 4, 1},
    {"examine an unknown noun", 13, NOBODY, no_change, 0, "", 0, 0, 4, 1},
    {"examine without a noun", 13, 0, no_change, 0, "", 0, 0, 4, 1},
    // Get.
    {"get", 14, LAMP, no_change, 1, "M10", LAMP, LOC_CARRIED, 5, 1},
    {"get, not takeable", 14, ROCK, no_change, 1, "M3", ROCK, 1, 4, 1},
    {"get, elsewhere", 14, STATUE, no_change, 1, "M2", STATUE, 2, 4, 1},
    {"get, already carried", 14, CLOAK, no_change, 1, "M2", CLOAK, LOC_CARRIED, 4, 1},
    {"get, hands full", 14, LAMP, hands_full, 1, "M4", LAMP, 1, 4, 1},
    {"get, hands more than full", 14, LAMP, hands_overfull, 1, "M4", LAMP, 1, 4, 1},
    {"get, full hands but not takeable", 14, ROCK, hands_full, 1, "M3", ROCK, 1, 4, 1},
    {"get, first of a shared noun decides", 14, STOOL, no_change, 1, "M3", STOOL2, 1, 4, 1},
    {"get an unknown noun", 14, NOBODY, no_change, 0, "", 0, 0, 4, 1},
    // Drop.
    {"drop carried", 15, CLOAK, no_change, 1, "M10", CLOAK, 1, 3, 1},
    {"drop worn", 15, COIN, no_change, 1, "M10", COIN, 1, 3, 1},
    {"drop, not takeable", 15, HAT, no_change, 1, "M3", HAT, LOC_WORN, 4, 1},
    {"drop, lying here", 15, LAMP, no_change, 1, "M2", LAMP, 1, 4, 1},
    // Wear and remove: never "not here".
    {"wear", 16, CLOAK, no_change, 1, "M10", CLOAK, LOC_WORN, 4, 1},
    {"wear, not wearable", 16, RING, no_change, 1, "M3", RING, LOC_CARRIED, 4, 1},
    {"wear, lying here", 16, LAMP, no_change, 1, "M3", LAMP, 1, 4, 1},
    {"wear, already worn", 16, HAT, no_change, 1, "M3", HAT, LOC_WORN, 4, 1},
    {"wear an unknown noun", 16, NOBODY, no_change, 0, "", 0, 0, 4, 1},
    {"remove", 17, HAT, no_change, 1, "M10", HAT, LOC_CARRIED, 4, 1},
    {"remove, not wearable", 17, COIN, no_change, 1, "M3", COIN, LOC_WORN, 4, 1},
    {"remove, only carried", 17, CLOAK, no_change, 1, "M3", CLOAK, LOC_CARRIED, 4, 1},
    {"remove without a noun", 17, 0, no_change, 0, "", 0, 0, 4, 1},
};

TEST(BuiltinVerbs, PlacesChecksAndReplies) {
    for (const Case& c : cases) {
        build_world();
        c.setup();
        int result = -9;
        std::string reply = run_and_read(c.verb, c.noun, &result);
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(reply, c.reply) << c.what;
        if (c.object) {
            EXPECT_EQ(effective_location(c.object), c.position) << c.what;
        }
        EXPECT_EQ(db.carried_count, c.count) << c.what;
        EXPECT_EQ(db.player_location, c.player) << c.what;
    }
}

TEST(BuiltinVerbs, InventoryListsWhatIsCarriedAndWorn) {
    build_world();
    int result = 0;
    std::string reply = run_and_read(11, 0, &result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(reply, "M12 thing, thingM13, thing, thingM13.");
}

void press(const char* typed) {
    for (const char* k = typed; *k; ++k) key_push(static_cast<unsigned char>(*k));
}

// Save, restore and quit skip the next turn pass (result 2) unless quitting
// is confirmed.
TEST(BuiltinVerbs, SaveRestoreAndQuitResults) {
    build_world();
    struct result_case {
        int verb;
        const char* typed;
        int result;
    } result_cases[] = {
        {21, "\x1b", 2}, {22, "\x1b", 2}, {23, "n", 2}, {23, "yn", -1},
    };
    for (const result_case& c : result_cases) {
        press(c.typed);
        EXPECT_EQ(run_builtin_verb(c.verb, 0), c.result) << c.verb << " " << c.typed;
        EXPECT_FALSE(key_pressed()) << "every key was taken";
    }
    EXPECT_EQ(run_builtin_verb(21, LAMP), 0);
    EXPECT_EQ(run_builtin_verb(23, LAMP), 0);
}

}  // namespace
