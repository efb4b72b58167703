// Several databases into one dataset: one SQLite table or one Parquet
// file, a first column naming each record's database, fields matched by
// name whatever their letter case, widths and decimals widened to hold
// every database's values, a field of another kind refused with nothing
// written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "support/command_run.h"
#include "support/dbf_builder.h"
#include "support/temp_dir.h"

namespace tputil {
namespace combined_batch_test {

namespace fs = std::filesystem;

const fs::path kJudges = fs::path(TPUTIL_SOURCE_DIR) / "tests" / "parquet_judges";

// A: PAY of 2 decimals, a short ID, a date, and a deleted record.
void WriteStaff(const std::string& path) {
  testing::DbfBuilder dbf;
  dbf.AddField("NAME", 'C', 10);
  dbf.AddField("PAY", 'N', 8, 2);
  dbf.AddField("ID", 'N', 5);
  dbf.AddField("HIRED", 'D', 8);
  dbf.AddRecord({"Adams", "1234.50", "7", "20200131"});
  dbf.AddRecord({"Gone", "1.00", "8", "20210101"}, true);
  dbf.AddRecord({"Brown", "", "", ""});
  fs::create_directories(fs::path(path).parent_path());
  dbf.WriteTo(path);
}

// B: the name in small letters, PAY wider with no decimals, an ID of 20
// digits, a field of its own named SOURCE, and one A lacks.
void WriteBranch(const std::string& path) {
  testing::DbfBuilder dbf;
  dbf.AddField("name", 'C', 20);
  dbf.AddField("PAY", 'N', 12);
  dbf.AddField("ID", 'N', 20);
  dbf.AddField("SOURCE", 'C', 4);
  dbf.AddField("OK", 'L', 1);
  dbf.AddRecord({"Clark", "123456789012", "12345678901234567890", "x", "T"});
  fs::create_directories(fs::path(path).parent_path());
  dbf.WriteTo(path);
}

// A Visual FoxPro table whose ID is a 32-bit binary integer.
void WriteFox(const std::string& path) {
  testing::DbfBuilder fox;
  fox.version = 0x30;
  fox.form = testing::DbfBuilder::Form::kVisual;
  fox.AddField("NAME", 'C', 6);
  fox.AddField("ID", 'I', 4);
  fox.AddRawRecord(" Fox   " + std::string("\x2a\x00\x00\x00", 4));
  fs::create_directories(fs::path(path).parent_path());
  fox.WriteTo(path);
}

std::string Sqlite(const std::string& file, const std::string& sql) {
  const auto run = testing::RunCommand({"sqlite3", "-separator", "|", file, sql});
  EXPECT_EQ(run.status, 0) << run.errors;
  return run.output;
}

TEST(CombinedBatch, OneTableHoldsEveryDatabaseWithItsSourceAndWidenedFields) {
  if (!testing::ProgramInstalled("sqlite3")) GTEST_SKIP() << "sqlite3 is not installed";
  testing::TempDir dir;
  WriteStaff(dir / "A.DBF");
  WriteBranch(dir / "B.DBF");
  const auto run = testing::RunTputil({"--sqlite", "all.sqlite", "--combine", "A.DBF", "B.DBF"});
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.errors,
            "2 records from A.DBF, 1 deleted records left out; text read as CP437 (assumed)\n"
            "1 records from B.DBF, 0 deleted records left out; text read as CP437 (assumed)\n"
            "tputil: 2 databases: 3 records written to all.sqlite, table A\n");
  // SOURCE is a field's, so the databases' column is source_2; PAY takes
  // B's 12 digits and A's 2 decimals; ID's 20 digits go past 64 bits.
  EXPECT_EQ(Sqlite("all.sqlite", "SELECT name, type FROM pragma_table_info('A')"),
            "source_2|TEXT\nNAME|TEXT\nPAY|REAL\nID|TEXT\nHIRED|TEXT\nSOURCE|TEXT\nOK|INTEGER\n");
  EXPECT_EQ(Sqlite("all.sqlite", "SELECT * FROM A"),
            "A.DBF|Adams|1234.5|7|2020-01-31||\n"
            "A.DBF|Brown|||||\n"
            "B.DBF|Clark|123456789012.0|12345678901234567890||x|1\n");

