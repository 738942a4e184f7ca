// SPDX-License-Identifier: GPL-2.0-or-later
// Condition lines: every test true and false, negation, the verb and noun
// marks behind the -1 answer, and the random numbers.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "rule_world.h"

namespace {

using namespace rule_world;

// Each test starts from a newly built world, so a test may write straight into db (exits, light
// overrides, the carried count) without the next one seeing it.
struct Conditions : ::testing::Test {
    void SetUp() override { build_world(); }
};

// Packs the slots into an if record and evaluates it against the given verb and nouns. The answer
// has three values: 1 when the line holds, 0 when it fails, and -1 when it fails although its verb
// and first noun matched. Mode is 0 for a turn pass, 1 for the begin pass and 2 after a continue.
int test_line(const std::vector<slot>& slots, int verb = 0, int noun1 = 0, int noun2 = 0,
              int noun3 = 0, int mode = 0) {
    return test_condition_line(record(KIND_IF, slots), verb, noun1, noun2, noun3, mode);
}

// Each row is one slot evaluated twice, as written and with its code negated, and the two answers
// must be opposite. Numbers past a table still have a defined answer: object 99 counts as nowhere,
// so isin 99 0 holds, and variable 99 reads as 0.
TEST_F(Conditions, EachTestAndItsNegation) {
    struct Case {
        const char* what;
        slot s;
        int verb, noun1, noun2, noun3, mode;
        bool holds;
    } cases[] = {
        {"begin in the begin pass", {COND_BEGIN}, 0, 0, 0, 0, 1, true},
        {"begin in a turn pass", {COND_BEGIN}, 0, 0, 0, 0, 0, false},
        {"begin after a continue", {COND_BEGIN}, 0, 0, 0, 0, 2, false},
        {"verb matches", {COND_VERB, 14}, 14, 0, 0, 0, 0, true},
        {"verb differs", {COND_VERB, 14}, 15, 0, 0, 0, 0, false},
        {"noun matches the first noun", {COND_NOUN, 7}, 14, 7, 0, 0, 0, true},
        {"noun is only the first noun", {COND_NOUN, 7}, 14, 3, 7, 7, 0, false},
        {"noun2 matches", {COND_NOUN2, 7}, 14, 3, 7, 0, 0, true},
        {"noun2 differs", {COND_NOUN2, 7}, 14, 7, 3, 7, 0, false},
        {"noun3 matches", {COND_NOUN3, 7}, 14, 3, 3, 7, 0, true},
        {"noun3 differs", {COND_NOUN3, 7}, 14, 7, 7, 3, 0, false},
        {"anynoun in the first", {COND_ANYNOUN, 7}, 14, 7, 0, 0, 0, true},
        {"anynoun in the second", {COND_ANYNOUN, 7}, 14, 3, 7, 0, 0, true},
        {"anynoun in the third", {COND_ANYNOUN, 7}, 14, 3, 3, 7, 0, true},
        {"anynoun in none", {COND_ANYNOUN, 7}, 14, 3, 4, 5, 0, false},
        {"move 0 with a direction", {COND_MOVE, 0}, 2, 0, 0, 0, 0, true},
        {"move 1 through an open exit", {COND_MOVE, 1}, 1, 0, 0, 0, 0, true},
        {"move 1 against a closed exit", {COND_MOVE, 1}, 2, 0, 0, 0, 0, false},
        {"move 2 against a closed exit", {COND_MOVE, 2}, 2, 0, 0, 0, 0, true},
        {"move 2 through an open exit", {COND_MOVE, 2}, 1, 0, 0, 0, 0, false},
        {"move with a verb that is no direction", {COND_MOVE, 0}, 11, 0, 0, 0, 0, false},
        {"move with verb 0", {COND_MOVE, 0}, 0, 0, 0, 0, 0, false},
        {"move with an unknown argument", {COND_MOVE, 3}, 1, 0, 0, 0, 0, false},
        {"at the player's location", {COND_AT, 3}, 0, 0, 0, 0, 0, true},
        {"at elsewhere", {COND_AT, 4}, 0, 0, 0, 0, 0, false},
        {"exist, lying in a location", {COND_EXIST, LAMP}, 0, 0, 0, 0, 0, true},
        {"exist, worn", {COND_EXIST, CLOAK}, 0, 0, 0, 0, 0, true},
        {"exist, nowhere", {COND_EXIST, GHOST}, 0, 0, 0, 0, 0, false},
        {"exist, past the table", {COND_EXIST, 99}, 0, 0, 0, 0, 0, false},
        {"exist, object 0", {COND_EXIST, 0}, 0, 0, 0, 0, 0, false},
        {"isin its location", {COND_ISIN, STONE, 7}, 0, 0, 0, 0, 0, true},
        {"isin another location", {COND_ISIN, STONE, 3}, 0, 0, 0, 0, 0, false},
        {"isin carried", {COND_ISIN, COIN, LOC_CARRIED}, 0, 0, 0, 0, 0, true},
        {"isin worn", {COND_ISIN, CLOAK, LOC_WORN}, 0, 0, 0, 0, 0, true},
        {"isin nowhere, past the table", {COND_ISIN, 99, 0}, 0, 0, 0, 0, 0, true},
        {"carried", {COND_CARRIED, COIN}, 0, 0, 0, 0, 0, true},
        {"carried, but worn", {COND_CARRIED, CLOAK}, 0, 0, 0, 0, 0, false},
        {"worn", {COND_WORN, CLOAK}, 0, 0, 0, 0, 0, true},
        {"worn, but carried", {COND_WORN, COIN}, 0, 0, 0, 0, 0, false},
        {"owned, carried", {COND_OWNED, COIN}, 0, 0, 0, 0, 0, true},
        {"owned, worn", {COND_OWNED, CLOAK}, 0, 0, 0, 0, 0, true},
        {"owned, lying here", {COND_OWNED, LAMP}, 0, 0, 0, 0, 0, false},
        {"here", {COND_HERE, LAMP}, 0, 0, 0, 0, 0, true},
        {"here, but carried", {COND_HERE, COIN}, 0, 0, 0, 0, 0, false},
        {"here, but elsewhere", {COND_HERE, STONE}, 0, 0, 0, 0, 0, false},
        {"present, lying here", {COND_PRESENT, LAMP}, 0, 0, 0, 0, 0, true},
        {"present, carried", {COND_PRESENT, COIN}, 0, 0, 0, 0, 0, true},
        {"present, worn", {COND_PRESENT, CLOAK}, 0, 0, 0, 0, 0, true},
        {"present, elsewhere", {COND_PRESENT, STONE}, 0, 0, 0, 0, 0, false},
        {"dark here, lit", {COND_DARK, 0}, 0, 0, 0, 0, 0, false},
        {"dark location 5", {COND_DARK, 5}, 0, 0, 0, 0, 0, true},
        {"dark location 8, lit by a torch", {COND_DARK, 8}, 0, 0, 0, 0, 0, false},
        {"dark past the table", {COND_DARK, 99}, 0, 0, 0, 0, 0, false},
        {"dark with a negative location", {COND_DARK, -5}, 0, 0, 0, 0, 0, false},
        {"eq", {COND_EQ, SCORE, 10}, 0, 0, 0, 0, 0, true},
        {"eq, different", {COND_EQ, SCORE, 11}, 0, 0, 0, 0, 0, false},
        {"eq on a variable past the table reads 0", {COND_EQ, 99, 0}, 0, 0, 0, 0, 0, true},
        {"eq on a negative variable reads 0", {COND_EQ, -1, 0}, 0, 0, 0, 0, 0, true},
        {"gt", {COND_GT, SCORE, 9}, 0, 0, 0, 0, 0, true},
        {"gt, equal", {COND_GT, SCORE, 10}, 0, 0, 0, 0, 0, false},
        {"gt, the bare variable test", {COND_GT, FLAG, 0}, 0, 0, 0, 0, 0, false},
        {"lt", {COND_LT, SCORE, 11}, 0, 0, 0, 0, 0, true},
        {"lt, equal", {COND_LT, SCORE, 10}, 0, 0, 0, 0, 0, false},
        {"free with room", {COND_FREE}, 0, 0, 0, 0, 0, true},
        {"random 1 1", {COND_RANDOM, 1, 1}, 0, 0, 0, 0, 0, true},
        {"random 0 100", {COND_RANDOM, 0, 100}, 0, 0, 0, 0, 0, false},
        {"continued after a continue", {COND_CONTINUED}, 0, 0, 0, 0, 2, true},
        {"continued otherwise", {COND_CONTINUED}, 0, 0, 0, 0, 0, false},
        {"continued in the begin pass", {COND_CONTINUED}, 0, 0, 0, 0, 1, false},
        {"a blank slot", {OPCODE_UNUSED}, 0, 0, 0, 0, 0, true},
        {"a code without a test", {'Z', 1, 1}, 0, 0, 0, 0, 0, true},
    };
    // The world is built once for the whole table, so the rows rely on conditions leaving db as it
    // was. The random rows do advance the generator, but their limits make the outcome certain: a
    // remainder by 1 is below 1, and no remainder by 100 is below 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A lone slot can set the verb mark or the noun mark but not both, so a failing row gives
        // exactly 0 here and never -1.
        EXPECT_EQ(test_line({c.s}, c.verb, c.noun1, c.noun2, c.noun3, c.mode), c.holds ? 1 : 0);
        slot negated = c.s;
        // Negation is the sign of the code. The blank slot goes through this too and must then
        // fail, which needs OPCODE_UNUSED to be a number other than 0, since changing the sign of
        // 0 would change nothing.
        negated.code = -negated.code;
        EXPECT_EQ(test_line({negated}, c.verb, c.noun1, c.noun2, c.noun3, c.mode), c.holds ? 0 : 1);
    }
}

