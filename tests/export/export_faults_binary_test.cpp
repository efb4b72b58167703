// The real binary through the export and the structure listing while the
// world fails under it: outputs that cannot be written, a database cut or
// replaced after it was opened, printers that fail. Each run ends with an
// honest message or none, the database as it was, and every record the
// counter reported written really in the file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/binary_session.h"
#include "support/dbf_builder.h"
#include "support/hand_over.h"
#include "support/temp_dir.h"

namespace tputil {
namespace {

using testing::BinaryRunResult;
using testing::BinarySession;
using testing::DbfBuilder;
using testing::GeneralReportCode;
using testing::LastNumberAfter;
using testing::TempDir;

// More records than one read of the file brings in, so that a cut made after
// the opening is met in the middle of the export.
constexpr int kRecords = 80000;
constexpr const char* kLine = "Smith      1234.50\r\n";
constexpr std::size_t kRecordWidth = 19;

DbfBuilder LongStaff() {
  DbfBuilder staff;
  staff.AddField("NAME", 'C', 10);
  staff.AddField("SALARY", 'N', 8, 2);
  for (int i = 0; i < kRecords; ++i) staff.AddRecord({"Smith", "1234.50"});
  return staff;
}

// Whether `text` is `count` export lines and nothing else.
bool IsLines(const std::string& text, long count) {
  const std::string line = kLine;
  if (text.size() != line.size() * static_cast<std::size_t>(count)) return false;
  for (std::size_t at = 0; at < text.size(); at += line.size()) {
    if (text.compare(at, line.size(), line) != 0) return false;
  }
  return true;
}

void Truncate(const TempDir& dir, std::size_t length) { std::filesystem::resize_file(dir / "STAFF.DBF", length); }

TEST(ExportFaultsBinary, EndHonestlyWithTheDatabaseUnchanged) {
  const std::size_t header = LongStaff().RecordOffset(1);
  struct Case {
    const char* what;
    // Done once the database is open and the menu waits.
    std::function<void(const TempDir&)> afterOpening;
    const char* keys;
    const char* printer;   // TPUTIL_PRINTER; "" for a file
    const char* report;    // the general report's code; "" for none
    long lines;            // export lines STAFF.TXT holds; -1 when it must not exist
    bool databaseChanged;  // by the case itself
  };
  // Nobody may create a file below a plain file; root may write into a
  // read-only folder.
  const std::string unwritable = ::geteuid() == 0 ? "notes.txt/L.TXT" : "locked/L.TXT";
  const Case cases[] = {
      {"listing into a full disk", {}, "4\n3\n/dev/full\n\n\ne\n99\n", "", "61", -1, false},
      {"listing into a folder that cannot be written", {}, nullptr, "", "", -1, false},
      {"listing into a missing folder", {}, "4\n3\nmissing/L.TXT\n99\n", "", "", -1, false},
      {"listing on a printer that fails", {}, "4\n2\n\n\ne\n99\n", "|false", "25", -1, false},
      {"listing on a printer in a missing folder", {}, "4\n2\n\n\ne\n99\n", "missing/p.txt", "68", -1, false},
      {"export, its description on a spooler that is not there", {}, "2\n\np\n\n\ne\n99\n", "|/nonexistent/lp", "68", 0,
       false},
      {"export, its description on a spooler that fails", {}, "2\n\np\n\n\ne\n99\n", "|false", "25", kRecords, false},
      {"export of a database cut inside a record after opening",
       [&](const TempDir& dir) { Truncate(dir, header + kRecordWidth * 60000 + 7); }, "2\n\n\n\ne\n99\n", "", "62", 60000,
       true},
      {"export of a database emptied after opening", [](const TempDir& dir) { Truncate(dir, 0); }, "2\n\n\n\ne\n99\n", "",
       "62", 0, true},
      {"listing of a database emptied after opening", [](const TempDir& dir) { Truncate(dir, 0); }, "4\n1\n\n99\n", "",
       "", -1, true},
      {"export of a database removed and replaced after opening",
       [](const TempDir& dir) {
         std::filesystem::remove(dir / "STAFF.DBF");
         dir.Write("STAFF.DBF", "not a database");
       },
       "2\n\n\n99\n", "", "", kRecords, true},
      {"export of a database made unreadable after opening",
       [](const TempDir& dir) { std::filesystem::permissions(dir / "STAFF.DBF", std::filesystem::perms::none); },
       "2\n\n\n99\n", "", "", kRecords, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    testing::HandOverDatabase(dir, LongStaff());
    const std::string before = dir.Read("STAFF.DBF");
    dir.Write("notes.txt", "a plain file");
    std::filesystem::create_directory(dir.path() / "locked");
    std::filesystem::permissions(dir.path() / "locked",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);

    const std::vector<std::pair<std::string, std::string>> environment = {
        {"TPUTIL_PRINTER", *c.printer ? c.printer : "printer.txt"}};
    BinarySession session(environment);
    ASSERT_TRUE(session.WaitForScreen("Enter choice :"));
    if (c.afterOpening) c.afterOpening(dir);
    session.Type(c.keys ? c.keys : "4\n3\n" + unwritable + "\n99\n");
    const BinaryRunResult run = session.Finish();

    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(GeneralReportCode(run), c.report);
    if (c.lines < 0) {
      EXPECT_FALSE(dir.Exists("STAFF.TXT"));
    } else {
      EXPECT_TRUE(IsLines(dir.Read("STAFF.TXT"), c.lines)) << dir.Read("STAFF.TXT").size();
      // After a failure the counter stays on the report's screen: what it
      // shows, no more and no less, is in the file.
      if (*c.report) {
        EXPECT_EQ(LastNumberAfter(run, "Output record "), c.lines);
      }
    }
    if (!c.databaseChanged) {
      std::filesystem::permissions(dir / "STAFF.DBF", std::filesystem::perms::owner_read);
      EXPECT_TRUE(dir.Read("STAFF.DBF") == before);
    }
    EXPECT_FALSE(dir.Exists("missing"));
    EXPECT_FALSE(dir.Exists("locked/L.TXT"));
  }
}

}  // namespace
}  // namespace tputil