  // The same table again is refused, and then replaced under --table's name.
  const auto again = testing::RunTputil({"--sqlite", "all.sqlite", "--combine", "B.DBF", "A.DBF", "--table", "a"});
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.errors.find("tputil: all.sqlite: has a table a already; --replace replaces it; nothing written\n"),
            std::string::npos)
      << again.errors;
  const auto replaced =
      testing::RunTputil({"--sqlite", "all.sqlite", "--combine", "B.DBF", "--table", "a", "--replace", "--deleted"});
  ASSERT_EQ(replaced.status, 0) << replaced.errors;
  EXPECT_EQ(Sqlite("all.sqlite", "SELECT * FROM a"), "B.DBF|0|Clark|123456789012|12345678901234567890|x|1\n");
}

TEST(CombinedBatch, AFieldOfAnotherKindIsRefusedBeforeAnythingIsWritten) {
  testing::TempDir dir;
  WriteStaff(dir / "A.DBF");
  testing::DbfBuilder text_pay;
  text_pay.AddField("Pay", 'C', 5);
  text_pay.AddRecord({"lots"});
  text_pay.WriteTo(dir / "C.DBF");
  testing::DbfBuilder logical_date;
  logical_date.AddField("NAME", 'M', 10);  // memo and character fields are both text
  logical_date.AddField("HIRED", 'L', 1);
  logical_date.AddRecord({"", "T"});
  logical_date.WriteTo(dir / "D.DBF");
  dir.Write("kept.sqlite", "");

  struct Case {
    std::vector<std::string> arguments;
    std::string error;
    std::string output;
  };
  const Case cases[] = {
      {{"--parquet", "A.DBF", "C.DBF", "--combine"},
       "tputil: C.DBF: field Pay is text here but a number in A.DBF; nothing written\n",
       "combined.parquet"},
      {{"--sqlite", "new.sqlite", "--combine", "A.DBF", "D.DBF"},
       "tputil: D.DBF: field HIRED is a logical here but a date in A.DBF; nothing written\n",
       "new.sqlite"},
      {{"--sqlite", "kept.sqlite", "--combine", "D.DBF", "A.DBF"},
       "tputil: A.DBF: field HIRED is a date here but a logical in D.DBF; nothing written\n",
       "kept.sqlite"},
      {{"--parquet", "A.DBF", "--combine", "--as-text", "WAGE"},
       "tputil: A.DBF: has no field WAGE to keep as text, nor has any other database\n",
       "combined.parquet"},
  };
  for (const Case& test : cases) {
    const auto run = testing::RunTputil(test.arguments);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, test.error);
    EXPECT_EQ(test.output == "kept.sqlite", dir.Exists(test.output)) << test.output;
  }
  EXPECT_EQ(dir.Read("kept.sqlite"), "");
  // Numbers kept as text go with text.
  const auto as_text = testing::RunTputil({"--parquet", "A.DBF", "C.DBF", "--combine", "--as-text", "pay"});
  EXPECT_EQ(as_text.status, 0) << as_text.errors;
  EXPECT_TRUE(dir.Exists("combined.parquet"));
}

TEST(CombinedBatch, OptionsThatDoNotGoWithCombineAreRefused) {
  struct Case {
    std::vector<std::string> arguments;
    std::string error;
  };
  const Case cases[] = {
      {{"--csv", "A.DBF", "--combine"}, "--combine goes with --parquet or --sqlite"},
      {{"--parquet", "A.DBF", "--combine", "--jobs", "2"}, "--jobs does not go with --combine, which writes one file"},
      {{"--sqlite", "f.sqlite", "A.DBF", "B.DBF"}, "more than one database: B.DBF"},
      {{"--sqlite", "f.sqlite", "in", "--recursive"}, "--recursive goes with --sqlite only with --combine"},
      {{"--sqlite", "f.sqlite", "A.DBF", "in", "--combine", "--recursive"}, ""},
  };
  for (const Case& test : cases) {
    const ParsedCommandLine parsed = ParseCommandLine(test.arguments);
    EXPECT_EQ(parsed.error, test.error) << test.arguments[0];
    if (test.error.empty()) {
      EXPECT_TRUE(parsed.line.combine && parsed.line.recursive);
      EXPECT_EQ(parsed.line.databases, (std::vector<std::string>{"A.DBF", "in"}));
    }
  }
}

