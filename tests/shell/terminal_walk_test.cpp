// A walk through the program in a real terminal: tmux runs the binary and
// every screen it waits on must show exactly what the headless run of the
// same keys recorded, and the parts drawn in reverse video must be so.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/binary_run.h"
#include "support/dbf_builder.h"
#include "support/temp_dir.h"
#include "support/tmux_pane.h"

namespace tputil {
namespace {

using testing::DbfBuilder;
using testing::RunBinary;
using testing::TempDir;
using testing::TmuxPane;

std::vector<std::string> Rows(const std::string& screen) {
  std::vector<std::string> rows;
  std::istringstream lines(screen);
  for (std::string line; std::getline(lines, line);) {
    line.erase(line.find_last_not_of(' ') + 1);
    rows.push_back(line);
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

std::string Joined(const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& row : rows) text += row + "\n";
  return text;
}

// Whether `text`, on a row of an attribute capture, is drawn in reverse
// video, or black on light grey, which stands for it here.
bool InReverseVideo(const std::string& captured, const std::string& text) {
  std::istringstream lines(captured);
  for (std::string line; std::getline(lines, line);) {
    const auto at = line.find(text);
    if (at == std::string::npos) continue;
    bool reverse = false;
    int foreground = 37, background = 40;
    for (auto sequence = line.find("\x1b["); sequence < at; sequence = line.find("\x1b[", sequence + 1)) {
      std::istringstream parameters(line.substr(sequence + 2, line.find('m', sequence) - sequence - 2));
      for (std::string item; std::getline(parameters, item, ';');) {
        const int code = item.empty() ? 0 : std::stoi(item);
        if (code == 0) {
          reverse = false;
          foreground = 37;
          background = 40;
        }
        if (code == 7) reverse = true;
        if (code == 27) reverse = false;
        if (code >= 30 && code <= 37) foreground = code;
        if (code >= 40 && code <= 47) background = code;
      }
    }
    return reverse || (foreground == 30 && background == 47);
  }
  return false;
}

TEST(TerminalWalk, EveryScreenIsTheOneTheHeadlessRunRecorded) {
  if (!TmuxPane::Available()) GTEST_SKIP() << "tmux is not installed";
  TempDir dir;
  DbfBuilder staff;
  staff.AddField("NAME", 'C', 10);
  staff.AddField("AGE", 'N', 3);
  staff.AddField("PAY", 'N', 8, 2);
  staff.AddRecord({"Smith", "42", "1234.50"});
  staff.AddRecord({"Jones", "7", "99.00"}, /*deleted=*/true);
  staff.WriteTo(dir / "STAFF.DBF");

  std::filesystem::copy_file(TPUTIL_SOURCE_DIR "/doc/tallypad.hlp", dir / "tallypad.hlp");

  // The keys typed between one wait of the program and the next: open, the
  // structure on the screen, back; the export with its default name and no
  // description; a report of every record into R.TXT, its yes-or-no answers
  // a key each; the help viewer's index, a section, Esc; the image maker's
  // first question, on the graphics screen, and E.
  const std::vector<std::string> answers = {
      "STAFF\n", "4\n", "1\n", "\n", "2\n", "\n", "\n",
      "3\n", "2\n", "R.TXT\n", "1\n", "ALL\n", "4", "0", "\n", "n", "y", "\n", "n", "\n",
      "90\n", "8\n", "\x1b", "5\n", "E\n"};
  std::string keys;
  for (const std::string& answer : answers) keys += answer;
  const auto headless = RunBinary(keys + "99\n");
  ASSERT_EQ(headless.status, 0) << headless.errors;
  ASSERT_EQ(headless.screens.size(), answers.size() + 1);
  const std::string exported = dir.Read("STAFF.TXT");
  const std::string reported = dir.Read("R.TXT");
  std::filesystem::remove(dir / "STAFF.TXT");
  std::filesystem::remove(dir / "R.TXT");

  struct Reverse {
    std::size_t step;
    const char* text;
    bool reverse;
  };
  const Reverse reverse[] = {
      {1, "STAFF.dbf", true},
      {1, "TPUTIL:Tallypad Utilities", true},
      {1, "1) Choose another database", false},
      {3, "Structure for database :STAFF.dbf", false},
      {5, "(STAFF.TXT):", true},
      {5, "Enter name of output file:", false},
  };

  TmuxPane pane(dir.path().string(), 80, 25);
  pane.Type("sh -c 'exec " TPUTIL_BINARY "'; echo exit=$?");
  pane.Press("Enter");
  ASSERT_TRUE(pane.WaitFor("TPUTIL - Tallypad Utilities")) << pane.Capture();
  for (std::size_t step = 0; step <= answers.size(); ++step) {
    SCOPED_TRACE("screen " + std::to_string(step));
    if (step > 0) pane.Type(answers[step - 1]);
    if (headless.screens[step].starts_with("=== graphics")) {
      // Drawn in blocks of pixels, which the image maker's own runs compare:
      // here only the text screen must be gone.
      EXPECT_TRUE(pane.WaitUntilGone("Enter choice :")) << pane.Capture();
      continue;
    }
    const std::string expected = Joined(Rows(headless.screens[step]));
    const std::string marker = Rows(headless.screens[step]).back();
    ASSERT_TRUE(pane.WaitFor(marker)) << pane.Capture();
    // The last row is drawn last; give the rest of the frame a moment.
    std::string shown;
    for (int tries = 0; tries < 40 && (shown = Joined(Rows(pane.Capture()))) != expected; ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(shown, expected);
    const std::string captured = pane.Capture(true);
    for (const Reverse& part : reverse) {
      if (part.step == step) {
        EXPECT_EQ(InReverseVideo(captured, part.text), part.reverse) << part.text << "\n" << captured;
      }
    }
  }
  pane.Type("99");
  pane.Press("Enter");
  ASSERT_TRUE(pane.WaitFor("exit=0")) << pane.Capture();
  EXPECT_EQ(dir.Read("STAFF.TXT"), exported);
  EXPECT_EQ(dir.Read("R.TXT"), reported);
}

}  // namespace
}  // namespace tputil
