// Playing at the edges of the tables: object 0 carried and moved by moveall,
// go to a location without a name, subst to and from numbers past the table.
#include "play_support.h"

namespace {

using play::between;
using play::in_order;

struct PlayTableEdges : play::Play {
    void SetUp() override {
        Play::SetUp();
        use_fixture("table_edges.adv");
    }
};

// A carried object 0 fills the one free hand (MaxItems=1) until moveall puts
// it down in the tower.
TEST_F(PlayTableEdges, ObjectZeroIsCarriedAndMovedByMoveall) {
    play::outcome out = run("table_edges",
                            "n" "grab\n" "%\n" "get lamp\n" "shelve\n" "%\n" "get lamp\n" "%\n",
                            {"-d"});
    EXPECT_EQ(out.status, 2) << out.errors;
    EXPECT_TRUE(in_order(out, {">grab", "Location 1, Objects 1 / 1", ">get lamp", "Hands full.",
                               ">shelve", "Location 1, Objects 0 / 1", ">get lamp", "Done.",
                               "Location 1, Objects 1 / 1"}));
}

// Location 2 lies between the hall and the tower without a name: go takes
// the player there all the same; location 7 is past the table and refused.
TEST_F(PlayTableEdges, GoToALocationWithoutAName) {
    play::outcome out = run("table_edges", "n" "jump\n" "where\n" "leap\n" "where\n" "n\n");
    EXPECT_EQ(out.status, 2) << out.errors;
    EXPECT_TRUE(in_order(out, {">jump", ">where", "At the nameless place.", ">leap", ">where",
                               "At the nameless place.", ">n", "No way."}));
}

// seal leads the hall's north exit to 99; open leads it from 99 back to the
// tower, close from 99 to nowhere.
TEST_F(PlayTableEdges, SubstToAndFromNumbersPastTheTable) {
    play::outcome out = run("table_edges", "n" "seal\n" "open\n" "n\n" "where\n" "s\n"
                                           "seal\n" "close\n" "n\n" "where\n");
    EXPECT_EQ(out.status, 2) << out.errors;
    EXPECT_TRUE(in_order(out, {">open", ">n", "Done.", "At the tower.", ">s", ">close", ">n",
                               "No way.", ">where", "At the hall."}));
}

}  // namespace