TEST_F(Conditions, LinesCombineTheirSlots) {
    EXPECT_EQ(test_line({}), 1);  // no opcodes at all
    EXPECT_EQ(test_line({{COND_CARRIED, COIN}, {COND_WORN, CLOAK}, {COND_HERE, LAMP}}), 1);
    // Slots are joined by "and": the stone lies in 7 while the player stands in 3, so one false
    // slot outweighs two true ones. With no verb or noun slot the failure is 0.
    EXPECT_EQ(test_line({{COND_CARRIED, COIN}, {COND_WORN, CLOAK}, {COND_HERE, STONE}}), 0);
    // Not carried holds for an object anywhere else, nowhere included.
    EXPECT_EQ(test_line({{-COND_CARRIED, GHOST}, {-COND_CARRIED, STONE}, {-COND_CARRIED, 99}}), 1);

    // The last slot counts as much as the first.
    statement_record full = record(KIND_IF);
    // Fills every slot with the same true test, so the answer can only change through the one slot
    // altered below.
    for (int i = 0; i < OPCODE_SLOTS; ++i) full.opcodes[i] = COND_OWNED, full.arg1[i] = COIN;
    EXPECT_EQ(test_condition_line(full, 0, 0, 0, 0, 0), 1);
    // Index 15 is the last of the 16 slots. An evaluation that stopped one slot early would still
    // answer 1. The index is written out, so it has to follow any change of OPCODE_SLOTS.
    full.arg1[15] = STONE;
    EXPECT_EQ(test_condition_line(full, 0, 0, 0, 0, 0), 0);
}

