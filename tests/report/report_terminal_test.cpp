// The report dialogue of the real binary in a real terminal, driven through
// tmux key by key, through to the report file.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/dbf_builder.h"
#include "support/fifo_reader.h"
#include "support/hand_over.h"
#include "support/pane_walks.h"
#include "support/temp_dir.h"
#include "support/tmux_pane.h"

namespace tputil {
namespace {

using testing::DbfBuilder;
using testing::FifoReader;
using testing::TempDir;
using testing::TmuxPane;

// Each test starts the program in its own 80 by 25 pane with a four-record database already open,
// so it begins at the main menu. Keys are sent only once the prompt they answer shows; sent
// earlier, they could land in another question.
class ReportTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxPane::Available()) GTEST_SKIP() << "tmux is not installed";
    DbfBuilder staff;
    staff.AddField("NAME", 'C', 8);
    staff.AddField("TOWN", 'C', 6);
    staff.AddRecord({"Smith", "Leeds"});
    staff.AddRecord({"Jones", "Selby"});
    staff.AddRecord({"Brown", "Hull"});
    staff.AddRecord({"Stone", "Settle"});
    testing::HandOverDatabase(dir_, staff);
    pane_ = std::make_unique<TmuxPane>(dir_.path().string(), 80, 25);
    testing::StartProgram(*pane_);
    ASSERT_TRUE(pane_->WaitFor("Enter choice :")) << pane_->Capture();
  }

  // Types `keys` (Enter after them unless empty), once `prompt` shows.
  void Answer(const std::string& prompt, const std::string& keys, bool enter = true) {
    ASSERT_TRUE(testing::Answer(*pane_, prompt, keys, enter));
  }

  // Declared before the pane so that it is destroyed after it: the folder the program runs in
  // outlasts the terminal.
  TempDir dir_;
  std::unique_ptr<TmuxPane> pane_;
};

TEST_F(ReportTerminal, EscAtAYesNoQuestionLeavesTheFileEmptyAndTheMenuBack) {
  Answer("Enter choice :", "3");
  Answer("Choose:", "2");
  Answer("Enter name of output file:", "OUT.TXT");
  Answer("Choose :", "1");
  Answer("ENTER:", "ALL");
  Answer("Enter width of report (80):", "60");
  ASSERT_TRUE(pane_->WaitFor("as a column (Y/N)")) << pane_->Capture();
  // Esc comes after the file name was given, so OUT.TXT already exists, with nothing written to
  // it. RECORDS= 4 shows that the database is still open.
  pane_->Press("Escape");
  ASSERT_TRUE(pane_->WaitFor("RECORDS= 4")) << pane_->Capture();
  ASSERT_TRUE(pane_->WaitFor("Enter choice :")) << pane_->Capture();
  EXPECT_TRUE(dir_.Exists("OUT.TXT"));
  EXPECT_EQ(dir_.Read("OUT.TXT"), "");
  Answer("Enter choice :", "99");
  EXPECT_TRUE(pane_->WaitFor("exit=0")) << pane_->Capture();
}

