#include "terminal/terminal_output.h"

#include <gtest/gtest.h>

#include <vector>

#include "console/frame_diff.h"
#include "graphics/graphics_colours.h"

namespace tputil {
namespace {

TEST(HalfBlockOutput, ColoursForEveryKindOfTerminal) {
  struct Case {
    const char* colorterm;
    int colours;
    bool rgb;
    DirectColour depth;
  };
  for (const Case& c :
       {Case{"truecolor", 8, false, DirectColour::kTrueColour}, Case{"24bit", 256, false, DirectColour::kTrueColour},
        Case{nullptr, 256, true, DirectColour::kTrueColour}, Case{nullptr, 1 << 24, false, DirectColour::kTrueColour},
        Case{nullptr, 256, false, DirectColour::k256}, Case{"yes", 256, false, DirectColour::k256},
        Case{nullptr, 16, false, DirectColour::k16}, Case{nullptr, 8, false, DirectColour::k8}}) {
    EXPECT_EQ(ChooseDirectColour(c.colorterm, c.colours, c.rgb), c.depth) << c.colours;
  }
  EXPECT_EQ(Nearest256(RgbOf(6)), 130);  // brown
  EXPECT_EQ(Nearest256(RgbOf(0)), 16);
  EXPECT_EQ(Nearest256(RgbOf(15)), 231);

  Frame frame;
  frame.graphics = true;
  frame.at(2, 3) = {U'\u2580', 2, 6};  // green over brown
  frame.at(2, 4) = {U' ', 6, 6};
  const std::vector<CellRun> runs = {{2, 3, 2}};
  // The half block goes out as the lower half on the upper half's colour,
  // and the blank on a background of its own, though the foreground of
  // the block before is its colour: a font's block glyph may leave a
  // hairline at the top of its cell, where the background shows.
  EXPECT_EQ(HalfBlockBytes(runs, frame, DirectColour::kTrueColour),
            "\x1b[2;3H\x1b[38;2;170;85;0;48;2;0;170;0m\u2584\x1b[48;2;170;85;0m \x1b[0m");
  EXPECT_EQ(HalfBlockBytes(runs, frame, DirectColour::k256),
            "\x1b[2;3H\x1b[38;5;130;48;5;34m\u2584\x1b[48;5;130m \x1b[0m");
  // Sixteen colours: brown is the terminal's yellow.
  EXPECT_EQ(HalfBlockBytes(runs, frame, DirectColour::k16), "\x1b[2;3H\x1b[33;42m\u2584\x1b[43m \x1b[0m");
  // Eight colours: no bright codes, and bright white shows as light grey
  // over a shade of light grey.
  frame.at(2, 3) = {U'\u2580', 15, kShaded + 7};
  frame.at(2, 4) = {U' ', 14, 9};
  EXPECT_EQ(HalfBlockBytes(runs, frame, DirectColour::k8), "\x1b[2;3H\x1b[37;47m\u2584\x1b[44m \x1b[0m");
  frame.cursorVisible = false;
  EXPECT_EQ(CursorBytes(frame), "\x1b[?25l");
  frame.cursorVisible = true;
  frame.cursorRow = 5;
  frame.cursorColumn = 7;
  EXPECT_EQ(CursorBytes(frame), "\x1b[5;7H\x1b[?25h");
}

// What is drawn again besides the changed cells: the cells beside a cross
// glyph that went (it may have drawn a pixel into them), and a half block
// whose edge now meets another colour below and turns.
TEST(HalfBlockOutput, RedrawsTheNeighboursThatAChangeTouches) {
  Frame last;
  last.graphics = true;
  last.cursorVisible = false;
  Frame next = last;
  last.at(5, 10) = {U'\u253C', 15, 2};
  next.at(5, 10) = {U' ', 2, 2};
  EXPECT_EQ(HalfBlockRuns(last, next), (std::vector<CellRun>{{5, 9, 3}}));

  last = next = Frame{};
  last.graphics = next.graphics = true;
  last.at(4, 10) = next.at(4, 10) = {U'\u2580', 2, 4};  // green over red, black below
  next.at(5, 10) = {U' ', 4, 4};                        // red below now
  EXPECT_NE(TurnedDown(last, 4, 10), TurnedDown(next, 4, 10));
  EXPECT_EQ(HalfBlockRuns(last, next), (std::vector<CellRun>{{4, 10, 1}, {5, 10, 1}}));
  // The text screen has no half blocks: only what changed.
  last.graphics = next.graphics = false;
  EXPECT_EQ(HalfBlockRuns(last, next), (std::vector<CellRun>{{5, 10, 1}}));
}

}  // namespace
}  // namespace tputil
