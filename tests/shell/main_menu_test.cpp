#include <gtest/gtest.h>

#include "support/program_run.h"
#include "support/temp_dir.h"

namespace tputil {
namespace {

using testing::RunScript;
using testing::TempDir;

// Start-up with no database: the empty answer and C reach the main menu.
constexpr const char* kToMenu = "\nc\n";
constexpr int kPromptRow = 22;

TEST(MainMenu, ShowsItsLinesBelowTheMainScreen) {
  TempDir dir;
  auto run = RunScript(std::string(kToMenu) + "99\n");
  ASSERT_EQ(run.screens.size(), 3u);
  EXPECT_EQ(run.RowOf(2, 1), "NO DATABASE IN USE");
  EXPECT_EQ(run.RowOf(2, 12), "TPUTIL:Tallypad Utilities" + std::string(41, ' ') + "TALLYPAD 1.30");
  EXPECT_EQ(run.RowOf(2, 13), "1) Choose another database             90) HELP MENU");
  EXPECT_EQ(run.RowOf(2, 18), std::string(39, ' ') + "96) VIMO:Survial Analysis");
  EXPECT_EQ(run.RowOf(2, 20), std::string(39, ' ') + "99) Return to DOS");
  EXPECT_EQ(run.RowOf(2, 21), "");
  EXPECT_EQ(run.RowOf(2, kPromptRow), "Enter choice :");
  EXPECT_EQ(run.outcome.status, 0);
}

TEST(MainMenu, RefusesChoicesOnTheSameRowWithABeep) {
  // Each refused answer is erased and asked for again on its own row, so the
  // screen before the next answer shows the bare prompt there.
  const char* refused[] = {"", "abc", "0", "-1", "6", "89", "95", "97", "100", "40000", "2", "3", "4", "2.5", "4.4"};
  for (const char* answer : refused) {
    TempDir dir;
    auto run = RunScript(std::string(kToMenu) + answer + "\n99\n");
    SCOPED_TRACE(answer);
    ASSERT_EQ(run.screens.size(), 4u);
    EXPECT_EQ(run.RowOf(3, kPromptRow), "Enter choice :");
    EXPECT_EQ(run.RowOf(3, kPromptRow + 1), "");
    EXPECT_EQ(run.bells, 1);
    EXPECT_EQ(run.outcome.status, 0);
  }
}

TEST(MainMenu, ErasesEveryRowOfALongRefusedAnswer) {
  TempDir dir;
  // 300 digits: the line takes 255 of them and beeps at each one past that;
  // prompt and answer fill four rows, and the line end scrolls the screen once.
  const std::string answer(300, '9');
  auto run = RunScript(std::string(kToMenu) + answer + "\n" + answer + "\n99\n");
  ASSERT_EQ(run.screens.size(), 5u);
  EXPECT_EQ(run.bells, 2 * (45 + 1));
  for (std::size_t after : {3u, 4u}) {
    SCOPED_TRACE(after);
    EXPECT_EQ(run.screens[after].find("999"), std::string::npos);
    EXPECT_EQ(run.RowOf(after, 11), "TPUTIL:Tallypad Utilities" + std::string(41, ' ') + "TALLYPAD 1.30");
    EXPECT_EQ(run.RowOf(after, 19), std::string(39, ' ') + "99) Return to DOS");
    EXPECT_EQ(run.RowOf(after, kPromptRow - 1), "Enter choice :");
    for (int row = kPromptRow; row <= 25; ++row) EXPECT_EQ(run.RowOf(after, row), "") << row;
  }
}

TEST(MainMenu, AcceptsChoicesThatNeedNoDatabase) {
  TempDir dir;
  // Choice 1 runs the selection dialogue again; 5 (the image maker, ended at
  // once) and 90 come back to a main screen drawn afresh, its prompt bare; 90
  // after the message that no help file is there.
  auto run = RunScript(std::string(kToMenu) + "1\n\nc\n 5\nE\n90\n\n99\n");
  ASSERT_EQ(run.screens.size(), 10u);
  EXPECT_EQ(run.RowOf(3, 1), "REPORT:Print, Examine database" + std::string(36, ' ') + "TALLYPAD 1.2a");
  EXPECT_EQ(run.screens[6].substr(0, 13), "=== graphics\n");
  EXPECT_EQ(run.RowOf(8, 10), "Help file named tallypad.hlp is missing from disk");
  for (std::size_t after : {5u, 7u, 9u}) {
    SCOPED_TRACE(after);
    EXPECT_EQ(run.RowOf(after, 1), "NO DATABASE IN USE");
    EXPECT_EQ(run.RowOf(after, 12), "TPUTIL:Tallypad Utilities" + std::string(41, ' ') + "TALLYPAD 1.30");
    EXPECT_EQ(run.RowOf(after, kPromptRow), "Enter choice :");
    EXPECT_EQ(run.RowOf(after, kPromptRow + 1), "");
  }
  EXPECT_EQ(run.bells, 1);
  EXPECT_EQ(run.outcome.status, 0);
}

TEST(MainMenu, ChoiceNinetyNineLeavesAClearedScreen) {
  TempDir dir;
  testing::ScriptedConsole scripted;
  scripted.backend.Type(std::string(kToMenu) + "99.4\n");
  EXPECT_EQ(RunProgram(scripted.console).status, 0);
  EXPECT_EQ(scripted.Screen(), std::string(25, '\n'));
}

TEST(MainMenu, EndsWhenTheScriptEnds) {
  TempDir dir;
  auto run = RunScript(kToMenu);
  EXPECT_EQ(run.outcome.status, 3);
  EXPECT_EQ(run.outcome.report, "input ended");
}

}  // namespace
}  // namespace tputil
