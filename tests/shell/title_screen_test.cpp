/*
 * Runs the start-up title screen on a scripted console and checks the rows drawn, the settings
 * taken from tp.ini and the length of the pause. Each run gets a new console and ProgramState, and
 * tp.ini is written before the call that reads it. The expected positions follow one rule: a line
 * starts at column 40 minus half its length, halves going to the even number.
 */
#include <gtest/gtest.h>

#include "shell/program_state.h"
#include "shell/startup.h"
#include "support/scripted_console.h"
#include "support/temp_dir.h"

namespace tputil {
namespace {

using testing::ScriptedConsole;
using testing::TempDir;

TEST(TitleScreen, CentresItsLinesAndPausesWithoutConfiguration) {
  TempDir dir;
  ScriptedConsole run;
  ProgramState state;
  ShowTitleAndReadConfiguration(run.console, state);
  // Thirteen characters give 40 - 6.5 = 33.5, so column 34 after 33 blanks; the 27 of the next
  // line give 26.5, so column 26.
  EXPECT_EQ(run.Row(12), std::string(33, ' ') + "TALLYPAD 1.30");
  EXPECT_EQ(run.Row(14), std::string(25, ' ') + "TPUTIL - Tallypad Utilities");
  EXPECT_EQ(run.Row(20), "");
  EXPECT_EQ(run.console.screen().at(12, 34).foreground, 15);
  EXPECT_EQ(state.settings.defaultPath, "");
  EXPECT_EQ(state.settings.graphicsMode, 1);
  EXPECT_EQ(run.clock.slept().count(), 2250);
  EXPECT_EQ(run.console.screen().colours(), kNormal);
}

TEST(TitleScreen, ReadsTheConfigurationFile) {
  struct Case {
    const char* contents;
    const char* path;
    int mode;
    int column;  // of the path line; 0 when it is not shown
  } cases[] = {
      {"ABCDEFGH\r\n3\r\n", "ABCDEFGH", 3, 25},
      {"ABCDEFGHI\r\n2\r\n", "ABCDEFGHI", 2, 24},  // 24.5 goes to the even 24
      {"DATA\\\n  \n 4,9\n", "DATA\\", 4, 26},     // LF line ends, blanks and line ends before the number
      {"ABCDEFGH\r\n", "ABCDEFGH", 1, 0},          // no number: the path is kept, the line not shown
      {"", "", 1, 0},                               // no first line
      {"X\r\n0\r\n", "X", 1, 28},                   // mode 0 becomes 1
      {"X\r\n-3\r\n", "X", 1, 28},
      {"X\r\n2.5\r\n", "X", 2, 28},
      {"X\r\n99999\r\n", "X", 1, 0},                // too large for an integer
      {"X\r\n3\x1a" "5\r\n", "X", 3, 28},           // Ctrl+Z ends the file
      {"P:\\\x1a\r\n3\r\n", "P:\\", 1, 0},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.Write("tp.ini", c.contents);
    ScriptedConsole run;
    ProgramState state;
    ShowTitleAndReadConfiguration(run.console, state);
    SCOPED_TRACE(c.contents);
    EXPECT_EQ(state.settings.defaultPath, c.path);
    EXPECT_EQ(state.settings.graphicsMode, c.mode);
    if (c.column == 0) {
      EXPECT_EQ(run.Row(20), "");
    } else {
      // Columns count from 1, so a line at column 25 has 24 blanks before it.
      EXPECT_EQ(run.Row(20), std::string(c.column - 1, ' ') + "Default file path is :" + c.path);
      EXPECT_EQ(run.console.screen().at(20, c.column).background, 0);
      // The label takes 22 cells, so this is the first cell of the path: column 47 for a line that
      // starts at 25.
      EXPECT_EQ(run.console.screen().at(20, c.column + 22).background, 7);
    }
    EXPECT_EQ(run.clock.slept().count(), 2250);
  }
}

TEST(TitleScreen, LeavesOutThePathLineOfAPathLongerThan56) {
  TempDir dir;
  const std::string path56(56, 'p');
  // With the label this makes 78 characters, which start at column 1, the leftmost there is.
  dir.Write("tp.ini", path56 + "\r\n1\r\n");
  {
    ScriptedConsole run;
    ProgramState state;
    ShowTitleAndReadConfiguration(run.console, state);
    EXPECT_EQ(run.Row(20).substr(0, 22), "Default file path is :");
  }
  // With 79 characters the start is 0.5, which goes to 0 and is no column; the setting still keeps
  // the whole path.
  dir.Write("tp.ini", path56 + "q\r\n1\r\n");
  ScriptedConsole run;
  ProgramState state;
  ShowTitleAndReadConfiguration(run.console, state);
  EXPECT_EQ(run.Row(20), "");
  EXPECT_EQ(state.settings.defaultPath, path56 + "q");
}

}  // namespace
}  // namespace tputil
