// Whole runs of the real binary through menu choice 3, where the failures
// come from the system itself: a full disk, missing folders, printers that
// cannot be reached or that refuse the job.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "support/binary_run.h"
#include "support/binary_session.h"
#include "support/dbf_builder.h"
#include "support/hand_over.h"
#include "support/temp_dir.h"
#include "support/text.h"

namespace tputil {
namespace {

using testing::BinaryRunResult;
using testing::BinarySession;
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

// Whether process `id` has ended: gone, or ended and not yet reaped.
bool ProcessEnded(pid_t id) {
  std::ifstream stat("/proc/" + std::to_string(id) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  return line.substr(line.rfind(')') + 2, 1) == "Z";
}

// Waits a while for process `id` to end; true when it did.
bool EndsSoon(pid_t id) {
  for (int tries = 0; tries < 3000 && !ProcessEnded(id); ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return ProcessEnded(id);
}

// A headless report to a spooler that never reads: Esc in the script gives
// the job up, as at a terminal, with a device time-out; a signal ends the
// program; a spooler that takes the job and ends is waited for. Each way,
// nothing the spooler started outlives the program.
TEST(ReportBinary, EveryWayOutOfAPrinterJobEndsTheSpoolersProcesses) {
  struct Case {
    const char* what;
    const char* spooler;  // after a process started beside it and the pids written
    const char* keys;     // after the report's
    int signal;           // sent once the spooler runs; 0 for none
    const char* report;   // the general report's code; "" for none
    int status;
  };
  const Case cases[] = {
      {"Esc in the script", "wait", "\x1b\n\ne\n", 0, "24", 0},
      {"SIGTERM", "wait", "99\n", SIGTERM, "", 128 + SIGTERM},
      {"the job taken", "cat >/dev/null", "99\n", 0, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    HandOverStaff(dir);
    dir.Write("spool.sh", std::string("sleep 60 &\necho $PPID $$ $! >pids.tmp; mv pids.tmp pids\n") + c.spooler + "\n");
    BinarySession session({{"TPUTIL_PRINTER", "|sh " + (dir / "spool.sh")}});
    session.Type(ReportKeys("1\n") + c.keys);
    for (int tries = 0; tries < 3000 && !dir.Exists("pids"); ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(dir.Exists("pids"));
    std::istringstream pids(dir.Read("pids"));
    pid_t program = 0;
    pid_t spooler = 0;
    pid_t beside = 0;
    pids >> program >> spooler >> beside;
    if (c.signal != 0) ::kill(program, c.signal);
    const bool ended = EndsSoon(program);
    if (!ended) ::kill(program, SIGKILL);
    const BinaryRunResult run = session.Finish();
    EXPECT_TRUE(ended);
    EXPECT_EQ(run.status, c.status) << run.errors;
    EXPECT_EQ(testing::GeneralReportCode(run), c.report);
    EXPECT_TRUE(EndsSoon(spooler));
    EXPECT_TRUE(EndsSoon(beside));
    for (const pid_t left : {spooler, beside}) {
      if (!ProcessEnded(left)) ::kill(left, SIGKILL);
    }
  }
}

}  // namespace
}  // namespace tputil
