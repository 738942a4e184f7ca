// Playing the built-in verbs: movement, darkness and light, the object verbs
// with every refusal, inventory and examine.
#include "play_support.h"

namespace {

using play::count_lines;
using play::in_order;

// Starts each test with its own copy of world.adv. Within a test the commands of one run build on
// each other, so the place and the carried objects an answer depends on come from the keys before
// it.
struct PlayBuiltinVerbs : play::Play {
    void SetUp() override {
        // The base step comes first: it sets and empties `folder`, which use_fixture then copies
        // into.
        Play::SetUp();
        use_fixture("world.adv");
    }
};

TEST_F(PlayBuiltinVerbs, MovementAndExits) {
    // The leading "n" declines the restore question and takes no Enter, so "north" follows it
    // directly. The commands after it each end with a newline.
    play::outcome out = run("world", "n" "north\n" "north\n" "south\n" "up\n" "north rock\n");
    EXPECT_EQ(out.status, 2) << out.errors;  // the key script ran out
    // in_order searches line by line from just after the last match, so a repeated piece such as
    // "No way." has to turn up again further down. Output between two pieces is skipped, not
    // refused.
    EXPECT_TRUE(in_order(out, {"Restore?n", "Hall", "A bare hall.",
                               "You see: a rock, a cloak, a ring.", "Exits: north, down.",
                               ">north", "Done.", "Garden", "A green garden.",
                               "You see: a lamp, a pebble.", "Exits: south.",
                               ">north", "No way.",
                               ">south", "Done.", "Hall",
                               ">up", "No way.",
                               ">north rock", "Not understood."}));
    // Status 2 alone does not tell why the run ended; the message on standard error does.
    EXPECT_NE(out.errors.find("the key script ended"), std::string::npos);
}

TEST_F(PlayBuiltinVerbs, DarknessAndALightSource) {
    // The coin is taken in the dark, then the ring and the lamp are fetched from above. The second
    // trip down shows the same place lit by the carried lamp.
    play::outcome out = run("world", "n" "down\n" "get coin\n" "up\n" "get ring\n" "north\n"
                                     "get lamp\n" "south\n" "down\n" "get coin\n" "i\n");
    // The second "get coin" is refused because the coin is already carried, not for want of light.
    // The inventory names lamp, ring, coin, although they were taken in the order coin, ring,
    // lamp.
    EXPECT_TRUE(in_order(out, {">down", "Done.", "Darkness", "It is too dark to see.",
                               ">get coin", "Done.",  // the built-in get works by touch
                               ">up", ">get ring", ">north", ">get lamp", "Done.",
                               ">south", ">down", "Cellar", "A damp cellar.",
                               ">get coin", "Not here.",
                               ">i", "You carry: a lamp, a ring, a coin."}));
    // In the dark neither objects nor exits are listed.
    std::string dark = play::between(out, "Darkness", ">get coin");
    // If "Darkness" were missing, `dark` would be empty and both searches would pass, so these
    // lines count only together with the in_order check above.
    EXPECT_EQ(dark.find("You see:"), std::string::npos) << dark;
    EXPECT_EQ(dark.find("Exits:"), std::string::npos) << dark;
}

// Plays one unbroken game, so moving or removing a command changes what later ones meet: "get
// ring" succeeds once and is then refused because the ring has left the room.
TEST_F(PlayBuiltinVerbs, ObjectVerbsAndTheirRefusals) {
    play::outcome out = run("world",
                            "n"
                            "get rock\n"      // not takeable
                            "get lamp\n"      // lies elsewhere
                            "get xyzzy\n"     // no such noun
                            "wear ring\n"     // lies here: cannot, not "not here"
                            "get ring\n"
                            "get ring\n"      // already carried
                            "wear ring\n"     // not wearable
                            "remove ring\n"   // not worn
                            "drop cloak\n"    // lies here
                            "get cloak\n"
                            "wear cloak\n"
                            "i\n"
                            "remove cloak\n"
                            "wear cloak\n"
                            "drop cloak\n"    // dropping a worn object
                            "i\n");
    // The two refusals differ by cause. "Not here." answers getting something that does not lie in
    // the room and dropping something not carried; "Cannot." answers a verb the object does not
    // allow or a state that does not fit. The worn cloak is dropped without a "remove" first, and
    // the ring alone is left in the last inventory.
    EXPECT_TRUE(in_order(out, {">get rock", "Cannot.",
                               ">get lamp", "Not here.",
                               ">get xyzzy", "Not understood.",
                               ">wear ring", "Cannot.",
                               ">get ring", "Done.",
                               ">get ring", "Not here.",
                               ">wear ring", "Cannot.",
                               ">remove ring", "Cannot.",
                               ">drop cloak", "Not here.",
                               ">get cloak", "Done.",
                               ">wear cloak", "Done.",
                               ">i", "You carry: a cloak (worn), a ring.",
                               ">remove cloak", "Done.",
                               ">wear cloak", "Done.",
                               ">drop cloak", "Done.", "You see: a rock, a cloak.",
                               ">i", "You carry: a ring."}));
}

// Cloak, ring and pebble make three, so the lamp is refused. Dropping the pebble brings the count
// to two, and the lamp then fits. Had the worn cloak not counted, the first "get lamp" would have
// succeeded.
TEST_F(PlayBuiltinVerbs, CarryingLimitAndTheStatusLine) {
    // MaxItems is 3; worn objects count too.
    play::outcome out = run("world", "n" "i\n" "get cloak\n" "wear cloak\n" "get ring\n" "north\n"
                                     "get pebble\n" "get lamp\n" "drop pebble\n" "get lamp\n");
    EXPECT_TRUE(in_order(out, {"Carried 0", ">i", "You carry: nothing.",
                               ">get pebble", "Done.", "Carried 3",
                               ">get lamp", "Hands full.",
                               ">drop pebble", "Done.",
                               ">get lamp", "Done."}));
}

TEST_F(PlayBuiltinVerbs, ExamineLookAndVerb18) {
    play::outcome out = run("world", "n" "examine rock\n" "x ring\n" "x lamp\n" "get cloak\n"
                                     "x cloak\n" "help\n" "look\n" "examine\n");
    // The ring is examined where it lies and the cloak while carried, so both places are within
    // reach; the lamp lies in the Garden and is not. A bare "examine" names no object and is not
    // understood.
    EXPECT_TRUE(in_order(out, {">examine rock", "A grey rock.",
                               ">x ring", "Nothing special.",  // no examine text
                               ">x lamp", "Not here.",
                               ">x cloak", "A warm cloak.",     // carried
                               ">help", "Verb eighteen.",
                               ">look",
                               ">examine", "Not understood."}));
}

}  // namespace
