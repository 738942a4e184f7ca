// SPDX-License-Identifier: GPL-2.0-or-later
// Scrollback in play: Page Up and Page Down in a key script, while a command
// is typed and while a question waits, change nothing the game shows or does.
#include "play_support.h"

namespace {

struct PlayScrollback : play::Play {
    void SetUp() override {
        Play::SetUp();
        play::fs::copy_file(play::fs::path(QUV_SOURCE_DIR) / "examples/demo.adv", folder / "demo.adv");
    }

    // Plays `keys` and returns the transcript and the screenshot taken at the end.
    std::pair<play::outcome, std::string> play_and_shoot(const std::string& keys) {
        play::fs::remove(folder / "scrshot.bmp");
        play::outcome out = run("demo", keys);
        return {out, read_text(folder / "scrshot.bmp")};
    }
};

TEST_F(PlayScrollback, PagingLeavesPlayAsItWas) {
    std::string opening = "n";
    for (int i = 0; i < 30; ++i) opening += "look\n";
    auto [plain, plain_shot] = play_and_shoot(opening + "examine cloak\nsleep\ny{PrtSc}");
    auto [paged, paged_shot] = play_and_shoot(
        opening + "exam{PgUp}{PgUp}{PgDn}ine{PgUp} cloak\nsleep\n{PgUp}{PgUp}y{PrtSc}");
    ASSERT_EQ(plain.status, 2) << plain.errors;  // the script ends while a command is typed
    EXPECT_EQ(paged.status, 2) << paged.errors;
    EXPECT_TRUE(play::in_order(paged, {">examine cloak", "A thick cloak", ">sleep", "(y/n)? y",
                                       "You doze"}));
    EXPECT_EQ(paged.transcript, plain.transcript);
    ASSERT_FALSE(plain_shot.empty());
    EXPECT_TRUE(paged_shot == plain_shot) << "the screen differs after paging";
}

TEST_F(PlayScrollback, KeyScriptsNameThePagingKeys) {
    play::outcome out = run("demo", "n{pgup}{PGDN}look\n");
    EXPECT_EQ(out.errors, "quv: the key script ended\n");
    EXPECT_TRUE(play::in_order(out, {">look"}));
}

}  // namespace
