// The help file that ships with tputil: its form, and a walk through it
// with the viewer itself.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "help/help_viewer.h"
#include "io/failure.h"
#include "support/program_run.h"
#include "support/scripted_console.h"
#include "support/temp_dir.h"
#include "support/text.h"

namespace tputil {
namespace {

using testing::Row;
using testing::TempDir;

// Binary mode keeps each CR LF as it is in the file, which Parse depends on. A file that cannot be
// opened gives an empty string, and so a HelpFile without sections.
std::string ShippedFile() {
  std::ifstream in(std::string(TPUTIL_SOURCE_DIR) + "/doc/tallypad.hlp", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One "##" line's number and the lines after it, up to the next "##" line.
struct Section {
  int number = 0;
  std::vector<std::string> lines;
};

// The first line is the title, the lines before the first "##" line are the index, and the
// sections keep the order of the file.
struct HelpFile {
  std::string title;
  std::vector<std::string> index;
  std::vector<Section> sections;
};

// Split at CR LF; every line must end so.
HelpFile Parse(const std::string& bytes) {
  HelpFile file;
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", at);
    if (end == std::string::npos) {
      ADD_FAILURE() << "a line without CR LF at the end";
      // The unended rest is dropped, but the lines already split off are still sorted into title,
      // index and sections.
      break;
    }
    lines.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  if (lines.empty()) return file;
  file.title = lines[0];
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (lines[i].starts_with("##")) {
      // stoi stops at the first character that is not a digit and throws when no number follows
      // the "##".
      file.sections.push_back({std::stoi(lines[i].substr(2)), {}});
    } else if (file.sections.empty()) {
      file.index.push_back(lines[i]);
    } else {
      file.sections.back().lines.push_back(lines[i]);
    }
  }
  return file;
}

// Runs the viewer on a copy of the shipped file with `keys` typed ahead, and returns the screens
// it logged, the index first.
std::vector<std::string> Browse(const std::string& keys) {
  TempDir dir;
  dir.Write("tallypad.hlp", ShippedFile());
  ConsoleOptions options;
  options.screenLogPath = dir / "screens";
  {
    // The inner block destroys the console before the screen log is read.
    testing::ScriptedConsole scripted(options);
    scripted.backend.Type(keys);
    ShowHelp(scripted.console, scripted.recovery);
    EXPECT_EQ(scripted.backend.bells(), 0);
  }
  return testing::ParseScreenLog(dir.Read("screens"));
}

TEST(ShippedHelp, KeepsItsSectionsWithinOneScreen) {
  const HelpFile file = Parse(ShippedFile());
  EXPECT_LE(file.title.size(), 78u);
  // The index fits between the title and the prompt on row 22.
  EXPECT_LE(file.index.size(), 18u);
  ASSERT_FALSE(file.sections.empty());
  int previous = 0;
  for (const Section& section : file.sections) {
    SCOPED_TRACE(section.number);
    // Starting from 0 and strictly rising, this refuses zero, duplicate and misplaced numbers; the
    // index test's search for a section relies on that order.
    EXPECT_GT(section.number, previous);
    previous = section.number;
    // Section lines start on row 1 and the prompt stands on row 24, which leaves 23 rows.
    EXPECT_LE(section.lines.size(), 23u);
    for (const std::string& line : section.lines) {
      EXPECT_LE(line.size(), 80u) << line;
      // With printable ASCII only, a line's size in bytes is also its width in columns; a tab
      // would fail here.
      for (char c : line) EXPECT_TRUE(c >= ' ' && c <= '~') << line;
    }
  }
}

// The error report shows only a number: the help is where it is read.
TEST(ShippedHelp, ExplainsEveryFailureCodeTheErrorReportCanShow) {
  const HelpFile file = Parse(ShippedFile());
  const Section* codes = nullptr;
  for (const Section& section : file.sections) {
    for (const std::string& line : section.lines) {
      if (line.find("ERROR DETECTED") != std::string::npos) codes = &section;
    }
  }
  ASSERT_NE(codes, nullptr);
  std::set<int> listed;
  // A code starts the line or follows at least two spaces, and a space and a small letter come
  // after it. "61 disk  62 file" gives 61 and 62, while the 12 in "page 12 of" is passed over.
  const std::regex entry(R"((^|  )\s*(\d+) [a-z])");
  for (const std::string& line : codes->lines) {
    for (std::sregex_iterator at(line.begin(), line.end(), entry), end; at != end; ++at) {
      listed.insert(std::stoi((*at)[2]));
    }
  }
  for (int code = 1; code < 100; ++code) {
    // FailureCodeName answers "failure" for a number without a name of its own, so only named
    // codes have to be listed.
    if (std::string(FailureCodeName(code)) != "failure") {
      EXPECT_TRUE(listed.contains(code)) << code;
    }
  }
}

TEST(ShippedHelp, EveryIndexEntryLeadsToItsSection) {
  const HelpFile file = Parse(ShippedFile());
  const std::vector<std::string> index = Browse("\n");
  ASSERT_EQ(index.size(), 1u);
  for (std::size_t i = 0; i < file.index.size(); ++i) {
    const std::string& entry = file.index[i];
    // The number lies between the entry's first character and the comma: "x12,Printing" gives
    // "12", and "Printing" is the text shown.
    const std::string number = entry.substr(1, entry.find(',') - 1);
    // Entries start on row 4, so the 18 allowed end on row 21.
    const std::string shown = Row(index[0], 4 + static_cast<int>(i));
    SCOPED_TRACE(shown);
    EXPECT_TRUE(shown.starts_with(entry.substr(entry.find(',') + 1)));
    EXPECT_EQ(shown.size(), 71 + number.size());

    // Esc leaves at the page prompt; after the last section Enter does.
    const auto screens = Browse(number + "\n\x1b\n");
    ASSERT_EQ(screens.size(), 2u);
    const Section* section = nullptr;
    for (const Section& s : file.sections) {
      // The first section numbered at or above the entry's number is the one expected, so an entry
      // without an exact match leads to the next higher section.
      if (s.number >= std::stoi(number) && section == nullptr) section = &s;
    }
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(Row(screens[1], 1), section->lines.at(0));
  }
}

TEST(ShippedHelp, PagesThroughEverySectionToTheEnd) {
  const HelpFile file = Parse(ShippedFile());
  // "1" opens the first section, one carriage return turns to each further one, and the last Enter
  // leaves. Three sections take two carriage returns and log four screens, the index included.
  const auto screens = Browse("1\n" + std::string(file.sections.size() - 1, '\r') + "\n");
  ASSERT_EQ(screens.size(), file.sections.size() + 1);
  for (std::size_t i = 0; i < file.sections.size(); ++i) {
    SCOPED_TRACE(file.sections[i].number);
    const std::string& screen = screens[i + 1];
    const auto& lines = file.sections[i].lines;
    for (std::size_t row = 0; row < lines.size(); ++row) {
      std::string expected = lines[row];
      // Trailing spaces cannot be told from an empty screen. For a line of spaces only, npos + 1
      // wraps to 0 and the whole line is erased.
      expected.erase(expected.find_last_not_of(' ') + 1);
      EXPECT_EQ(Row(screen, static_cast<int>(row) + 1), expected);
    }
    EXPECT_EQ(Row(screen, 24), i + 1 < file.sections.size() ? "Enter=Continue M=Menu or Esc=end" : "Press Enter");
  }
}

// Two ways the header is read that a user of large or odd files needs to
// know, told where the number of records is.
TEST(ShippedHelp, TellsHowTheHeadersCountAndFieldListAreRead) {
  const HelpFile file = Parse(ShippedFile());
  bool told = false;
  for (const Section& section : file.sections) {
    std::string text;
    // Joining the lines with spaces lets a phrase be found even where it runs over a line end.
    for (const std::string& line : section.lines) text += line + " ";
    if (text.find("number of records is read from the header as 32 bits") == std::string::npos) continue;
    told = true;
    EXPECT_NE(text.find("a database of any size is read whole"), std::string::npos);
    EXPECT_NE(text.find("begins with a carriage return, or with a line feed"), std::string::npos);
  }
  // Without this, a help file that lacks the first phrase would pass, since the loop skips every
  // section.
  EXPECT_TRUE(told);
}

}  // namespace
}  // namespace tputil