TEST_F(ReportTerminal, TheWholeDialogueGivesTheReportFile) {
  Answer("Enter choice :", "3");
  Answer("Choose:", "2");
  Answer("Enter name of output file:", "OUT.TXT");
  Answer("Choose :", "2");
  Answer("Choose field to match (by number):", "2");
  // Field 2 is TOWN, and s* takes Selby and Settle, records 2 and 4, whatever the case. The fields
  // given as 2,1 then print TOWN before NAME.
  Answer("Enter MATCH Criteria...", "s*");
  Answer("ENTER:", "2,1");
  Answer("Enter width of report (80):", "");
  Answer("as a column (Y/N)", "y", false);
  // Waiting for the echoed YES or NO proves that the last key was taken before the next is sent.
  // Here n answers the headings question.
  Answer("as a column (Y/N)YES", "n", false);
  Answer("Include Column Headings (Y/N) NO", "Staff by town");
  Answer("Begin with a Top of Form (Y/N)", "n", false);
  // With one record a page, each record fills its page, so a page 3 with a title and no record
  // follows the last one.
  Answer("# of records to print per page (55)", "1");
  ASSERT_TRUE(pane_->WaitFor("RECORDS= 4")) << pane_->Capture();
  ASSERT_TRUE(pane_->WaitFor("Enter choice :")) << pane_->Capture();
  // The file holds it all as soon as the menu is back.
  const std::string report = dir_.Read("OUT.TXT");
  ASSERT_GT(report.size(), 72u) << report;
  // The date is read from the report itself, so the test holds on any day. It starts at 62: two
  // bytes of CR LF, then the title padded to 60. The size check above keeps substr in range.
  const std::string date = report.substr(62, 10);
  EXPECT_EQ(date.substr(2, 1) + date.substr(5, 1), "--");
  std::string title = "Staff by town";
  title.resize(60, ' ');
  const auto top = [&](int page) { return title + date + " page:" + std::to_string(page) + "\r\n\r\n"; };
  EXPECT_EQ(report, "\r\n" + top(1) + " 2     Selby  Jones    \r\n\f\r\n" + top(2) +
                        " 4     Settle Stone    \r\n\f\r\n" + top(3) + "\f");
  Answer("Enter choice :", "99");
  EXPECT_TRUE(pane_->WaitFor("exit=0")) << pane_->Capture();
}

TEST_F(ReportTerminal, TheCounterShowsWhileASlowFileHoldsTheReportUpAndEscStopsIt) {
  // Lines of 30 bytes: more than the program keeps before it writes, and
  // more than a pipe takes.
  DbfBuilder big;
  big.AddField("NAME", 'C', 20);
  // Each line is 7 for the number, 20 and a blank for NAME, and CR LF, so the whole report would
  // be 1,800,000 bytes.
  for (int i = 0; i < 60000; ++i) big.AddRecord({"Smith"});
  big.WriteTo(dir_ / "BIG.DBF");
  FifoReader output(dir_ / "OUT.TXT");
  Answer("Enter choice :", "1");
  Answer("Enter dBase III file to use (.DBF assumed):", "BIG");
  ASSERT_TRUE(pane_->WaitFor("RECORDS= 60000")) << pane_->Capture();
  Answer("Enter choice :", "3");
  Answer("Choose:", "2");
  Answer("Enter name of output file:", "OUT.TXT");
  Answer("Choose :", "1");
  Answer("ENTER:", "ALL");
  Answer("Enter width of report (80):", "");
  Answer("as a column (Y/N)", "y", false);
  Answer("Include Column Headings (Y/N)", "n", false);
  Answer("Please enter a TITLE", "");
  Answer("Begin with a Top of Form (Y/N)", "n", false);
  Answer("# of records to print per page (55)", "");
  // Nothing is read yet: the program waits on the file.
  ASSERT_TRUE(pane_->WaitFor("Printing record #", std::chrono::seconds(10))) << pane_->Capture();
  EXPECT_NE(pane_->Capture().find("Press Esc to end printing"), std::string::npos) << pane_->Capture();
  pane_->Press("Escape");
  // A program blocked in a write cannot act on Esc, so the pipe is drained until the menu shows.
  // Ten reads of up to 1 MiB leave room for the whole report, and the count ends the loop if the
  // menu never comes.
  for (int i = 0; i < 10 && pane_->Capture().find("Enter choice :") == std::string::npos; ++i) output.Read(1 << 20);
  ASSERT_TRUE(pane_->WaitFor("Enter choice :")) << pane_->Capture();
  Answer("Enter choice :", "99");
  EXPECT_TRUE(pane_->WaitFor("exit=0")) << pane_->Capture();
}

}  // namespace
}  // namespace tputil
