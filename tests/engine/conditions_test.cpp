// Condition lines: every test true and false, negation, the verb and noun
// marks behind the -1 answer, and the random numbers.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "rule_world.h"

namespace {

using namespace rule_world;

// Builds a fixed world before each test, then hands single condition lines to test_condition_line
// and compares the answer, which is 1 when the line holds, 0 when it fails and -1 when it fails
// although its verb and noun were recognised. The expected values rest on what build_world places
// where, such as the player in location 3 and STONE in location 7. Tests that need another state
// overwrite fields of the shared db first, and SetUp rebuilds the world so that no change reaches
// the next test. The random tests also depend on the generator's state, so they seed it before
// they compare draws.
struct Conditions : ::testing::Test {
    void SetUp() override { build_world(); }
};

// Wraps the slots in a 'c' record and evaluates just that line, without running a pass. The
// defaults stand for a turn pass (mode 0) with no verb and no nouns, so a test names only the
// inputs its slots read.
int test_line(const std::vector<slot>& slots, int verb = 0, int noun1 = 0, int noun2 = 0,
              int noun3 = 0, int mode = 0) {
    return test_condition_line(record('c', slots), verb, noun1, noun2, noun3, mode);
}

// Each row puts one slot on a line by itself, so the result is that slot's own truth value. Mode 1
// is the begin pass, 0 a turn pass and 2 the state after a continue. Objects and variables past
// their tables are expected to read as 0, which is why object 99 does not exist yet counts as
// being in location 0. The two random rows hold for any seed: a remainder by 1 is 0 and so below
// 1, and no remainder is below 0.
TEST_F(Conditions, EachTestAndItsNegation) {
    struct Case {
        const char* what;
        slot s;
        int verb, noun1, noun2, noun3, mode;
        bool holds;
    } cases[] = {
        {"begin in the begin pass", {'b'}, 0, 0, 0, 0, 1, true},
        {"begin in a turn pass", {'b'}, 0, 0, 0, 0, 0, false},
        {"begin after a continue", {'b'}, 0, 0, 0, 0, 2, false},
        {"verb matches", {'v', 14}, 14, 0, 0, 0, 0, true},
        {"verb differs", {'v', 14}, 15, 0, 0, 0, 0, false},
        {"noun matches the first noun", {'n', 7}, 14, 7, 0, 0, 0, true},
        {"noun is only the first noun", {'n', 7}, 14, 3, 7, 7, 0, false},
        {"noun2 matches", {'2', 7}, 14, 3, 7, 0, 0, true},
        {"noun2 differs", {'2', 7}, 14, 7, 3, 7, 0, false},
        {"noun3 matches", {'3', 7}, 14, 3, 3, 7, 0, true},
        {"noun3 differs", {'3', 7}, 14, 7, 7, 3, 0, false},
        {"anynoun in the first", {'y', 7}, 14, 7, 0, 0, 0, true},
        {"anynoun in the second", {'y', 7}, 14, 3, 7, 0, 0, true},
        {"anynoun in the third", {'y', 7}, 14, 3, 3, 7, 0, true},
        {"anynoun in none", {'y', 7}, 14, 3, 4, 5, 0, false},
        {"move 0 with a direction", {'m', 0}, 2, 0, 0, 0, 0, true},
        {"move 1 through an open exit", {'m', 1}, 1, 0, 0, 0, 0, true},
        {"move 1 against a closed exit", {'m', 1}, 2, 0, 0, 0, 0, false},
        {"move 2 against a closed exit", {'m', 2}, 2, 0, 0, 0, 0, true},
        {"move 2 through an open exit", {'m', 2}, 1, 0, 0, 0, 0, false},
        {"move with a verb that is no direction", {'m', 0}, 11, 0, 0, 0, 0, false},
        {"move with verb 0", {'m', 0}, 0, 0, 0, 0, 0, false},
        {"move with an unknown argument", {'m', 3}, 1, 0, 0, 0, 0, false},
        {"at the player's location", {'a', 3}, 0, 0, 0, 0, 0, true},
        {"at elsewhere", {'a', 4}, 0, 0, 0, 0, 0, false},
        {"exist, lying in a location", {'e', LAMP}, 0, 0, 0, 0, 0, true},
        {"exist, worn", {'e', CLOAK}, 0, 0, 0, 0, 0, true},
        {"exist, nowhere", {'e', GHOST}, 0, 0, 0, 0, 0, false},
        {"exist, past the table", {'e', 99}, 0, 0, 0, 0, 0, false},
        {"exist, object 0", {'e', 0}, 0, 0, 0, 0, 0, false},
        {"isin its location", {'i', STONE, 7}, 0, 0, 0, 0, 0, true},
        {"isin another location", {'i', STONE, 3}, 0, 0, 0, 0, 0, false},
        {"isin carried", {'i', COIN, LOC_CARRIED}, 0, 0, 0, 0, 0, true},
        {"isin worn", {'i', CLOAK, LOC_WORN}, 0, 0, 0, 0, 0, true},
        {"isin nowhere, past the table", {'i', 99, 0}, 0, 0, 0, 0, 0, true},
        {"carried", {'c', COIN}, 0, 0, 0, 0, 0, true},
        {"carried, but worn", {'c', CLOAK}, 0, 0, 0, 0, 0, false},
        {"worn", {'w', CLOAK}, 0, 0, 0, 0, 0, true},
        {"worn, but carried", {'w', COIN}, 0, 0, 0, 0, 0, false},
        {"owned, carried", {'o', COIN}, 0, 0, 0, 0, 0, true},
        {"owned, worn", {'o', CLOAK}, 0, 0, 0, 0, 0, true},
        {"owned, lying here", {'o', LAMP}, 0, 0, 0, 0, 0, false},
        {"here", {'h', LAMP}, 0, 0, 0, 0, 0, true},
        {"here, but carried", {'h', COIN}, 0, 0, 0, 0, 0, false},
        {"here, but elsewhere", {'h', STONE}, 0, 0, 0, 0, 0, false},
        {"present, lying here", {'p', LAMP}, 0, 0, 0, 0, 0, true},
        {"present, carried", {'p', COIN}, 0, 0, 0, 0, 0, true},
        {"present, worn", {'p', CLOAK}, 0, 0, 0, 0, 0, true},
        {"present, elsewhere", {'p', STONE}, 0, 0, 0, 0, 0, false},
        {"dark here, lit", {'d', 0}, 0, 0, 0, 0, 0, false},
        {"dark location 5", {'d', 5}, 0, 0, 0, 0, 0, true},
        {"dark location 8, lit by a torch", {'d', 8}, 0, 0, 0, 0, 0, false},
        {"dark past the table", {'d', 99}, 0, 0, 0, 0, 0, false},
        {"dark with a negative location", {'d', -5}, 0, 0, 0, 0, 0, false},
        {"eq", {'=', SCORE, 10}, 0, 0, 0, 0, 0, true},
        {"eq, different", {'=', SCORE, 11}, 0, 0, 0, 0, 0, false},
        {"eq on a variable past the table reads 0", {'=', 99, 0}, 0, 0, 0, 0, 0, true},
        {"eq on a negative variable reads 0", {'=', -1, 0}, 0, 0, 0, 0, 0, true},
        {"gt", {'>', SCORE, 9}, 0, 0, 0, 0, 0, true},
        {"gt, equal", {'>', SCORE, 10}, 0, 0, 0, 0, 0, false},
        {"gt, the bare variable test", {'>', FLAG, 0}, 0, 0, 0, 0, 0, false},
        {"lt", {'<', SCORE, 11}, 0, 0, 0, 0, 0, true},
        {"lt, equal", {'<', SCORE, 10}, 0, 0, 0, 0, 0, false},
        {"free with room", {'f'}, 0, 0, 0, 0, 0, true},
        {"random 1 1", {'r', 1, 1}, 0, 0, 0, 0, 0, true},
        {"random 0 100", {'r', 0, 100}, 0, 0, 0, 0, 0, false},
        {"continued after a continue", {'+'}, 0, 0, 0, 0, 2, true},
        {"continued otherwise", {'+'}, 0, 0, 0, 0, 0, false},
        {"continued in the begin pass", {'+'}, 0, 0, 0, 0, 1, false},
        {"a blank slot", {' '}, 0, 0, 0, 0, 0, true},
        {"a code without a test", {'Z', 1, 1}, 0, 0, 0, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(test_line({c.s}, c.verb, c.noun1, c.noun2, c.noun3, c.mode), c.holds ? 1 : 0);
        // A negated test is stored as the negative of its code, so flipping the sign on a copy
        // gives the opposite test with the same arguments. The expected failure is 0 and not -1
        // even for a matching verb or noun, because one slot can set only one of the two marks.
        slot negated = c.s;
        negated.code = -negated.code;
        EXPECT_EQ(test_line({negated}, c.verb, c.noun1, c.noun2, c.noun3, c.mode), c.holds ? 0 : 1);
    }
}

TEST_F(Conditions, LinesCombineTheirSlots) {
    EXPECT_EQ(test_line({}), 1);  // no opcodes at all
    EXPECT_EQ(test_line({{'c', COIN}, {'w', CLOAK}, {'h', LAMP}}), 1);
    EXPECT_EQ(test_line({{'c', COIN}, {'w', CLOAK}, {'h', STONE}}), 0);
    // Not carried holds for an object anywhere else, nowhere included.
    EXPECT_EQ(test_line({{-'c', GHOST}, {-'c', STONE}, {-'c', 99}}), 1);

    // The last slot counts as much as the first.
    statement_record full = record('c');
    // Fills every slot with a test that holds, since COIN is carried, so that the change below is
    // the only possible cause of a failure.
    for (int i = 0; i < OPCODE_SLOTS; ++i) full.opcodes[i] = 'o', full.arg1[i] = COIN;
    EXPECT_EQ(test_condition_line(full, 0, 0, 0, 0, 0), 1);
    // STONE is neither carried nor worn, so slot 15 alone turns the line false.
    full.arg1[15] = STONE;
    EXPECT_EQ(test_condition_line(full, 0, 0, 0, 0, 0), 0);
}

TEST_F(Conditions, FreeComparesTheCountWithMaxItems) {
    db.MaxItems = 3;
    EXPECT_EQ(test_line({{'f'}}), 1);
    // The counter is set directly and no object is moved. Room means strictly fewer than the
    // maximum: 3 of 3 is already full.
    db.carried_count = 3;
    EXPECT_EQ(test_line({{'f'}}), 0);
}

TEST_F(Conditions, LightOverridesDecideDarkness) {
    db.locations[5].light_override = 1;  // lit whatever its flags
    db.locations[4].light_override = 0;  // dark although its flags say lit
    EXPECT_EQ(test_line({{'d', 5}}), 0);
    EXPECT_EQ(test_line({{'d', 4}}), 1);
    // A dark test with argument 0 asks about the player's location, so the player moves to the
    // location just made dark.
    db.player_location = 4;
    EXPECT_EQ(test_line({{'d'}}), 1);
    // This step has to come last: with the torch carried, location 4 would no longer count as dark
    // in the checks above.
    db.objects[TORCH].current_location = LOC_CARRIED;  // a carried light lights everywhere
    EXPECT_EQ(test_line({{'d'}}), 0);
}

TEST_F(Conditions, MoveSeesOverriddenExits) {
    // Exits are indexed by direction minus 1, and the player stands in location 3. The number
    // after the slots in the calls below is the verb, which doubles as the direction.
    db.locations[3].current_exits[0] = 0;  // direction 1 closed at run time
    db.locations[3].current_exits[1] = 6;  // direction 2 opened
    EXPECT_EQ(test_line({{'m', 1}}, 1), 0);
    EXPECT_EQ(test_line({{'m', 2}}, 1), 1);
    EXPECT_EQ(test_line({{'m', 1}}, 2), 1);
}

// -1 tells the interpreter that a rule knew the verb and the noun but failed
// on something else. The marks come from true verb and noun tests before any
// negation; noun2, noun3 and anynoun set no mark.
TEST_F(Conditions, VerbAndNounMarks) {
    // In the negated verb row, verb 5 matches and sets its mark, then the negation makes the slot
    // fail; noun 7 sets the other mark, so the line gives -1. The row with the failing slot first
    // shows that evaluation goes on past a failure, as the marks are set only afterwards.
    struct Case {
        const char* what;
        std::vector<slot> slots;
        int verb, noun1, noun2;
        int expected;
    } cases[] = {
        {"both marks, another slot fails", {{'v', 5}, {'n', 7}, {'c', STONE}}, 5, 7, 0, -1},
        {"the verb differs", {{'v', 5}, {'n', 7}, {'c', STONE}}, 6, 7, 0, 0},
        {"the noun differs", {{'v', 5}, {'n', 7}, {'c', STONE}}, 5, 8, 0, 0},
        {"everything holds", {{'v', 5}, {'n', 7}, {'c', COIN}}, 5, 7, 0, 1},
        {"a failing slot before the marks", {{'c', STONE}, {'v', 5}, {'n', 7}}, 5, 7, 0, -1},
        {"a negated verb that matched", {{-'v', 5}, {'n', 7}}, 5, 7, 0, -1},
        {"a negated noun that matched", {{'v', 5}, {-'n', 7}}, 5, 7, 0, -1},
        {"only a verb mark", {{'v', 5}, {'c', STONE}}, 5, 7, 0, 0},
        {"noun2 sets no noun mark", {{'v', 5}, {'2', 7}, {'c', STONE}}, 5, 0, 7, 0},
        {"anynoun sets no noun mark", {{'v', 5}, {'y', 7}, {'c', STONE}}, 5, 7, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(test_condition_line(record('c', c.slots), c.verb, c.noun1, c.noun2, 0, 0),
                  c.expected);
    }
    // Marks belong to one line: a later line starts without them.
    EXPECT_EQ(test_line({{'v', 5}}, 5, 7), 1);
    EXPECT_EQ(test_line({{'c', STONE}}, 5, 7), 0);
}

// The generator's formula is fixed, so a seed plays the same everywhere: seed
// 1 gives the sequence the classic portable formula is known by.
TEST_F(Conditions, RandomNumbersAreRepeatable) {
    random_seed(1);
    EXPECT_EQ(random_next(), 16838);
    EXPECT_EQ(random_next(), 5758);
    EXPECT_EQ(random_next(), 10113);
    EXPECT_EQ(random_next(), 17515);

    random_seed(12345);
    int first[50];
    for (int& value : first) value = random_next();
    // Seeding again with the same value must restart the sequence, so the second run has to
    // reproduce all the stored draws.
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
    // The first draw is thrown away because the random slot below should use it up. If the line
    // stopped at its failing slot, the next draw would be the first number instead of the second.
    random_next();
    int second = random_next();
    random_seed(7);
    test_line({{'c', STONE}, {'r', 1, 1}});
    EXPECT_EQ(random_next(), second);

    // About 30 in 100, never all or none over many draws.
    random_seed(99);
    int held = 0;
    // Summing the results counts the lines that held, as a line with neither a verb nor a noun
    // test cannot give -1. About 300 of 1000 are expected, and the fixed seed makes the count the
    // same on every run.
    for (int i = 0; i < 1000; ++i) held += test_line({{'r', 30, 100}});
    EXPECT_GT(held, 200);
    EXPECT_LT(held, 400);
}

TEST_F(Conditions, RandomRangeSignAndZero) {
    // A negative range counts as its absolute value.
    for (uint32_t seed : {3u, 4u, 5u, 6u}) {
        random_seed(seed);
        // Looks at the draw in advance; seeding again lets the condition line see the same number.
        // A draw of 16838, for instance, leaves 38 with range -100, which is not below 30, and
        // with range 0 it is compared whole and is not below 16000.
        int value = random_next();
        random_seed(seed);
        EXPECT_EQ(test_line({{'r', 30, -100}}), value % 100 < 30 ? 1 : 0);
        // A range of 0 compares the raw number 0..32767 instead of dividing.
        random_seed(seed);
        EXPECT_EQ(test_line({{'r', 16000, 0}}), value < 16000 ? 1 : 0);
    }
    // No seed is needed here, since a raw number is at least 0 and so cannot be below 0.
    EXPECT_EQ(test_line({{'r', 0, 0}}), 0);
}

}  // namespace
