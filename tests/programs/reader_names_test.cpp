// The SDF file's name as each program names it: quoted by the package's own
// rules, or the run refused before anything is written.
#include <gtest/gtest.h>

#include <filesystem>

#include "programs/reader_program.h"
#include "support/command_run.h"
#include "support/dbf_builder.h"
#include "support/temp_dir.h"

namespace tputil {
namespace reader_names_test {

// Runs tputil on one-record databases with awkward file names, each in a fresh temporary folder,
// and looks at what the SDF name became. Where a package can quote the name, the generated program
// is read back and searched for the exact quoted text. Where it cannot, the exit status, the error
// text and the count of files left in the folder together show that the run stopped before
// writing.
void WriteDatabase(const testing::TempDir& dir, const std::string& name) {
  testing::DbfBuilder db;
  db.AddField("NAME", 'C', 4);
  db.AddRecord({"Ann"});
  db.WriteTo(dir / name);
}

// Folders count as entries too, and what lies inside them does not, so a stray output of either
// kind raises the result above 1.
std::size_t FilesIn(const testing::TempDir& dir) {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++count;
  return count;
}

TEST(ReaderNames, EachProgramNamesTheSdfFileByItsPackagesQuoting) {
  testing::TempDir dir;
  // A "\" is part of the name: the programs must not read "b.TXT".
  WriteDatabase(dir, "a\\b'c.DBF");
  const auto run = testing::RunTputil(
      {"--sdf", "a\\b'c.DBF", "--layout", "none", "--reader", "pspp", "--reader", "r", "--reader", "sas"});
  ASSERT_EQ(run.status, 0) << run.errors;
  // PSPP and SAS double the apostrophe and leave the backslash single; R, below, quotes with
  // double quotes, so there the backslash is doubled and the apostrophe stays.
  EXPECT_NE(dir.Read("a\\b'c.sps").find("FILE HANDLE SDF /NAME='a\\b''c.TXT' "), std::string::npos);
  EXPECT_NE(dir.Read("a\\b'c.R").find("  sdf <- \"a\\\\b'c.TXT\"\n"), std::string::npos);
  EXPECT_NE(dir.Read("a\\b'c_read.sas").find("  infile 'a\\b''c.TXT' "), std::string::npos);

  // R takes a line end in a string as an escape.
  WriteDatabase(dir, "n\nl.DBF");
  ASSERT_EQ(testing::RunTputil({"--sdf", "n\nl.DBF", "--layout", "none", "--reader", "r"}).status, 0);
  EXPECT_NE(dir.Read("n\nl.R").find("  sdf <- \"n\\012l.TXT\"\n"), std::string::npos);
}

TEST(ReaderNames, ANameAProgramCannotHoldIsRefusedBeforeAnythingIsWritten) {
  struct Case {
    const char* database;
    const char* reader;
    const char* message;
  };
  const Case cases[] = {
      {"q\"x.DBF", "stata", "tputil: q\"x.TXT: cannot be named in the Stata dictionary: its name holds a double quote"},
      {"a\\b.DBF", "stata", "tputil: a\\b.TXT: cannot be named in the Stata dictionary: its name holds a backslash"},
      {"m$x.DBF", "stata", "tputil: m$x.TXT: cannot be named in the Stata dictionary: its name holds a dollar sign"},
      {"n\nl.DBF", "pspp", "cannot be named in the PSPP program: its name holds a control character; nothing written"},
      {"n\nl.DBF", "sas", "cannot be named in the SAS program: its name holds a control character; nothing written"},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    WriteDatabase(dir, c.database);
    // R comes first and can quote each of these names, so a program written before all readers
    // were checked would show up in the file count.
    const auto run = testing::RunTputil({"--sdf", c.database, "--reader", "r", "--reader", c.reader});
    EXPECT_EQ(run.status, 1) << c.database;
    EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
    // The first line end is also the last character: the message is one line even when the name
    // itself holds a line end.
    EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << run.errors;
    EXPECT_EQ(FilesIn(dir), 1u) << c.database;  // the database alone
  }
  EXPECT_EQ(UnquotableName(ReaderPackage::kStata, "STAFF.TXT"), std::nullopt);
  EXPECT_EQ(UnquotableName(ReaderPackage::kR, "\x01\x7F"), std::nullopt);
  // Only the slash parts folder from name here; the backslash stays in the name.
  EXPECT_EQ(NameInItsFolder("out/a\\b.TXT"), "a\\b.TXT");
}

}  // namespace reader_names_test
}  // namespace tputil
