/*
 * Checks how PC text colours become curses colours, pairs and attributes. The depth chosen from
 * the terminal's limits decides the rest: sixteen colours give bright foregrounds their own pairs,
 * eight replace brightness with bold, and monochrome keeps pair 0 with bold or reverse. The
 * functions are called with plain numbers, so no curses screen has to be started.
 */
#include "terminal/terminal_colours.h"

#include <curses.h>
#include <gtest/gtest.h>

namespace tputil {
namespace {

// The two numberings swap red and blue: PC blue is 1 and red 4, while curses has red as 1 and blue
// as 4. Green, and black and white, keep their numbers.
TEST(TerminalColours, ShowEachPcColourAsTheTerminalColourOfThatName) {
  struct Case {
    const char* name;
    int pc;
    int terminal;  // the curses colour; bright ones are 8 further on
  } cases[] = {
      {"black", 0, COLOR_BLACK},         {"blue", 1, COLOR_BLUE},
      {"green", 2, COLOR_GREEN},         {"cyan", 3, COLOR_CYAN},
      {"red", 4, COLOR_RED},             {"magenta", 5, COLOR_MAGENTA},
      {"brown", 6, COLOR_YELLOW},        {"white", 7, COLOR_WHITE},
      {"dark grey", 8, COLOR_BLACK + 8}, {"light blue", 9, COLOR_BLUE + 8},
      {"light red", 12, COLOR_RED + 8},  {"yellow", 14, COLOR_YELLOW + 8},
      {"bright white", 15, COLOR_WHITE + 8},
  };
  for (const Case& c : cases) EXPECT_EQ(TerminalColour(c.pc), c.terminal) << c.name;
}

TEST(TerminalColours, ChoosesTheDepthTheTerminalAllows) {
  EXPECT_EQ(ChooseColourDepth(true, 256, 65536), ColourDepth::kSixteen);
  // Sixteen foregrounds on eight backgrounds need 16 * 8 = 128 pairs; with 64 the choice falls to
  // eight colours, which need 8 * 8.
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
        // Pair 0 is the terminal's default pair in curses, so no combination may land on it.
        ASSERT_GE(pair, 1);
        ASSERT_LE(pair, PairCount(depth));
        // Black on black, one pair too many for the terminal, borrows grey on black.
        const int shown = foreground == 0 && background == 0 ? 7 : foreground;
        // A pair is foreground * 8 + background, so black on black would be 0; it gets 7 * 8 + 0 =
        // 56 instead.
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
    // Pair, bold, reverse. Light blue (9) on green at eight colours drops 8 from the foreground:
    // pair 1 * 8 + 2 = 10, in bold.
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
