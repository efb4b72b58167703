/*
 * Checks the help viewer with help files written as text in the tests: an index at the top, then
 * sections that start with a ## marker. Browse puts such a file in a folder of its own, queues the
 * keys, runs ShowHelp and returns the screen at each wait for input, along with the bells, the
 * recovery point and whether the file was left open. The tests compare these screens row by row,
 * so their number also shows how often the viewer waited. The last test checks how the installed
 * help file is found from the program's path.
 */
#include "help/help_viewer.h"

#include "help/help_file_location.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "support/program_run.h"
#include "support/scripted_console.h"
#include "support/temp_dir.h"
#include "support/text.h"

namespace tputil {
namespace {

using testing::Row;
using testing::TempDir;

const std::string kMissing = "Help file named tallypad.hlp is missing from disk";
const std::string kPagePrompt = "Enter=Continue M=Menu or Esc=end";
const std::string kIndexPrompt = "Enter SCREEN NUMBER or Enter to cancel:";

// Each line ends in carriage return and line feed, the last one included.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

struct HelpRun {
  // The screen at every wait for a key or a line.
  std::vector<std::string> screens;
  int bells = 0;
  // Starting from kNone lets the tests see that the viewer, or its setup, left the general
  // recovery point in force.
  RecoveryPoint after = RecoveryPoint::kNone;
  bool fileOpen = false;
};

// The viewer on help file `file` (none when empty), in a folder of its own.
HelpRun Browse(const std::string& file, const std::string& keys) {
  TempDir dir;
  // An empty text means that no help file exists, so a test for an empty file has to pass some
  // content.
  if (!file.empty()) dir.Write("tallypad.hlp", file);
  ConsoleOptions options;
  options.screenLogPath = dir / "screens";
  HelpRun run;
  {
    // The console lives only in this block, so it is gone before the screen log is read. What must
    // be known about its state is copied out first.
    testing::ScriptedConsole scripted(options);
    scripted.backend.Type(keys);
    ShowHelp(scripted.console, scripted.recovery);
    run.bells = scripted.backend.bells();
    run.after = scripted.recovery.current();
    run.fileOpen = scripted.console.files().IsOpen(Channel::kHelp);
  }
  run.screens = testing::ParseScreenLog(dir.Read("screens"));
  return run;
}

// Sections numbered 1, 2, 4 and 5, each saying which it is.
const std::string kFourSections = Lines({"Four sections", " 1,One", " 4,Four", "##1", "Section 1", "##2",
                                         "Section 2", "##4 (the fourth)", "Section 4", "##5", "Section 5"});

TEST(HelpViewer, CentresTheTitleAndDotsTheIndexToColumnSeventy) {
  struct Case {
    std::size_t titleLength;
    int column;
  };
  // The column is half of 80 minus the length, with halves rounded to the even number: length 11
  // gives 34.5 and length 13 gives 33.5, and both start in column 34. A title of 78 is the longest
  // accepted and starts in column 1.
  for (const Case c : {Case{10, 35}, Case{11, 34}, Case{13, 34}, Case{78, 1}}) {
    SCOPED_TRACE(c.titleLength);
    const std::string title(c.titleLength, 'T');
    const std::string long_entry(70, 'L');
    // The first character of an index line is ignored, and the text up to the comma is read as a
    // number: x12 is 12, ?-7 is -7, and Z alone is 0.
    auto run = Browse(Lines({title, " 3,Menu items", "x12,Entry", "?-7," + long_entry, "Z,Comma second", "##1", "a"}),
                      "\n");
    ASSERT_EQ(run.screens.size(), 1u);
    const std::string& index = run.screens[0];
    EXPECT_EQ(Row(index, 1), "");
    EXPECT_EQ(Row(index, 2), std::string(c.column - 1, ' ') + title);
    EXPECT_EQ(Row(index, 3), "");
    // The digits of the screen number start in column 72.
    EXPECT_EQ(Row(index, 4), "Menu items" + std::string(60, '.') + " 3");
    EXPECT_EQ(Row(index, 5), "Entry" + std::string(65, '.') + " 12");
    EXPECT_EQ(Row(index, 6), long_entry + "-7");
    EXPECT_EQ(Row(index, 7), "Comma second" + std::string(58, '.') + " 0");
    EXPECT_EQ(Row(index, 22), kIndexPrompt);
    EXPECT_EQ(run.bells, 0);
    EXPECT_EQ(run.after, RecoveryPoint::kGeneral);
    EXPECT_FALSE(run.fileOpen);
  }
}

TEST(HelpViewer, ShowsTheFirstSectionNumberedAtLeastTheOneAsked) {
  struct Case {
    const char* answer;
    const char* shown;  // empty: straight back to the menu
  };
  // Section 1 is reached only by asking for 1. For other numbers the search starts at the second
  // marker, so 0, -5 and text that is no number all give Section 2. There is no section 3, so 3
  // goes on to 4; nothing reaches 6, and the viewer ends.
  const Case cases[] = {{"1", "Section 1"}, {"3", "Section 4"}, {" 4.4", "Section 4"}, {"2", "Section 2"},
                        {"0", "Section 2"}, {"-5", "Section 2"}, {"what", "Section 2"}, {"6", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // The Esc leaves the section shown. With answer 6 it is never read.
    auto run = Browse(kFourSections, std::string(c.answer) + "\n\x1b");
    if (*c.shown == '\0') {
      EXPECT_EQ(run.screens.size(), 1u);
    } else {
      ASSERT_EQ(run.screens.size(), 2u);
      EXPECT_EQ(Row(run.screens[1], 1), c.shown);
      EXPECT_EQ(Row(run.screens[1], 24), kPagePrompt);
    }
    EXPECT_EQ(run.bells, 0);
    EXPECT_EQ(run.after, RecoveryPoint::kGeneral);
  }
  // Screen 1 is the first section, whatever number its marker carries.
  auto run = Browse(Lines({"T", " 1,Entry", "##7", "First", "##1", "Second"}), "1\n\x1b");
  ASSERT_EQ(run.screens.size(), 2u);
  EXPECT_EQ(Row(run.screens[1], 1), "First");
}

TEST(HelpViewer, PagesWithEnterBackToTheIndexWithMAndOutWithEsc) {
  // Other keys are ignored at the prompt, which is not printed again.
  auto run = Browse(kFourSections, "3\nx\x7fM1\n\n\n\nend\n");
  ASSERT_EQ(run.screens.size(), 9u);
  EXPECT_EQ(Row(run.screens[1], 1), "Section 4");
  EXPECT_EQ(Row(run.screens[1], 2), "");
  EXPECT_EQ(Row(run.screens[1], 24), kPagePrompt);
  EXPECT_EQ(run.screens[2], run.screens[1]);
  EXPECT_EQ(run.screens[3], run.screens[1]);
  EXPECT_EQ(run.screens[4], run.screens[0]);  // M: the index again
  EXPECT_EQ(Row(run.screens[5], 1), "Section 1");
  EXPECT_EQ(Row(run.screens[6], 1), "Section 2");
  EXPECT_EQ(Row(run.screens[7], 1), "Section 4");
  // After the last section: Press Enter, which reads a whole line.
  EXPECT_EQ(Row(run.screens[8], 1), "Section 5");
  EXPECT_EQ(Row(run.screens[8], 24), "Press Enter");
  EXPECT_EQ(run.after, RecoveryPoint::kGeneral);
  EXPECT_FALSE(run.fileOpen);
  // Esc leaves from any section at once.
  EXPECT_EQ(Browse(kFourSections, "1\n\x1b").screens.size(), 2u);
}

TEST(HelpViewer, ShowsALongSectionWithTheScreensScrolling) {
  std::vector<std::string> lines = {"T", " 1,Entry", "##1"};
  for (int i = 1; i <= 30; ++i) lines.push_back("line " + std::to_string(i));
  auto run = Browse(Lines(lines), "1\n\n");
  ASSERT_EQ(run.screens.size(), 2u);
  EXPECT_EQ(Row(run.screens[1], 1), "line 7");
  EXPECT_EQ(Row(run.screens[1], 23), "line 29");
  EXPECT_EQ(Row(run.screens[1], 24), "Press Enter");
}

TEST(HelpViewer, EveryFaultOfTheFileShowsOneMessage) {
  struct Case {
    const char* what;
    std::string file;  // empty: no help file
    const char* keys;
  };
  // Several cases lie one step past a limit: a title of 79 where 78 is accepted, an entry of 71
  // where 70 is, and the numbers 32768 and -32769, just outside a signed 16-bit integer. A lone
  // Ctrl-Z, the end mark of DOS text files, counts as an empty file. The last two faults appear
  // only after the index was answered, so their keys hold a number before the final Enter.
  const Case cases[] = {
      {"missing file", "", "\n"},
      {"empty file", "\x1a", "\n"},
      {"title of 79", Lines({std::string(79, 'T'), " 1,Entry", "##1", "a"}), "\n"},
      {"no comma", Lines({"T", " 1 Entry", "##1", "a"}), "\n"},
      {"comma first", Lines({"T", ",1 Entry", "##1", "a"}), "\n"},
      {"empty index line", Lines({"T", "", "##1", "a"}), "\n"},
      {"entry title of 71", Lines({"T", " 1," + std::string(71, 'E'), "##1", "a"}), "\n"},
      {"screen number too large", Lines({"T", " 32768,Entry", "##1", "a"}), "\n"},
      {"no marker", Lines({"T", " 1,Entry", " 2,Other"}), "\n"},
      {"requested number too large", kFourSections, "40000\n\n"},
      {"marker number too small", Lines({"T", " 1,Entry", "##1", "a", "##-32769", "b"}), "2\n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto run = Browse(c.file, c.keys);
    ASSERT_FALSE(run.screens.empty());
    const std::string& last = run.screens.back();
    EXPECT_EQ(Row(last, 10), kMissing);
    EXPECT_EQ(Row(last, 24), "Press Enter");
    // However far the viewer got, the fault ends it the same way: one bell, the message on row 10,
    // the file closed.
    EXPECT_EQ(run.bells, 1);
    EXPECT_EQ(run.after, RecoveryPoint::kGeneral);
    EXPECT_FALSE(run.fileOpen);
  }
  // The index shown before the file turned out to have no marker stays
  // until the message clears it.
  auto run = Browse(Lines({"T", " 1,Entry", " 2,Other"}), "\n");
  // The single wait is the one at the message, so the index did not ask for a number. Row 4, where
  // its first entry stood, is blank again.
  ASSERT_EQ(run.screens.size(), 1u);
  EXPECT_EQ(Row(run.screens[0], 4), "");
}

TEST(HelpViewer, FindsTheInstalledFileBesideTheProgramsBinFolder) {
  // The folder bin is swapped for share/tputil beside it. A program in a folder of another name,
  // such as build, gets an empty path, meaning no installed help file.
  EXPECT_EQ(InstalledHelpFile("/usr/local/bin/tputil"), "/usr/local/share/tputil/tallypad.hlp");
  EXPECT_EQ(InstalledHelpFile("/opt/tp/bin/tputil"), "/opt/tp/share/tputil/tallypad.hlp");
  EXPECT_EQ(InstalledHelpFile("/home/me/build/tputil"), "");
}

}  // namespace
}  // namespace tputil
