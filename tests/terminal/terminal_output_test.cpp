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
  // A blank in the colour of the half block's upper half before it goes
  // out on that background, not as a full block in the foreground: a
  // font's block may leave a hairline of the background showing.
  {
    Frame seams = frame;
    seams.at(2, 4) = {U' ', 2, 2};
    EXPECT_EQ(HalfBlockBytes(runs, seams, DirectColour::k16), "\x1b[2;3H\x1b[32;43m\u2580\x1b[42m \x1b[0m");
  }
  EXPECT_EQ(HalfBlockBytes(runs, frame, DirectColour::kTrueColour),
            "\x1b[2;3H\x1b[38;2;0;170;0;48;2;170;85;0m\u2580 \x1b[0m");
  EXPECT_EQ(HalfBlockBytes(runs, frame, DirectColour::k256), "\x1b[2;3H\x1b[38;5;34;48;5;130m\u2580 \x1b[0m");
  // Sixteen colours: brown is the terminal's yellow.
  EXPECT_EQ(HalfBlockBytes(runs, frame, DirectColour::k16), "\x1b[2;3H\x1b[32;43m\u2580 \x1b[0m");
  // Eight colours: no bright codes, and bright white shows as light grey
  // over a shade of light grey.
  frame.at(2, 3) = {U'\u2580', 15, kShaded + 7};
  frame.at(2, 4) = {U' ', 14, 9};
  EXPECT_EQ(HalfBlockBytes(runs, frame, DirectColour::k8), "\x1b[2;3H\x1b[37;47m\u2580\x1b[44m \x1b[0m");
  frame.cursorVisible = false;
  EXPECT_EQ(CursorBytes(frame), "\x1b[?25l");
  frame.cursorVisible = true;
  frame.cursorRow = 5;
  frame.cursorColumn = 7;
  EXPECT_EQ(CursorBytes(frame), "\x1b[5;7H\x1b[?25h");
}

}  // namespace
}  // namespace tputil
