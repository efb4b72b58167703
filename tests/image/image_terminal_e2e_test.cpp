// The image maker in a real terminal drawn in cells: tmux at the program's
// smallest size, where a text cell of the graphics screen is two columns
// wide, at 160x50, where it is four, and at 320x100, where it is eight.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/pane_walks.h"
#include "support/temp_dir.h"
#include "support/tmux_pane.h"

namespace tputil {
namespace {

using testing::ReachMenuWithoutDatabase;
using testing::StartProgram;
using testing::TempDir;
using testing::TmuxPane;

void DrawSaveListLoadAndEnd(int columns, int rows) {
  if (!TmuxPane::Available()) GTEST_SKIP() << "tmux is not installed";
  TempDir dir;
  TmuxPane pane(dir.path().string(), columns, rows);
  StartProgram(pane);
  ASSERT_TRUE(ReachMenuWithoutDatabase(pane));
  pane.Type("5");
  pane.Press("Enter");
  ASSERT_TRUE(pane.WaitFor("(O)ld or (E)nd:")) << pane.Capture();
  for (const char* answer : {"N", "4", "3"}) {
    pane.Type(answer);
    pane.Press("Enter");
  }
  const std::string menu = "F1/2-Col (D)ir (G)et (S)ave (N)ew (E)nd";
  ASSERT_TRUE(pane.WaitFor(menu)) << pane.Capture();
  pane.Type("2");
  pane.Press("Right");
  pane.Type("1");
  pane.Type("S");
  ASSERT_TRUE(pane.WaitFor("NAME OF IMAGE?")) << pane.Capture();
  pane.Type("PIC");
  pane.Press("Enter");
  ASSERT_TRUE(pane.WaitFor(menu)) << pane.Capture();
  pane.Type("D");
  ASSERT_TRUE(pane.WaitFor("PRESS ENTER")) << pane.Capture();
  EXPECT_NE(pane.Capture().find("PIC.IMG"), std::string::npos) << pane.Capture();
  pane.Press("Enter");
  ASSERT_TRUE(pane.WaitFor(menu)) << pane.Capture();
  pane.Type("G");
  ASSERT_TRUE(pane.WaitFor("NAME OF IMAGE?")) << pane.Capture();
  pane.Type("pic");
  pane.Press("Enter");
  ASSERT_TRUE(pane.WaitFor(menu)) << pane.Capture();
  // The loaded picture: colour 2 (red) and colour 1 (green) are on the screen.
  const std::string colours = pane.Capture(true);
  EXPECT_NE(colours.find(";124m"), std::string::npos) << colours;
  EXPECT_NE(colours.find(";34m"), std::string::npos) << colours;
  pane.Type("E");
  ASSERT_TRUE(pane.WaitFor("End Image (y/N)")) << pane.Capture();
  pane.Type("y");
  pane.Press("Enter");
  ASSERT_TRUE(pane.WaitFor("Enter choice :")) << pane.Capture();
  // Back on the text screen nothing of the picture is left.
  EXPECT_NE(pane.Capture().find("NO DATABASE IN USE"), std::string::npos);
  EXPECT_EQ(pane.Capture().find("\u2580"), std::string::npos) << pane.Capture();
  pane.Type("99");
  pane.Press("Enter");
  ASSERT_TRUE(pane.WaitFor("exit=0")) << pane.Capture();
  const std::string file = dir.Read("PIC.IMG");
  EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 155);
  EXPECT_EQ(file.substr(0, 25), "152\r\n4\r\n3\r\n8\r\n3\r\n144\r\n0\r\n");
}

// Keys still work in the image maker while the terminal is too small to
// show it: what they drew is there when it has grown.
TEST(ImageMakerTerminal, KeysWorkWhileTheTerminalIsTooSmall) {
  if (!TmuxPane::Available()) GTEST_SKIP() << "tmux is not installed";
  TempDir dir;
  TmuxPane pane(dir.path().string(), 80, 25);
  StartProgram(pane);
  ASSERT_TRUE(ReachMenuWithoutDatabase(pane));
  pane.Type("5");
  pane.Press("Enter");
  ASSERT_TRUE(pane.WaitFor("(O)ld or (E)nd:")) << pane.Capture();
  pane.Type("N");
  pane.Press("Enter");
  pane.Resize(60, 20);
  ASSERT_TRUE(pane.WaitFor("Please make the terminal at least 80 columns by 25 rows")) << pane.Capture();
  for (const char* answer : {"4", "3"}) {
    pane.Type(answer);
    pane.Press("Enter");
  }
  pane.Type("2");
  pane.Press("Right");
  pane.Type("1");
  pane.Resize(80, 25);
  const std::string menu = "F1/2-Col (D)ir (G)et (S)ave (N)ew (E)nd";
  ASSERT_TRUE(pane.WaitFor(menu)) << pane.Capture();
  const std::string colours = pane.Capture(true);
  EXPECT_NE(colours.find(";124m"), std::string::npos) << colours;
  EXPECT_NE(colours.find(";34m"), std::string::npos) << colours;
  pane.Type("E");
  ASSERT_TRUE(pane.WaitFor("End Image (y/N)")) << pane.Capture();
  pane.Type("y");
  pane.Press("Enter");
  ASSERT_TRUE(pane.WaitFor("Enter choice :")) << pane.Capture();
  pane.Type("99");
  pane.Press("Enter");
  ASSERT_TRUE(pane.WaitFor("exit=0")) << pane.Capture();
}

TEST(ImageMakerTerminal, At80By25) { DrawSaveListLoadAndEnd(80, 25); }

TEST(ImageMakerTerminal, At160By50) { DrawSaveListLoadAndEnd(160, 50); }

}  // namespace
}  // namespace tputil
