// The data check: the file's line, a finding per fault with its count, and
// the exits a script tells a clean file by.
#include <gtest/gtest.h>

#include "support/command_run.h"
#include "support/dbf_builder.h"
#include "support/demo_databases.h"
#include "support/temp_dir.h"

namespace tputil {
namespace database_check_test {

// The fields most tests here share. Their widths make the sizes the tests expect: a record takes 1
// + 8 + 6 + 8 + 1 = 24 bytes with its deletion mark, and the header 32 + 4 * 32 + 1 = 161.
// Changing a field changes those numbers. Each caller gets its own builder to alter.
testing::DbfBuilder Fields() {
  testing::DbfBuilder dbf;
  dbf.AddField("NAME", 'C', 8);
  dbf.AddField("PAY", 'N', 6, 1);
  dbf.AddField("DAY", 'D', 8);
  dbf.AddField("OK", 'L', 1);
  return dbf;
}

// Each row spoils a fresh database in one way and lists every finding expected, in order. An extra
// finding fails the row as surely as a missing one.
TEST(DatabaseCheck, CountsEachKindOfFaultAndExits1) {
  struct Case {
    const char* what;
    // Takes the builder itself rather than records, so a row can also falsify the header's facts
    // before the file is written.
    std::function<void(testing::DbfBuilder&)> make;
    std::vector<std::string> findings;
  };
  const Case cases[] = {
      {"values",
       [](testing::DbfBuilder& dbf) {
         // PAY's two bad numbers are "1,5" and "abc", with the stars counted apart. DAY's are
         // month 13 and the all-zero date. For OK only "x" is a fault: "?" and blanks pass, as
         // blanks do in the other fields.
         dbf.AddRecord({"ok", "12.5", "19900101", "T"});
         dbf.AddRecord({"x", "1,5", "19901301", "x"});
         dbf.AddRecord({"y", "******", "00000000", "?"});
         dbf.AddRecord({"", "abc", "", ""});
       },
       {"PAY: 2 values that are not numbers", "PAY: 1 value of overflow stars", "DAY: 2 values that are not dates",
        "OK: 1 value that is not a truth value"}},
      {"control bytes",
       [](testing::DbfBuilder& dbf) {
         dbf.AddRecord({"a\rb\nc", "1", "", ""});
         // The length is given because a plain literal would end at the NUL. This value yields the
         // one NUL counted, and 0x01 and 0x7F are the two other control bytes. The NULs that end
         // "pad" in the next record add nothing to the count.
         dbf.AddRecord({std::string("a\0b\x01\x7F", 5), "2", "", ""});
         dbf.AddRecord({std::string("pad\0\0", 5), "3", "", ""});
       },
       {"NAME: 1 CR byte in text", "NAME: 1 LF byte in text", "NAME: 1 NUL byte in text",
        "NAME: 2 other control bytes in text"}},
      {"file",
       [](testing::DbfBuilder& dbf) {
         dbf.AddRecord({"a", "1", "", ""});
         dbf.recordCount = 3;
         dbf.endOfFileMarker = false;
         // 32 * 5 + 1 is the true 161: the header block, four field descriptors and the byte that
         // closes them. The 2 added give the 163 in the finding.
         dbf.headerLength = 32 * 5 + 1 + 2;
       },
       {"FILE: the header counts 3 records; the file holds 1, which are read", "FILE: the end-of-file mark is missing",
        "FILE: header length 163 disagrees with 4 fields, which take 161 bytes"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    testing::DbfBuilder dbf = Fields();
    c.make(dbf);
    dbf.WriteTo(dir / "T.DBF");
    const auto run = testing::RunTputil({"--check", "T.DBF"});
    EXPECT_EQ(run.status, 1) << run.errors;
    std::vector<std::string> lines;
    std::istringstream out(run.output);
    for (std::string line; std::getline(out, line);) lines.push_back(line);
    // The lines after this use lines[0] and begin() + 1, which are undefined on an empty vector.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].rfind("T.DBF: dBase III (version byte 0x03), ", 0), 0u) << lines[0];
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), c.findings);
  }
}

TEST(DatabaseCheck, ACleanFileHasItsLineAloneAndExits0) {
  testing::TempDir dir;
  testing::DbfBuilder dbf = Fields();
  // Values near the edge of a fault: 0x82 is a character in CP1252, and 2000 was a leap year, so
  // February 29 is a real date.
  dbf.AddRecord({"caf\x82", "-1.5", "20000229", "F"});
  dbf.AddRecord({"", "", "", ""});
  // Built to bytes first, so that the header's code page byte, at offset 29, can be set before the
  // file is written.
  std::string bytes = dbf.Build();
  bytes[29] = 0x03;
  dir.Write("CLEAN.DBF", bytes);
  const auto run = testing::RunTputil({"--check", "CLEAN.DBF"});
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(
      run.output,
      "CLEAN.DBF: dBase III (version byte 0x03), 2 records (the file holds 2), header 161 bytes, record 24 bytes, "
      "code page CP1252 (declared)\n");
  // The demo databases are held to the same standard, so a change to them that brings in a finding
  // fails here.
  testing::WriteDemoDatabases(dir.path());
  for (const std::string& name : testing::DemoDatabaseNames()) {
    EXPECT_EQ(testing::RunTputil({"--check", name}).status, 0) << name;
  }
}

// A listing that cannot be written is told apart from a finding, and said;
// so is --help's.
TEST(DatabaseCheck, AListingThatCannotBeWrittenHasAStatusOfItsOwn) {
  testing::TempDir dir;
  testing::WriteDemoDatabases(dir.path());
  for (const std::string& command : {std::string("--check STAFF.DBF"), std::string("--help")}) {
    // The shell is there for the redirection: every write to Linux's /dev/full fails as if the
    // disk were full.
    const auto run = testing::RunCommand({"sh", "-c", std::string(TPUTIL_BINARY " ") + command + " >/dev/full"});
    // The check needs a status of its own, since 1 already means findings and 2 a file that is no
    // database. --help has no findings to be confused with, so it gives 1.
    EXPECT_EQ(run.status, command == "--help" ? 1 : 4) << command;
    EXPECT_EQ(run.errors, "tputil: standard output: disk full\n") << command;
  }
}

TEST(DatabaseCheck, BytesInvalidInTheCodePageAndMissingMemosAreFindings) {
  testing::TempDir dir;
  testing::DbfBuilder dbf;
  dbf.AddField("T", 'C', 4);
  dbf.AddField("M", 'M', 10);
  // The memo field holds a block number: 1 and 5 here, and blank in the third record, which has no
  // memo and is never counted as missing.
  dbf.AddRecord({"\x81\x8D", "1"});
  dbf.AddRecord({"ok", "5"});
  dbf.AddRecord({"ok", ""});
  dbf.version = 0x83;
  std::string bytes = dbf.Build();
  bytes[29] = 0x03;  // CP1252, where 0x81 and 0x8D stand for nothing
  dir.Write("BAD.DBF", bytes);
  const std::string no_memo = testing::RunTputil({"--check", "BAD.DBF"}).output;
  // Both invalid bytes sit in one value, so the count is of bytes, not of values.
  EXPECT_NE(no_memo.find("\nT: 2 bytes invalid in CP1252\nM: 2 memos in a missing memo file\n"), std::string::npos)
      << no_memo;
  // The name differs from BAD.DBF in letter case and must still be found. Block 0 is the 512-byte
  // header and block 1 holds the text, ended by two 0x1A bytes; so memo 1 is there, and memo 5,
  // past the end, is the one missing.
  dir.Write("Bad.dbt", std::string(512, '\0') + "text\x1A\x1A");
  const std::string memo = testing::RunTputil({"--check", "BAD.DBF"}).output;
  EXPECT_NE(memo.find("\nM: 1 memo missing from the memo file\n"), std::string::npos) << memo;
}

// Bytes after the end-of-file mark, a line end most often, are no records
// the header fails to count.
TEST(DatabaseCheck, BytesAfterTheEndMarkAreTrailingBytes) {
  testing::TempDir dir;
  testing::DbfBuilder dbf = Fields();
  dbf.AddRecord({"a", "1", "", ""});
  const std::string bytes = dbf.Build();
  // 30 bytes are more than a 24-byte record, so a count of records taken from the file's size
  // alone would find one too many.
  const std::pair<std::string, std::string> cases[] = {
      {"\n", "FILE: 1 trailing byte after the end-of-file mark\n"},
      {std::string(30, '\n'), "FILE: 30 trailing bytes after the end-of-file mark\n"},
  };
  for (const auto& [after, finding] : cases) {
    dir.Write("T.DBF", bytes + after);
    const auto run = testing::RunTputil({"--check", "T.DBF"});
    EXPECT_EQ(run.status, 1);
    // Drops the file's own line; what is left must be this one finding and nothing else.
    EXPECT_EQ(run.output.substr(run.output.find('\n') + 1), finding);
  }
  std::string unmarked = bytes;
  // The file keeps its length, so the last byte is now both a missing mark and a stray byte, and
  // both are reported.
  unmarked.back() = '\n';  // the mark's place holds a line end
  dir.Write("T.DBF", unmarked);
  const std::string output = testing::RunTputil({"--check", "T.DBF"}).output;
  EXPECT_EQ(output.substr(output.find('\n') + 1),
            "FILE: the end-of-file mark is missing\nFILE: 1 trailing byte after the last record\n");
}

// A field name is bytes of the file: printed raw, a control byte among them
// would move the user's terminal or split a line of the listing.
TEST(DatabaseCheck, FieldNamesShowTheirControlBytesHereAndInTheStructureListing) {
  testing::TempDir dir;
  testing::DbfBuilder dbf;
  // The name holds the terminal sequence that clears the screen, then a line feed. The value "x"
  // is not a number, which makes the check print the name in a finding.
  dbf.AddField("A\x1b[2J\nB", 'N', 4);
  dbf.AddRecord({"x"});
  dbf.WriteTo(dir / "ODD.DBF");
  const auto check = testing::RunTputil({"--check", "ODD.DBF"});
  EXPECT_NE(check.output.find("\nA\\x1b[2J\\x0aB: 1 value that is not a number\n"), std::string::npos) << check.output;
  const auto listing = testing::RunTputil({"--structure", "ODD.DBF"});
  ASSERT_EQ(listing.status, 0) << listing.errors;
  // Each control byte becomes four printable characters, so the name outgrows its column and the
  // type follows after a single space.
  EXPECT_NE(listing.output.find("\n    1  A\\x1b[2J\\x0aB N      4     0 \r\n"), std::string::npos) << listing.output;
  EXPECT_EQ(listing.output.find('\x1b'), std::string::npos);
}

// A file of another kind, a file that is not there and a missing argument all give 2, so a script
// can tell "could not check" from the 1 of "checked, with findings".
TEST(DatabaseCheck, ANonDatabaseExits2) {
  testing::TempDir dir;
  dir.Write("NOT.DBF", "plain text, long enough to fill a header block");
  EXPECT_EQ(testing::RunTputil({"--check", "NOT.DBF"}).status, 2);
  EXPECT_EQ(testing::RunTputil({"--check", "MISSING.DBF"}).status, 2);
  EXPECT_EQ(testing::RunTputil({"--check"}).status, 2);
}

}  // namespace database_check_test
}  // namespace tputil