TEST_F(Conditions, FreeComparesTheCountWithMaxItems) {
    // The built world has two owned objects, the coin and the cloak, so a limit of 3 leaves room
    // for one more.
    db.MaxItems = 3;
    EXPECT_EQ(test_line({{COND_FREE}}), 1);
    // Only the stored count is raised; no object moves. The test must therefore read carried_count
    // and not count the objects, and it is strict: 3 of 3 is already full.
    db.carried_count = 3;
    EXPECT_EQ(test_line({{COND_FREE}}), 0);
}

// Three things decide darkness, strongest first: a light the player carries, the location's
// override, then the location's own flags.
TEST_F(Conditions, LightOverridesDecideDarkness) {
    db.locations[5].light_override = 1;  // lit whatever its flags
    db.locations[4].light_override = 0;  // dark although its flags say lit
    EXPECT_EQ(test_line({{COND_DARK, 5}}), 0);
    EXPECT_EQ(test_line({{COND_DARK, 4}}), 1);
    // Without an argument the dark test looks at the player's location, so moving the player to 4
    // picks up the override of 0 set above.
    db.player_location = 4;
    EXPECT_EQ(test_line({{COND_DARK}}), 1);
    // Location 4 keeps its override of 0, so the change of answer below comes from the torch
    // alone.
    db.objects[TORCH].current_location = LOC_CARRIED;  // a carried light lights everywhere
    EXPECT_EQ(test_line({{COND_DARK}}), 0);
}

