// The real binary through a report while the world fails under it: the
// database cut, emptied or replaced after it was opened. Each run ends with
// an honest message or none, the file holds whole lines only, and every
// record the counter reported printed is in it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "support/fault_runs.h"
#include "support/hand_over.h"
#include "support/temp_dir.h"

namespace tputil {
namespace {

using testing::BinaryRunResult;
using testing::GeneralReportCode;
using testing::kLongStaffRecords;
using testing::kLongStaffRecordWidth;
using testing::LastNumberAfter;
using testing::LongStaff;
using testing::TempDir;
// Into R.TXT: all records, both fields, width 40, no record numbers or
// headings, no title, no top of form, 55 a page; then back at the menu.
constexpr const char* kReportKeys = "3\n2\nR.TXT\n1\nALL\n40\nnn\n\nn\n\n";
constexpr const char* kRecordLine = "Smith       1234.50 \r\n";

// The number of record lines in `text`; -1 when it ends inside a line. A
// report's last page may end with a form feed.
long RecordLines(std::string text) {
  if (text.ends_with('\f')) text.pop_back();
  if (!text.empty() && !text.ends_with("\r\n")) return -1;
  long count = 0;
  for (std::size_t at = text.find(kRecordLine); at != std::string::npos; at = text.find(kRecordLine, at + 1)) ++count;
  return count;
}

TEST(ReportFaultsBinary, EndHonestlyWithWholeLines) {
  const std::size_t header = LongStaff().RecordOffset(1);
  struct Case {
    const char* what;
    std::function<void(const TempDir&)> afterOpening;
    const char* report;  // the general report's code; "" for none
    long lines;          // record lines R.TXT holds
  };
  const Case cases[] = {
      {"a database cut inside a record",
       [&](const TempDir& dir) {
         std::filesystem::resize_file(dir / "STAFF.DBF", header + kLongStaffRecordWidth * 60000 + 7);
       },
       "62", 60000},
      {"a database emptied", [](const TempDir& dir) { std::filesystem::resize_file(dir / "STAFF.DBF", 0); }, "62", 0},
      {"a database removed and replaced",
       [](const TempDir& dir) {
         std::filesystem::remove(dir / "STAFF.DBF");
         dir.Write("STAFF.DBF", "not a database");
       },
       "", kLongStaffRecords},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    testing::HandOverDatabase(dir, LongStaff());
    const BinaryRunResult run =
        testing::RunAfterOpening(dir, c.afterOpening, std::string(kReportKeys) + (*c.report ? "\ne\n99\n" : "99\n"));

    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(GeneralReportCode(run), c.report);
    const long lines = RecordLines(dir.Read("R.TXT"));
    EXPECT_EQ(lines, c.lines) << dir.Read("R.TXT").size() << " bytes\n" << run.screens.back();
    EXPECT_LE(LastNumberAfter(run, "Printing record #"), lines);
  }
}

}  // namespace
}  // namespace tputil
