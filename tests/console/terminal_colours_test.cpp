/*
 * Checks how PC colour numbers become terminal colours, colour pairs and text attributes. The
 * number of colours and pairs a terminal offers selects a depth, and that depth decides how
 * StyleOf expresses a foreground and background.
 */
#include "console/terminal_colours.h"

#include <gtest/gtest.h>

namespace tputil {
namespace {

TEST(TerminalColours, TranslatesThePcOrderToTheTerminals) {
  // Terminal order: 0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white.
  const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  // The two orders swap the red and blue bits and keep the bright bit: 6 (110) becomes 3 (011),
  // and 14 becomes 11.
  for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(TerminalColour(pc), expected[pc]) << pc;
}

// Both limits count: 16 foregrounds on 8 backgrounds need 128 pairs, 8 on 8 need 64, so 16 colours
// with 64 pairs fall back to eight.
TEST(TerminalColours, ChoosesTheDepthTheTerminalAllows) {
  EXPECT_EQ(ChooseColourDepth(true, 256, 65536), ColourDepth::kSixteen);
  EXPECT_EQ(ChooseColourDepth(true, 16, 128), ColourDepth::kSixteen);
  EXPECT_EQ(ChooseColourDepth(true, 16, 64), ColourDepth::kEight);
  EXPECT_EQ(ChooseColourDepth(true, 8, 64), ColourDepth::kEight);
  EXPECT_EQ(ChooseColourDepth(true, 8, 32), ColourDepth::kMonochrome);
  EXPECT_EQ(ChooseColourDepth(false, 256, 65536), ColourDepth::kMonochrome);
}

TEST(TerminalColours, GivesEveryColourCombinationAPairOfItsColours) {
  for (ColourDepth depth : {ColourDepth::kSixteen, ColourDepth::kEight}) {
    const int foregrounds = depth == ColourDepth::kSixteen ? 16 : 8;
    for (int foreground = 0; foreground < foregrounds; ++foreground) {
      for (int background = 0; background < 8; ++background) {
        const int pair = StyleOf(foreground, background, depth).pair;
        ASSERT_GE(pair, 1);
        ASSERT_LE(pair, PairCount(depth));
        // Black on black, one pair too many for the terminal, borrows grey on black.
        const int shown = foreground == 0 && background == 0 ? 7 : foreground;
        // A pair is foreground * 8 + background in PC numbers, so 15 on 7 is 127. Black on black
        // would be 0, which is kept out of use, and becomes 56.
        EXPECT_EQ(pair / 8, shown) << foreground << " on " << background;
        EXPECT_EQ(pair % 8, background) << foreground << " on " << background;
      }
    }
  }
}

TEST(TerminalColours, ApproximatesWhatTheTerminalLacks) {
  struct Case {
    int foreground, background;
    ColourDepth depth;
    CellStyle style;
  } cases[] = {
      {15, 0, ColourDepth::kSixteen, {15 * 8, false, false}},
      {15, 0, ColourDepth::kEight, {7 * 8, true, false}},  // bright white: bold white
      {9, 2, ColourDepth::kEight, {1 * 8 + 2, true, false}},
      {7, 0, ColourDepth::kMonochrome, {0, false, false}},
      {0, 7, ColourDepth::kMonochrome, {0, false, true}},  // the reverse pair
      {15, 0, ColourDepth::kMonochrome, {0, true, false}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StyleOf(c.foreground, c.background, c.depth), c.style) << c.foreground << " on " << c.background;
  }
}

}  // namespace
}  // namespace tputil
