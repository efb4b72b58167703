// The open database is only ever read: whatever a feature does, and wherever
// its output or the printer is sent, the file keeps its bytes and its times.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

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

struct FileState {
  std::string bytes;
  timespec modified{};
  timespec changed{};
};

FileState StateOf(const TempDir& dir, const std::string& name) {
  struct stat info {};
  EXPECT_EQ(::stat((dir / name).c_str(), &info), 0);
  return {dir.Read(name), info.st_mtim, info.st_ctim};
}

void ExpectSameState(const FileState& before, const FileState& after) {
  EXPECT_TRUE(after.bytes == before.bytes) << before.bytes.size() << " bytes became " << after.bytes.size();
  EXPECT_EQ(after.modified.tv_sec, before.modified.tv_sec);
  EXPECT_EQ(after.modified.tv_nsec, before.modified.tv_nsec);
  EXPECT_EQ(after.changed.tv_sec, before.changed.tv_sec);
  EXPECT_EQ(after.changed.tv_nsec, before.changed.tv_nsec);
}

void HandOverDatabase(const TempDir& dir) {
  DbfBuilder staff;
  staff.AddField("NAME", 'C', 10);
  staff.AddField("SALARY", 'N', 8, 2);
  for (const char* name : {"Smith", "Jones", "Brown"}) staff.AddRecord({name, "1234.50"});
  staff.WriteTo(dir / "STAFF.DBF");
  dir.Write("pass.ace", "STAFF.DBF\r\n");
  std::filesystem::create_directory(dir.path() / "sub");
}

constexpr const char* kReportOnPrinter = "3\n1\n1\nALL\n40\nnn\nn\n";
constexpr const char* kListingOnPrinter = "4\n2\n";
constexpr const char* kDescriptionOnPrinter = "2\n\np\n";

TEST(DatabaseUntouched, AfterEveryFeatureWhereverItsOutputGoes) {
  const char* const runs[] = {
      "2\n\n\n",                                  // export, description on screen
      "2\nOUT.TXT\nf\nOUT.FMT\n",                 // export, description in a file
      "2\n\np\n",                                 // description on the printer
      "3\n2\nR.TXT\n1\nALL\n40\nnn\n\nn\n\n",     // report to a file
      "3\n1\n1\nALL\n40\nnn\nn\n",                // report on the printer
      "3\n2\nR.TXT\n2\nALL\n40\nnn\n\nn\n\n",     // report, the records chosen
      "4\n1\n\n", "4\n2\n", "4\n3\nL.TXT\n",       // structure: screen, printer, file
      "90\n\x1b", "5\n\x1b\x1b",                  // help and the image routine
      "1\nSTAFF.DBF\n",                           // the database chosen again
  };
  for (const char* keys : runs) {
    SCOPED_TRACE(keys);
    TempDir dir;
    HandOverDatabase(dir);
    const FileState before = StateOf(dir, "STAFF.DBF");
    RunBinary(std::string(keys) + "\n\n\n99\n", {{"TPUTIL_PRINTER", "printer.txt"}});
    ExpectSameState(before, StateOf(dir, "STAFF.DBF"));
  }
}

// A printer that is the database under any name is one that cannot be
// opened; the database stays as it was.
TEST(DatabaseUntouched, APrinterThatIsTheDatabaseCannotBeOpened) {
  // "" for the database's absolute path.
  const std::string spellings[] = {"staff.dbf", "sub/../STAFF.DBF", "SYMLINK.TXT", "hard.txt", ""};
  for (const std::string& spelling : spellings) {
    for (const char* feature : {kReportOnPrinter, kListingOnPrinter, kDescriptionOnPrinter}) {
      TempDir dir;
      HandOverDatabase(dir);
      std::filesystem::create_symlink("STAFF.DBF", dir.path() / "symlink.txt");
      std::filesystem::create_hard_link(dir.path() / "STAFF.DBF", dir.path() / "hard.txt");
      const std::string printer = spelling.empty() ? dir / "STAFF.DBF" : spelling;
      SCOPED_TRACE(printer + " " + feature);
      const FileState before = StateOf(dir, "STAFF.DBF");
      const BinaryRunResult run = RunBinary(std::string(feature) + "\n\n\ne\n99\n", {{"TPUTIL_PRINTER", printer}});
      EXPECT_EQ(GeneralReportCode(run), "68");
      ExpectSameState(before, StateOf(dir, "STAFF.DBF"));
    }
  }
}

// Every screen and pause of a run, the typed name `typed` shown as `as`.
std::string ScreensOf(const BinaryRunResult& run, const std::string& typed, const std::string& as) {
  std::string all;
  for (const auto* list : {&run.screens, &run.pauses}) {
    for (std::string screen : *list) {
      for (auto at = screen.find(typed); at != std::string::npos; at = screen.find(typed)) {
        screen.replace(at, typed.size(), as);
      }
      all += screen;
    }
  }
  return all;
}

// The memo file beside the database is refused as an output, and as the
// printer, just as the database itself is: the same screens, and its bytes
// stay as they were.
TEST(DatabaseUntouched, TheMemoFileIsRefusedAsTheDatabaseIs) {
  const std::string outputs[] = {
      "2\n%s\n\n",                          // the export
      "2\nOUT.TXT\nf\n%s\n",                // the export's description
      "4\n3\n%s\n",                         // the structure into a file
      "3\n2\n%s\n1\nALL\n40\nnn\n\nn\n\n",  // the report into a file
  };
  for (const std::string& output : outputs) {
    std::string screens[2];
    for (int memo = 0; memo < 2; ++memo) {
      TempDir dir;
      HandOverDatabase(dir);
      dir.Write("staff.dbt", std::string(1024, 'm'));
      const std::string name = memo ? "STAFF.DBT" : "STAFF.DBF";
      const auto at = output.find("%s");
      const std::string keys = output.substr(0, at) + name + output.substr(at + 2);
      SCOPED_TRACE(keys);
      const FileState before = StateOf(dir, "staff.dbt");
      const BinaryRunResult run = RunBinary(keys + "\n\n\n99\n");
      screens[memo] = ScreensOf(run, "STAFF.DBT", "STAFF.DBF");
      ExpectSameState(before, StateOf(dir, "staff.dbt"));
    }
    EXPECT_EQ(screens[1], screens[0]) << output;
  }
  for (const char* feature : {kReportOnPrinter, kListingOnPrinter}) {
    TempDir dir;
    HandOverDatabase(dir);
    dir.Write("staff.dbt", std::string(1024, 'm'));
    const FileState before = StateOf(dir, "staff.dbt");
    const BinaryRunResult run = RunBinary(std::string(feature) + "\n\n\ne\n99\n", {{"TPUTIL_PRINTER", "STAFF.DBT"}});
    EXPECT_EQ(GeneralReportCode(run), "68");
    ExpectSameState(before, StateOf(dir, "staff.dbt"));
  }
}

}  // namespace
}  // namespace tputil
