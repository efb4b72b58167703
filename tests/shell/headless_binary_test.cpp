#include <gtest/gtest.h>

#include "support/binary_run.h"
#include "support/dbf_builder.h"
#include "support/temp_dir.h"

namespace tputil {
namespace {

using testing::RunBinary;
using testing::TempDir;

TEST(HeadlessBinary, RunsFromStartUpToChoice99) {
  TempDir dir;
  // CR LF counts as one Enter; LF alone and CR alone end lines too.
  auto run = RunBinary("\r\nc\r99\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.errors, "");
  ASSERT_EQ(run.screens.size(), 3u);
  EXPECT_EQ(run.screens[0].substr(0, 30), "REPORT:Print, Examine database");
  EXPECT_EQ(run.screens[2].substr(0, 19), "NO DATABASE IN USE\n");
  // Every screen is 25 rows with trailing blanks dropped.
  for (const std::string& screen : run.screens) {
    EXPECT_EQ(std::count(screen.begin(), screen.end(), '\n'), 25);
    EXPECT_EQ(screen.find(" \n"), std::string::npos);
  }
}

TEST(HeadlessBinary, EndsWithStatus3WhenTheInputEnds) {
  TempDir dir;
  auto run = RunBinary("\nc\n");
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.errors, "input ended\n");
  EXPECT_EQ(run.screens.size(), 3u);
}

TEST(HeadlessBinary, ListsOpensAndCreatesNamesOfAUtf8System) {
  TempDir dir;
  testing::DbfBuilder staff;
  staff.AddField("NAME", 'C', 6);
  staff.AddRecord({"Smith"});
  staff.WriteTo(dir / "M\xc3\xbcller.DBF");
  // The name typed as it is listed, ü sent in UTF-8 as a terminal sends it;
  // the export's default name is then created in UTF-8 beside the database.
  const std::string keys = "M\xc3\xbcller\n2\n\n\n99\n";
  for (const char* locale : {"C.UTF-8", "C"}) {
    SCOPED_TRACE(locale);
    auto run = RunBinary(keys, {{"LC_ALL", locale}});
    EXPECT_EQ(run.status, 0);
    ASSERT_GE(run.screens.size(), 2u);
    if (std::string(locale) == "C") {
      // Byte for byte, the UTF-8 name is two PC characters where ü stands.
      EXPECT_NE(run.screens[0].find("M\u251c\u255dller.DBF"), std::string::npos);
      ASSERT_EQ(run.pauses.size(), 2u);
      EXPECT_NE(run.pauses[1].find("No dBASE III file found named:M\u00fcller.dbf"), std::string::npos);
      continue;
    }
    EXPECT_NE(run.screens[0].find("\nM\u00fcller.DBF\n"), std::string::npos);
    ASSERT_EQ(run.screens.size(), 5u);
    EXPECT_EQ(run.screens[1].substr(0, 11), "M\u00fcller.dbf");
    EXPECT_NE(run.screens[2].find("Enter name of output file:(M\u00fcller.TXT):"), std::string::npos);
    EXPECT_EQ(dir.Read("M\xc3\xbcller.TXT"), "Smith \r\n");
  }
}

}  // namespace
}  // namespace tputil
