// SPDX-License-Identifier: GPL-2.0-or-later
// Object 0 carried and moved by moveall, seen through debug queries (the
// other edges of the tables are played in fixtures/table_edges.test).
#include "play_support.h"

namespace {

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

}  // namespace
