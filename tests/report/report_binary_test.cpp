// Whole runs of the real binary through menu choice 3, where the failures
// come from the system itself: a full disk, missing folders, printers that
// cannot be reached or that refuse the job.
#include <gtest/gtest.h>

#include <string>

#include "support/binary_run.h"
#include "support/dbf_builder.h"
#include "support/hand_over.h"
#include "support/temp_dir.h"
#include "support/text.h"

namespace tputil {
namespace {

using testing::BinaryRunResult;
using testing::DbfBuilder;
using testing::FindScreen;
using testing::HandOverDatabase;
using testing::ReportLine;
using testing::RunBinary;
using testing::TempDir;

// STAFF.DBF of three records, handed over so that start-up opens it.
void HandOverStaff(const TempDir& dir) {
  DbfBuilder staff;
  staff.AddField("NAME", 'C', 10);
  staff.AddField("SALARY", 'N', 8, 2);
  for (const char* name : {"Smith", "Jones", "Brown"}) staff.AddRecord({name, "1234.50"});
  HandOverDatabase(dir, staff);
}

// All records, both fields, width 40, no extras, 55 a page.
std::string ReportKeys(const std::string& destination) { return "3\n" + destination + "1\nALL\n40\nnn\nn\n"; }

// The general report, then the program from its start: the hand-over file
// is gone, so the selection dialogue follows the title.
void ExpectGeneralReport(const BinaryRunResult& run, const std::string& line) {
  const std::size_t report = FindScreen(run.screens, "PRESS ENTER");
  ASSERT_LT(report + 1, run.screens.size());
  EXPECT_EQ(ReportLine(run.screens[report]).substr(0, line.size()), line);
  EXPECT_EQ(run.screens[report + 1].substr(0, 30), "REPORT:Print, Examine database");
  EXPECT_EQ(run.status, 0) << run.screens.back();
}

TEST(ReportBinary, AReportIntoAFullDiskIsTheGeneralReport) {
  TempDir dir;
  HandOverStaff(dir);
  ExpectGeneralReport(RunBinary(ReportKeys("2\n/dev/full\n") + "\n\ne\n"), "********* ERROR DETECTED  REFERENCE: 61 ");
}

TEST(ReportBinary, AReportFileThatCannotBeCreatedGoesBackToTheMenu) {
  TempDir dir;
  HandOverStaff(dir);
  dir.Write("notes.txt", "a plain file");
  const auto run = RunBinary("3\n2\nnotes.txt/OUT.TXT\n99\n");
  // The message stands only during its pause, which a headless run skips;
  // the next screen asked is the main menu's.
  ASSERT_EQ(run.screens.size(), 4u);
  EXPECT_NE(run.screens[3].find("RECORDS= 3"), std::string::npos);
  EXPECT_NE(run.screens[3].find("Enter choice :"), std::string::npos);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.errors, "");
}

TEST(ReportBinary, APrinterReportGoesToThePrinter) {
  TempDir dir;
  HandOverStaff(dir);
  const auto run = RunBinary(ReportKeys("1\n") + "99\n", {{"TPUTIL_PRINTER", "printer.txt"}});
  EXPECT_EQ(run.status, 0);
  const std::string printed = dir.Read("printer.txt");
  EXPECT_EQ(printed.substr(0, 2), "\r\n");
  EXPECT_NE(printed.find("\r\n\r\nSmith       1234.50 \r\nJones       1234.50 \r\nBrown       1234.50 \r\n\f"),
            std::string::npos);
}

TEST(ReportBinary, APrinterThatFailsIsTheGeneralReport) {
  struct Case {
    const char* target;
    const char* report;
  };
  // A spooler command that is not there fails at the first page top, where
  // only a time-out is let pass; one that refuses the job, when the job is
  // handed over on the way back to the menu.
  for (const Case& c : {Case{"|/nonexistent/lp", "********* ERROR DETECTED  REFERENCE: 68 "},
                        Case{"|false", "********* ERROR DETECTED  REFERENCE: 25 "}}) {
    SCOPED_TRACE(c.target);
    TempDir dir;
    HandOverStaff(dir);
    ExpectGeneralReport(RunBinary(ReportKeys("1\n") + "\n\ne\n", {{"TPUTIL_PRINTER", c.target}}), c.report);
  }
}

}  // namespace
}  // namespace tputil
