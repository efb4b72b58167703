// Whole runs of the real binary through menu choices 2 and 4, where the
// failures come from the system itself: a full disk, missing folders, a
// printer that cannot be reached.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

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

// STAFF.DBF of `records` records, handed over so that start-up opens it.
void HandOverStaff(const TempDir& dir, int records) {
  DbfBuilder staff;
  staff.AddField("NAME", 'C', 10);
  staff.AddField("SALARY", 'N', 8, 2);
  for (int i = 0; i < records; ++i) staff.AddRecord({"Smith", "1234.50"}, i % 3 == 1);
  HandOverDatabase(dir, staff);
}

// After the report and its Enter the program starts again: the hand-over
// file is gone, so the selection dialogue follows the title.
void ExpectRestart(const BinaryRunResult& run, std::size_t report) {
  ASSERT_LT(report + 1, run.screens.size());
  EXPECT_EQ(run.screens[report + 1].substr(0, 30), "REPORT:Print, Examine database");
  EXPECT_EQ(run.status, 0);
}

TEST(ExportBinary, AFullDiskWhileRecordsAreWrittenIsTheGeneralReport) {
  TempDir dir;
  // More than the file's buffer holds, so that the disk fills inside the record loop.
  HandOverStaff(dir, 80000);
  auto run = RunBinary("2\n/dev/full\n\n\n\ne\n");
  const std::size_t report = FindScreen(run.screens, "PRESS ENTER");
  ASSERT_LT(report, run.screens.size());
  EXPECT_EQ(ReportLine(run.screens[report]).substr(0, 40), "********* ERROR DETECTED  REFERENCE: 61 ");
  EXPECT_NE(run.screens[report].find("Output record "), std::string::npos);
  ExpectRestart(run, report);
}

TEST(ExportBinary, AFullDiskAtTheLastWriteIsTheGeneralReportToo) {
  TempDir dir;
  HandOverStaff(dir, 3);
  auto run = RunBinary("2\n/dev/full\n\n\n\ne\n");
  const std::size_t report = FindScreen(run.screens, "PRESS ENTER");
  ASSERT_LT(report, run.screens.size());
  EXPECT_EQ(ReportLine(run.screens[report]).substr(0, 40), "********* ERROR DETECTED  REFERENCE: 61 ");
  ExpectRestart(run, report);
}

TEST(ExportBinary, AnSdfFileThatCannotBeCreatedGoesBackToTheMenu) {
  // Nobody may create a file below a plain file; root may write into a
  // read-only folder, so that case is for other users only.
  std::vector<std::string> names = {"missing/OUT.TXT", "notes.txt/OUT.TXT"};
  if (::geteuid() != 0) names.push_back("locked/OUT.TXT");
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    TempDir dir;
    HandOverStaff(dir, 3);
    dir.Write("notes.txt", "a plain file");
    std::filesystem::create_directory(dir.path() / "locked");
    std::filesystem::permissions(dir.path() / "locked",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    auto run = RunBinary("2\n" + name + "\n99\n");
    // The message stands only during its pause, which a headless run skips
    // but records; the next screen asked is the main menu's.
    ASSERT_EQ(run.pauses.size(), 2u);
    EXPECT_NE(run.pauses[1].find("Enter name of output file:(STAFF.TXT):" + name + "\n"
                                 "*****ERROR IN TRYING TO OPEN FILE\n"),
              std::string::npos);
    ASSERT_EQ(run.screens.size(), 3u);
    EXPECT_EQ(run.screens[2].find("Enter choice :"), run.screens[2].rfind("Enter choice :"));
    EXPECT_NE(run.screens[2].find("RECORDS= 3"), std::string::npos);
    EXPECT_FALSE(dir.Exists("missing"));
    EXPECT_FALSE(dir.Exists("locked/OUT.TXT"));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, "");
  }
}

TEST(ExportBinary, ADescriptionFileThatCannotBeCreatedLeavesTheExportGoing) {
  TempDir dir;
  HandOverStaff(dir, 3);
  auto run = RunBinary("2\n\nf\nd\nmissing/STAFF.FMT\n\n99\n");
  const std::size_t again = FindScreen(run.screens, "ERROR IN OPENING FILE NAMED missing/STAFF.FMT\n\n"
                                            "Output format description to (S)creen, (P)rinter (F)ile [Enter to skip]:\n");
  EXPECT_LT(again, run.screens.size());
  EXPECT_EQ(dir.Read("STAFF.TXT"),
            "Smith      1234.50\r\n"
            "Smith      1234.50\r\n"
            "Smith      1234.50\r\n");
  EXPECT_FALSE(dir.Exists("missing"));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.errors, "");
}

TEST(ExportBinary, PrintsIntoTheFileTputilPrinterNames) {
  TempDir dir;
  HandOverStaff(dir, 3);
  auto run = RunBinary("4\n2\n\n2\nOUT.TXT\np\n99\n", {{"TPUTIL_PRINTER", "printer.txt"}});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(dir.Read("printer.txt"),
            "Structure for database :STAFF.DBF\r\n"
            "Number of data records : 3 \r\n"
            "Field  Field name  Type  Width  Dec\r\n"
            "    1  NAME         C       10   \r\n"
            "    2  SALARY       N       8     2 \r\n"
            "Total width of record = 18 \r\n"
            "Name          Type   Width   Begin  End  Decimals\r\n"
            "NAME            C      10      1    10 \r\n"
            "SALARY          N      8       11   18      2 \r\n");
  EXPECT_EQ(dir.Read("OUT.TXT").size(), 3u * 20u);
}

TEST(ExportBinary, APrinterThatCannotBeReachedIsTheGeneralReport) {
  struct Case {
    const char* target;
    const char* keys;
    const char* report;
  };
  // A spooler command that is not there fails at the first piece of the
  // listing; one that refuses the job, when the job is handed over on the way
  // back to the menu.
  for (const Case& c : {Case{"|/nonexistent/lp", "4\n2\n\n\ne\n", "********* ERROR DETECTED  REFERENCE: 68 "},
                        Case{"|false", "4\n2\n\n\n\ne\n", "********* ERROR DETECTED  REFERENCE: 25 "}}) {
    SCOPED_TRACE(c.target);
    TempDir dir;
    HandOverStaff(dir, 3);
    auto run = RunBinary(c.keys, {{"TPUTIL_PRINTER", c.target}});
    const std::size_t report = FindScreen(run.screens, "PRESS ENTER");
    ASSERT_LT(report, run.screens.size());
    EXPECT_EQ(ReportLine(run.screens[report]).substr(0, 40), c.report);
    ExpectRestart(run, report);
  }
}

}  // namespace
}  // namespace tputil
