// SPDX-License-Identifier: GPL-2.0-or-later
// A UTF-8 source (CharSet=u) and typed accented letters: both reach the game
// as the screen font's bytes, and what the font lacks shows as "?".
#include "play_support.h"

namespace {

using play::in_order;

struct PlayAccents : play::Play {
    void SetUp() override {
        Play::SetUp();
        use_fixture("accents.adv");
    }
};

TEST_F(PlayAccents, Utf8SourceAndTypedAccentsMeetInTheFontsBytes) {
    // {é} is a typed "é", as the window sends it; the plain code 0x82 is no
    // character and the command line passes it over.
    play::outcome out = run("accents", "n" "examine\x82 cl{\xC3\xA9}\n");
    EXPECT_EQ(out.status, 2) << out.errors;
    EXPECT_TRUE(in_order(out, {"Entrée", "Une entrée fraîche, à l?ombre.", "Ici : une clé, ? mot.",
                               ">examine clé", "La clé est en laiton, 25 °C, ½ kg."}));
    EXPECT_EQ(play::count_lines(out, "Comment ?"), 0) << out.transcript;
}

}  // namespace