// What the judge of Parquet files that runs on Node read from `file`: its
// columns and types, then every value column by column.
std::string ReadWithJudge(const std::string& file) {
  const auto run = testing::RunCommand({"node", (kJudges / "read.mjs").string(), "hyparquet", file});
  EXPECT_EQ(run.status, 0) << run.errors;
  std::ifstream in(file + ".hyparquet.txt");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The values, and the metadata after the statistics.
  return text.substr(0, text.find("stats ")) + text.substr(text.find("metadata "));
}

TEST(CombinedBatch, AFolderBecomesOneParquetFileAndABrokenDatabaseIsNamed) {
  testing::TempDir dir;
  WriteStaff(dir / "in/A.DBF");
  WriteBranch(dir / "in/B.DBF");
  WriteFox(dir / "in/sub/FOX.DBF");
  dir.Write("in/BROKEN.DBF", "not a database at all, but long enough to hold a block");
  const auto run = testing::RunTputil({"--parquet", "in", "--combine", "--recursive", "--output", "all.parquet"});
  // Every database is opened before anything is written: the broken one is named first.
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.errors,
            "tputil: in/BROKEN.DBF: no dBase file (first byte 0x6E); not read\n"
            "2 records from in/A.DBF, 1 deleted records left out; text read as CP437 (assumed)\n"
            "1 records from in/B.DBF, 0 deleted records left out; text read as CP437 (assumed)\n"
            "1 records from in/sub/FOX.DBF, 0 deleted records left out; text read as CP437 (assumed)\n"
            "tputil: 4 databases: 4 records written to all.parquet; 1 failed: in/BROKEN.DBF\n");
  ASSERT_TRUE(dir.Exists("all.parquet"));

  if (!testing::ProgramInstalled("node") || !fs::exists(kJudges / "node_modules" / "hyparquet")) {
    GTEST_SKIP() << "node or the Parquet readers are not installed (tools/install-deps)";
  }
  // ID holds A's 5 digits, B's 20 and the binary integer's; PAY B's 12
  // digits before the point and A's 2 after it. Column by column:
  const std::string n = "\x01";  // a null
  // clang-format off
  const std::vector<std::string> read = {
      "columns 7", "source_2\tSTRING", "NAME\tSTRING", "PAY\tDECIMAL(14,2)", "ID\tDECIMAL(20,0)", "HIRED\tDATE",
      "SOURCE\tSTRING", "OK\tBOOLEAN", "rows 4",
      "in/A.DBF", "in/A.DBF", "in/B.DBF", "in/sub/FOX.DBF",
      "Adams", "Brown", "Clark", "Fox",
      "1234.50", n, "123456789012.00", n,
      "7", n, "12345678901234567890", "42",
      "2020-01-31", n, n, n,
      n, n, "x", n,
      n, n, "true", n,
      "metadata 3", "tputil.database\tin/A.DBF, in/B.DBF, in/sub/FOX.DBF", "tputil.code_page\tCP437",
      "tputil.field_names\t[\"NAME\",\"PAY\",\"ID\",\"HIRED\",\"SOURCE\",\"OK\"]", "groups 1 4"};
  // clang-format on
  std::string expected;
  for (const std::string& line : read) expected += line + "\n";
  EXPECT_EQ(ReadWithJudge("all.parquet"), expected);
}

}  // namespace combined_batch_test
}  // namespace tputil
