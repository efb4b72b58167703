// The real binary saving an image where it cannot or must not be written: a
// full disk, a missing folder, a place below a plain file, the open database.
// Each is the general report, with nothing written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/binary_run.h"
#include "support/dbf_builder.h"
#include "support/temp_dir.h"

namespace tputil {
namespace {

using testing::BinaryRunResult;
using testing::DbfBuilder;
using testing::GeneralReportCode;
using testing::RunBinary;
using testing::TempDir;

TEST(ImageFaultsBinary, ASaveThatCannotBeWrittenIsTheGeneralReport) {
  struct Case {
    const char* name;    // as typed at the save prompt
    const char* report;  // the general report's code
    const char* left;    // a file that must not be there afterwards
  };
  std::vector<Case> cases = {
      {"FULL", "61", nullptr},  // FULL.IMG leads to /dev/full
      {"missing/PIC", "76", "missing"},
      {"notes.txt/PIC", "76", nullptr},
  };
  // root may write into a read-only folder.
  if (::geteuid() != 0) cases.push_back({"locked/PIC", "70", "locked/PIC.IMG"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::filesystem::create_symlink("/dev/full", dir / "FULL.IMG");
    dir.Write("notes.txt", "a plain file");
    std::filesystem::create_directory(dir.path() / "locked");
    std::filesystem::permissions(dir.path() / "locked",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // No database; a new 2 by 2 image, one cell painted, saved; Enter at
    // the report, and the program asks for a database again.
    const auto run = RunBinary("\nc\n5\nN\n2\n2\n1S" + std::string(c.name) + "\n\n\ne\n99\n");
    EXPECT_EQ(GeneralReportCode(run), c.report);
    std::size_t report = 0;
    while (report < run.screens.size() && run.screens[report].find("PRESS ENTER") == std::string::npos) ++report;
    ASSERT_LT(report + 1, run.screens.size());
    EXPECT_EQ(run.screens[report + 1].substr(0, 30), "REPORT:Print, Examine database");
    EXPECT_EQ(run.status, 0) << run.errors;
    if (c.left) {
      EXPECT_FALSE(dir.Exists(c.left));
    }
    EXPECT_EQ(dir.Read("notes.txt"), "a plain file");
  }
}

TEST(ImageFaultsBinary, ASaveOverTheOpenDatabaseIsRefused) {
  TempDir dir;
  DbfBuilder staff;
  staff.AddField("NAME", 'C', 10);
  staff.AddRecord({"Smith"});
  const std::string table = staff.Build();
  dir.Write("STAFF.DBF", table);
  // The name in another letter case is the same file.
  const auto run = RunBinary("STAFF\n5\nN\n2\n2\n1Sstaff.dbf\n\n\ne\n99\n");
  EXPECT_EQ(GeneralReportCode(run), "75");
  EXPECT_EQ(dir.Read("STAFF.DBF"), table);
}

}  // namespace
}  // namespace tputil
