// Outputs named by a FIFO that nobody reads: each is a file that cannot be
// opened, at once, and never a wait for a reader that does not come.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <utility>
#include <vector>

#include "support/binary_session.h"
#include "support/command_run.h"
#include "support/dbf_builder.h"
#include "support/temp_dir.h"

namespace tputil {
namespace {

using testing::BinarySession;
using testing::DbfBuilder;
using testing::RunCommand;
using testing::TempDir;

void StaffWithUnreadFifo(const TempDir& dir) {
  DbfBuilder staff;
  staff.AddField("NAME", 'C', 10);
  staff.AddField("SALARY", 'N', 8, 2);
  staff.AddRecord({"Smith", "1234.50"});
  staff.WriteTo(dir / "STAFF.DBF");
  dir.Write("pass.ace", "STAFF.DBF\r\n");
  ASSERT_EQ(::mkfifo((dir / "PIPE").c_str(), 0600), 0);
}

TEST(FifoOutputs, AFifoNobodyReadsCannotBeOpened) {
  struct Case {
    const char* what;
    const char* keys;
    const char* printer;
    const char* after;  // shown on the screen that follows the refusal
  };
  // Once refused, the structure on screen shows the program going on.
  const Case cases[] = {
      {"export", "2\nPIPE\n4\n1\n", "printer.txt", "Number of data records"},
      {"report file", "3\n2\nPIPE\n4\n1\n", "printer.txt", "Number of data records"},
      {"structure listing file", "4\n3\nPIPE\n4\n1\n", "printer.txt", "Number of data records"},
      {"printer", "4\n2\n", "PIPE", "REFERENCE: 68 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    StaffWithUnreadFifo(dir);
    const std::vector<std::pair<std::string, std::string>> environment = {{"TPUTIL_PRINTER", c.printer}};
    BinarySession session(environment);
    ASSERT_TRUE(session.WaitForScreen("Enter choice :"));
    session.Type(c.keys);
    EXPECT_TRUE(session.WaitForScreen(c.after, std::chrono::seconds(10)));
  }
}

TEST(FifoOutputs, BatchOutputsIntoAFifoNobodyReadsFail) {
  for (const char* mode : {"--sdf", "--structure"}) {
    SCOPED_TRACE(mode);
    TempDir dir;
    StaffWithUnreadFifo(dir);
    const auto run = RunCommand({"timeout", "10", TPUTIL_BINARY, mode, "STAFF.DBF", "--output", "PIPE"});
    EXPECT_EQ(run.status, 1) << run.errors;
    EXPECT_NE(run.errors.find("PIPE"), std::string::npos) << run.errors;
  }
}

}  // namespace
}  // namespace tputil