// Directions count from 1 but current_exits from 0, so direction d is stored at d - 1. As loaded,
// location 3 has direction 1 open to 4 and direction 2 closed; the overrides swap this, and an
// answer taken from the loaded exits would be wrong in all three checks.
TEST_F(Conditions, MoveSeesOverriddenExits) {
    db.locations[3].current_exits[0] = 0;  // direction 1 closed at run time
    db.locations[3].current_exits[1] = 6;  // direction 2 opened
    EXPECT_EQ(test_line({{COND_MOVE, 1}}, 1), 0);
    EXPECT_EQ(test_line({{COND_MOVE, 2}}, 1), 1);
    EXPECT_EQ(test_line({{COND_MOVE, 1}}, 2), 1);
}

// -1 tells the interpreter that a rule knew the verb and the noun but failed
// on something else. The marks come from true verb and noun tests before any
// negation; noun2, noun3 and anynoun set no mark.
TEST_F(Conditions, VerbAndNounMarks) {
    struct Case {
        const char* what;
        std::vector<slot> slots;
        int verb, noun1, noun2;
        // Compared exactly, because -1 and 0 both mean failure but tell the interpreter different
        // things. For example, a negated verb 5 with verb 5 typed sets its mark first and then
        // fails by the negation; noun 7 sets the other mark, so the line gives -1.
        int expected;
    } cases[] = {
        {"both marks, another slot fails", {{COND_VERB, 5}, {COND_NOUN, 7}, {COND_CARRIED, STONE}}, 5, 7, 0, -1},
        {"the verb differs", {{COND_VERB, 5}, {COND_NOUN, 7}, {COND_CARRIED, STONE}}, 6, 7, 0, 0},
        {"the noun differs", {{COND_VERB, 5}, {COND_NOUN, 7}, {COND_CARRIED, STONE}}, 5, 8, 0, 0},
        {"everything holds", {{COND_VERB, 5}, {COND_NOUN, 7}, {COND_CARRIED, COIN}}, 5, 7, 0, 1},
        {"a failing slot before the marks", {{COND_CARRIED, STONE}, {COND_VERB, 5}, {COND_NOUN, 7}}, 5, 7, 0, -1},
        {"a negated verb that matched", {{-COND_VERB, 5}, {COND_NOUN, 7}}, 5, 7, 0, -1},
        {"a negated noun that matched", {{COND_VERB, 5}, {-COND_NOUN, 7}}, 5, 7, 0, -1},
        {"only a verb mark", {{COND_VERB, 5}, {COND_CARRIED, STONE}}, 5, 7, 0, 0},
        {"noun2 sets no noun mark", {{COND_VERB, 5}, {COND_NOUN2, 7}, {COND_CARRIED, STONE}}, 5, 0, 7, 0},
        {"anynoun sets no noun mark", {{COND_VERB, 5}, {COND_ANYNOUN, 7}, {COND_CARRIED, STONE}}, 5, 7, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(test_condition_line(record(KIND_IF, c.slots), c.verb, c.noun1, c.noun2, 0, 0),
                  c.expected);
    }
    // Marks belong to one line: a later line starts without them.
    EXPECT_EQ(test_line({{COND_VERB, 5}}, 5, 7), 1);
    EXPECT_EQ(test_line({{COND_CARRIED, STONE}}, 5, 7), 0);
}

// The generator's formula is fixed, so a seed plays the same everywhere: seed
// 1 gives the sequence the classic portable formula is known by.
TEST_F(Conditions, RandomNumbersAreRepeatable) {
    random_seed(1);
    // The first number can be worked out by hand: 1 * 1103515245 + 12345 = 1103527590, and
    // dividing by 65536 leaves 16838. Changing the formula would change how every seeded game
    // plays.
    EXPECT_EQ(random_next(), 16838);
    EXPECT_EQ(random_next(), 5758);
    EXPECT_EQ(random_next(), 10113);
    EXPECT_EQ(random_next(), 17515);

    random_seed(12345);
    int first[50];
    // Stores 50 draws, so that seeding again with the same number can be checked to replay them
    // one by one. The range 0 to 32767 includes both ends.
    for (int& value : first) value = random_next();
    random_seed(12345);
    for (int value : first) {
        EXPECT_EQ(random_next(), value);
        EXPECT_GE(value, 0);
        EXPECT_LE(value, 32767);
    }
}

TEST_F(Conditions, RandomDrawsAtEveryEvaluation) {
    // Every slot is evaluated, so a random test after a failing slot still
    // draws a number.
    random_seed(7);
    random_next();
    // The second number after seed 7 is what must come next once exactly one draw has been made.
    int second = random_next();
    random_seed(7);
    // The first slot already fails the line, so the result is of no interest, only the draw.
    // Stopping at the failing slot would leave the first number for the check below, and a seeded
    // game would then depend on the order of slots within a line.
    test_line({{COND_CARRIED, STONE}, {COND_RANDOM, 1, 1}});
    EXPECT_EQ(random_next(), second);

    // About 30 in 100, never all or none over many draws.
    random_seed(99);
    int held = 0;
    // A line with only a random slot sets no marks and so gives 0 or 1, never -1, which lets the
    // sum serve as a count. About 300 are expected, and the fixed seed makes the count the same on
    // each run.
    for (int i = 0; i < 1000; ++i) held += test_line({{COND_RANDOM, 30, 100}});
    EXPECT_GT(held, 200);
    EXPECT_LT(held, 400);
}

TEST_F(Conditions, RandomRangeSignAndZero) {
    // A negative range counts as its absolute value.
    for (uint32_t seed : {3u, 4u, 5u, 6u}) {
        random_seed(seed);
        // Draws the number in advance; seeding again makes the condition draw the same one, so its
        // answer can be predicted. A draw of 5758 leaves 58 for a range of 100, which is not below
        // 30, so the test fails.
        int value = random_next();
        random_seed(seed);
        EXPECT_EQ(test_line({{COND_RANDOM, 30, -100}}), value % 100 < 30 ? 1 : 0);
        // A range of 0 compares the raw number 0..32767 instead of dividing.
        random_seed(seed);
        // The same 5758 holds here, since it is compared whole with 16000. The seed is set once
        // more because the check above used up a draw.
        EXPECT_EQ(test_line({{COND_RANDOM, 16000, 0}}), value < 16000 ? 1 : 0);
    }
    // No seed is needed: a raw number is never below 0, so this fails whatever is drawn.
    EXPECT_EQ(test_line({{COND_RANDOM, 0, 0}}), 0);
}

}  // namespace
