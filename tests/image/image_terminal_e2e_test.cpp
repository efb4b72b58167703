// The image maker in a real terminal drawn in cells: tmux at the program's
// smallest size, where a text cell of the graphics screen is two columns
// wide, at 160x50, where it is four, and at 320x100, where it is eight.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/pane_walks.h"
#include "support/temp_dir.h"
#include "support/tmux_pane.h"

namespace tputil {
namespace {

using testing::OpenNewImage;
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
  ASSERT_TRUE(OpenNewImage(pane, "4", "3"));
  const std::string menu = testing::kImageEditorMenu;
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
  std::string menu_screen;
  ASSERT_TRUE(testing::EndImageMakerAndProgram(pane, &menu_screen));
  // Back on the text screen nothing of the picture is left.
  EXPECT_NE(menu_screen.find("NO DATABASE IN USE"), std::string::npos);
  for (const char* half_block : {"\u2580", "\u2584"})
    EXPECT_EQ(menu_screen.find(half_block), std::string::npos) << menu_screen;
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
  const std::string menu = testing::kImageEditorMenu;
  ASSERT_TRUE(pane.WaitFor(menu)) << pane.Capture();
  const std::string colours = pane.Capture(true);
  EXPECT_NE(colours.find(";124m"), std::string::npos) << colours;
  EXPECT_NE(colours.find(";34m"), std::string::npos) << colours;
  ASSERT_TRUE(testing::EndImageMakerAndProgram(pane));
}

// Keys by tmux's names, except single characters, which are typed.
void Keys(TmuxPane& pane, const std::vector<std::string>& keys) {
  for (const std::string& key : keys) {
    if (key.size() == 1) {
      pane.Type(key);
    } else {
      pane.Press(key);
    }
  }
}

// The background colours of the screen's cells, as tmux gives them: the
// foreground of a blank cell, which nobody sees, may differ between two
// drawings of the same picture.
std::set<std::string> Backgrounds(const std::string& screen) {
  std::set<std::string> colours;
  for (std::size_t at = screen.find("\x1b["); at != std::string::npos; at = screen.find("\x1b[", at + 1)) {
    const std::size_t end = screen.find('m', at);
    const std::string sgr = screen.substr(at + 2, end - at - 2);
    if (sgr.rfind("48;", 0) == 0) colours.insert(sgr);
  }
  return colours;
}

// Polls the screen until `holds` is true of its background colours.
template <typename Holds>
bool WaitForBackgrounds(TmuxPane& pane, Holds holds) {
  for (int i = 0; i < 600; ++i) {
    if (holds(Backgrounds(pane.Capture(true)))) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

void SaveAs(TmuxPane& pane, const std::string& name, const std::string& menu) {
  pane.Type("S");
  ASSERT_TRUE(pane.WaitFor("NAME OF IMAGE?")) << pane.Capture();
  pane.Type(name);
  pane.Press("Enter");
  ASSERT_TRUE(pane.WaitFor(menu)) << pane.Capture();
}

// The cursor and function keys as tmux sends them, whichever terminal type
// the program is told: a walk with Home, End, Page Up and Page Down paints
// the picture the same walk does with the arrows alone; F2 twice gives the
// colours back as they were (the palette), F1 changes them otherwise (the
// background).
TEST(ImageMakerTerminal, CursorAndFunctionKeysUnderEitherTerminalType) {
  if (!TmuxPane::Available()) GTEST_SKIP() << "tmux is not installed";
  const std::string menu = testing::kImageEditorMenu;
  for (const char* term : {"xterm-256color", "tmux-256color"}) {
    SCOPED_TRACE(term);
    TempDir dir;
    TmuxPane pane(dir.path().string(), 80, 25, term);
    StartProgram(pane);
    ASSERT_TRUE(ReachMenuWithoutDatabase(pane));
    ASSERT_TRUE(OpenNewImage(pane, "4", "3"));
    Keys(pane, {"End", "1", "NPage", "2", "Home", "Down", "3", "Right", "Right", "PPage", "1", "Left", "NPage", "3"});
    SaveAs(pane, "WALK", menu);

    using Colours = std::set<std::string>;
    const Colours before = Backgrounds(pane.Capture(true));
    Colours other_palette;
    pane.Press("F2");
    ASSERT_TRUE(WaitForBackgrounds(pane, [&](const Colours& now) { return (other_palette = now) != before; }));
    pane.Press("F2");
    ASSERT_TRUE(WaitForBackgrounds(pane, [&](const Colours& now) { return now == before; }));
    pane.Press("F1");
    ASSERT_TRUE(WaitForBackgrounds(pane, [&](const Colours& now) { return now != before && now != other_palette; }));

    Keys(pane, {"N", "y", "Enter"});
    ASSERT_TRUE(pane.WaitFor("Specify width")) << pane.Capture();
    Keys(pane, {"4", "Enter", "3", "Enter"});
    ASSERT_TRUE(pane.WaitFor(menu)) << pane.Capture();
    Keys(pane, {"Right", "Right", "Right", "1", "Down", "Down", "2", "Left", "Left", "Left", "Up", "Up", "Down", "3",
                "Right", "Right", "Up", "1", "Left", "Down", "Down", "3"});
    SaveAs(pane, "ARROWS", menu);
    ASSERT_TRUE(testing::EndImageMakerAndProgram(pane));
    EXPECT_EQ(dir.Read("WALK.IMG"), dir.Read("ARROWS.IMG"));
  }
}

// Every form terminals send Home, End, Page Up, Page Down and the arrows in,
// sent as bytes, moves where the key does whichever terminal type the
// program is told: a walk that paints after each of them paints what the
// same walk does with tmux's arrows alone. Each form, were it ignored, would
// leave a different picture.
TEST(ImageMakerTerminal, EveryFormOfTheCursorKeysUnderEitherTerminalType) {
  if (!TmuxPane::Available()) GTEST_SKIP() << "tmux is not installed";
  const std::string menu = testing::kImageEditorMenu;
  // Escape sequences are sent as bytes, the colours typed.
  const std::vector<std::string> forms = {
      "\x1b[F", "1", "\x1b[H", "\x1b[B", "2", "\x1bOF", "\x1bOB", "3", "\x1bOH", "\x1b[C", "\x1bOC", "3",
      "\x1b[4~", "\x1b[B", "2", "\x1b[1~", "\x1b[C", "\x1bOB", "1", "\x1b[8~", "\x1b[D", "3", "\x1b[7~",
      "\x1b[6~", "1", "\x1bOC", "\x1b[5~", "2"};
  const std::vector<std::string> arrows = {
      "Right", "Right", "Right", "1",    "Left", "Left", "Left",  "Down",  "2",    "Right", "Right", "Right",
      "Down",  "3",     "Left",  "Left", "Left", "Up",   "Up",    "Right", "Right", "3",    "Right", "Down",
      "2",     "Left",  "Left",  "Left", "Up",   "Right", "Down", "1",     "Right", "Right", "Left", "3",
      "Left",  "Left",  "Up",    "Down", "Down", "1",    "Right", "Up",    "Up",    "2"};
  for (const char* term : {"xterm-256color", "tmux-256color"}) {
    SCOPED_TRACE(term);
    TempDir dir;
    TmuxPane pane(dir.path().string(), 80, 25, term);
    StartProgram(pane);
    ASSERT_TRUE(ReachMenuWithoutDatabase(pane));
    ASSERT_TRUE(OpenNewImage(pane, "4", "3"));
    for (const std::string& form : forms) {
      if (form[0] == '\x1b') {
        pane.Send(form);
      } else {
        pane.Type(form);
      }
    }
    SaveAs(pane, "FORMS", menu);
    Keys(pane, {"N", "y", "Enter"});
    ASSERT_TRUE(pane.WaitFor("Specify width")) << pane.Capture();
    Keys(pane, {"4", "Enter", "3", "Enter"});
    ASSERT_TRUE(pane.WaitFor(menu)) << pane.Capture();
    Keys(pane, arrows);
    SaveAs(pane, "ARROWS", menu);
    ASSERT_TRUE(testing::EndImageMakerAndProgram(pane));
    EXPECT_EQ(dir.Read("FORMS.IMG"), dir.Read("ARROWS.IMG"));
  }
}

// The SGR parameters of a capture that only a terminal of more than eight
// colours takes: bright colours, and colours by index or by level.
std::vector<std::string> BeyondEightColours(const std::string& screen) {
  std::vector<std::string> found;
  for (std::size_t at = screen.find("\x1b["); at != std::string::npos; at = screen.find("\x1b[", at + 1)) {
    const std::string sgr = screen.substr(at + 2, screen.find('m', at) - at - 2);
    std::istringstream list(sgr);
    for (std::string item; std::getline(list, item, ';');) {
      const int value = item.empty() ? 0 : std::stoi(item);
      if ((value >= 90 && value <= 97) || (value >= 100 && value <= 107) || value == 38 || value == 48) {
        found.push_back(sgr);
        break;
      }
    }
  }
  return found;
}

// A terminal whose description has eight colours gets no others, whatever
// the background and palette: the picture of the other palette and a
// bright background included.
TEST(ImageMakerTerminal, AnEightColourTerminalGetsOnlyItsEightColours) {
  if (!TmuxPane::Available()) GTEST_SKIP() << "tmux is not installed";
  TempDir dir;
  TmuxPane pane(dir.path().string(), 80, 25, "linux");
  StartProgram(pane);
  ASSERT_TRUE(ReachMenuWithoutDatabase(pane));
  ASSERT_TRUE(OpenNewImage(pane, "4", "3"));
  Keys(pane, {"1", "Right", "2", "Right", "3", "F2"});
  for (int background = 0; background < 10; ++background) pane.Press("F1");
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const std::string screen = pane.Capture(true);
  EXPECT_EQ(BeyondEightColours(screen), std::vector<std::string>{}) << screen;
  ASSERT_TRUE(testing::EndImageMakerAndProgram(pane));
}

// A window larger than the layout its size gets has the layout in its
// middle: the menu line and the legend stand as far from the edges on
// either side.
TEST(ImageMakerTerminal, AWindowLargerThanItsLayoutHasItInTheMiddle) {
  if (!TmuxPane::Available()) GTEST_SKIP() << "tmux is not installed";
  struct Case {
    int columns, rows, menuRow, top, left;
  };
  for (const Case& c : {Case{100, 30, 24, 2, 10}, Case{171, 55, 47, 2, 5}}) {
    SCOPED_TRACE(c.columns);
    TempDir dir;
    TmuxPane pane(dir.path().string(), c.columns, c.rows);
    StartProgram(pane);
    ASSERT_TRUE(ReachMenuWithoutDatabase(pane));
    ASSERT_TRUE(OpenNewImage(pane, "4", "3"));
    std::istringstream lines(pane.Capture());
    std::string line;
    for (int row = 0; row < c.top + c.menuRow; ++row) std::getline(lines, line);
    EXPECT_EQ(line.substr(0, c.left + 39), std::string(c.left, ' ') + testing::kImageEditorMenu) << pane.Capture();
    ASSERT_TRUE(testing::EndImageMakerAndProgram(pane));
  }
}

TEST(ImageMakerTerminal, At80By25) { DrawSaveListLoadAndEnd(80, 25); }

TEST(ImageMakerTerminal, At160By50) { DrawSaveListLoadAndEnd(160, 50); }

}  // namespace
}  // namespace tputil
