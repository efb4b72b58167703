// Several databases and folders of them in one run: each converted or
// checked on its own, side by side, told in order, a broken one named and
// leaving nothing, the others written whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/command_run.h"
#include "support/dbf_builder.h"
#include "support/temp_dir.h"

namespace tputil {
namespace {

namespace fs = std::filesystem;

// The stars in the second record mark an overflow in PAY, so a table written here brings one line
// of warning on export and a finding in the check.
void WriteSmall(const std::string& path, const std::string& name) {
  testing::DbfBuilder dbf;
  dbf.AddField("NAME", 'C', 10);
  dbf.AddField("PAY", 'N', 8, 2);
  dbf.AddRecord({name, "1234.50"});
  dbf.AddRecord({"Jones", "*****"});
  // Paths such as in/2019/north.Dbf need their folders made before the table is written.
  fs::create_directories(fs::path(path).parent_path());
  dbf.WriteTo(path);
}

// Every file under `folder`, as paths relative to it, sorted.
std::vector<std::string> FilesUnder(const fs::path& folder) {
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) files.push_back(entry.path().lexically_relative(folder).string());
  }
  // A directory is walked in no specified order; sorted by byte, digits and capitals come before
  // small letters, as the expected lists have them.
  std::sort(files.begin(), files.end());
  return files;
}

TEST(ManyDatabases, AFolderIsConvertedFileByFileAndABrokenOneIsNamed) {
  testing::TempDir dir;
  WriteSmall(dir / "in/b.dbf", "Brown");
  WriteSmall(dir / "in/A.DBF", "Adams");
  // One folder down and with its extension in mixed case: the flat run has to pass it over, the
  // recursive one to take it.
  WriteSmall(dir / "in/2019/north.Dbf", "North");
  dir.Write("in/BROKEN.DBF", "not a database at all, but long enough to hold a block");
  dir.Write("in/notes.txt", "not a database by its name");

  // Two jobs may finish in either order, but the messages must come in name order, the broken file
  // in its place. The count of 3 leaves out notes.txt and the table in 2019.
  const auto flat = testing::RunTputil({"--csv", "in", "--output", "out", "--jobs", "2"});
  EXPECT_EQ(flat.status, 1);
  EXPECT_EQ(flat.errors,
            "2 records written to out/A.csv, 0 deleted records left out; text read as CP437 (assumed)\n"
            "PAY: 1 value of overflow stars, made missing\n"
            "tputil: in/BROKEN.DBF: no dBase file (first byte 0x6E); not read\n"
            "2 records written to out/b.csv, 0 deleted records left out; text read as CP437 (assumed)\n"
            "PAY: 1 value of overflow stars, made missing\n"
            "tputil: 3 databases: 2 written, 1 failed: in/BROKEN.DBF\n");
  // The whole list is compared, so a leftover of BROKEN.DBF would show.
  EXPECT_EQ(FilesUnder(dir.path() / "out"), (std::vector<std::string>{"A.csv", "b.csv"}));
  EXPECT_EQ(dir.Read("out/A.csv"), "NAME,PAY\r\nAdams,1234.50\r\nJones,\r\n");

  // The subfolder is rebuilt below the output, and the broken file still makes the status 1.
  const auto deep = testing::RunTputil({"--sav", "in", "--recursive", "--output", "deep"});
  EXPECT_EQ(deep.status, 1);
  EXPECT_EQ(FilesUnder(dir.path() / "deep"), (std::vector<std::string>{"2019/north.sav", "A.sav", "b.sav"}));
}

TEST(ManyDatabases, OutputsThatWouldClashAndAnOutputThatIsNoFolderAreRefused) {
  testing::TempDir dir;
  WriteSmall(dir / "one/X.DBF", "One");
  WriteSmall(dir / "two/X.DBF", "Two");
  // Both tables would become X.csv, so the first named gets it and the second fails. one/X.DBF
  // given again is no further database: the total is 2.
  const auto clash = testing::RunTputil({"--csv", "one/X.DBF", "two/X.DBF", "one/X.DBF"});
  EXPECT_EQ(clash.status, 1);
  EXPECT_NE(clash.errors.find("tputil: X.csv: would be written twice, as the output of one/X.DBF and of two/X.DBF; "
                              "nothing written\n"),
            std::string::npos)
      << clash.errors;
  EXPECT_NE(clash.errors.find("tputil: 2 databases: 1 written, 1 failed: two/X.DBF\n"), std::string::npos);
  EXPECT_EQ(dir.Read("X.csv"), "NAME,PAY\r\nOne,1234.50\r\nJones,\r\n");

  dir.Write("file.txt", "");
  const auto not_folder = testing::RunTputil({"--csv", "one", "two", "--output", "file.txt"});
  EXPECT_EQ(not_folder.status, 1);
  // Searching backwards from position 0 can match at the start alone, so this tests how the
  // message begins.
  EXPECT_EQ(not_folder.errors.rfind("tputil: file.txt: is no folder", 0), 0u) << not_folder.errors;
}

TEST(ManyDatabases, TheCheckTellsEachFileInOrderAndGivesTheHighestStatus) {
  testing::TempDir dir;
  WriteSmall(dir / "A.DBF", "Adams");  // overflow stars: a finding
  testing::DbfBuilder clean;
  clean.AddField("NAME", 'C', 10);
  clean.AddRecord({"Clean"});
  clean.WriteTo(dir / "B.DBF");
  // B is named before A, so the output has to follow the arguments and not the alphabet. The
  // status 1 comes from A, though B has no finding.
  const auto found = testing::RunTputil({"--check", "B.DBF", "A.DBF"});
  EXPECT_EQ(found.status, 1);
  EXPECT_EQ(found.output.rfind("B.DBF: dBase III", 0), 0u) << found.output;
  EXPECT_NE(found.output.find("\nA.DBF: dBase III"), std::string::npos) << found.output;
  // The findings are on standard output; standard error holds the closing count and nothing else.
  EXPECT_EQ(found.errors, "tputil: 2 databases checked\n");
  // An unread file outranks a finding: status 2, not 1. It is still counted among the 2 databases.
  const auto missing = testing::RunTputil({"--check", "B.DBF", "NONE.DBF"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.errors, "tputil: NONE.DBF: file not found\ntputil: 2 databases checked; not read: NONE.DBF\n");
}

}  // namespace
}  // namespace tputil
