// The native files from the command line as a script sees them: the CSV
// byte for byte, the counts on standard error, default names, exits, and
// what is left behind when a run is refused or fails half-way.
#include <gtest/gtest.h>

#include "support/command_run.h"
#include "support/dbf_builder.h"
#include "support/temp_dir.h"

namespace tputil {
namespace native_export_test {

// A memo file of dBase III: block 0 its header, each text from the block
// given, ended by two 0x1A bytes.
std::string MemoFileBytes(const std::vector<std::pair<int, std::string>>& texts) {
  std::string bytes(512, '\0');
  for (const auto& [block, text] : texts) {
    bytes.resize(static_cast<std::size_t>(block) * 512, '\0');
    bytes += text + "\x1A\x1A";
    bytes.resize((bytes.size() + 511) / 512 * 512, '\0');
  }
  return bytes;
}

// Text with quotes, commas and line ends, a dirty number, a date that is no
// day, a memo of each kind and a deleted record, in CP850.
void WriteMixed(const testing::TempDir& dir) {
  testing::DbfBuilder mixed;
  mixed.AddField("NAME", 'C', 12);
  mixed.AddField("PAY", 'N', 7, 2);
  mixed.AddField("HIRED", 'D', 8);
  mixed.AddField("OK", 'L', 1);
  mixed.AddField("NOTE", 'M', 10);
  mixed.AddField("EMPTY", 'C', 0);
  mixed.AddRecord({"M\x81ller, J", "1234.50", "19900225", "T", "1"});
  mixed.AddRecord({"say \"hi\"", "abc", "19901301", "?", ""});
  mixed.AddRecord({"gone", "1", "19910101", "F", "3"}, true);
  mixed.AddRecord({"two\r\nlines", "*******", "", "n", "99"});
  mixed.version = 0x83;
  std::string bytes = mixed.Build();
  bytes[29] = 0x02;  // CP850
  dir.Write("MIXED.DBF", bytes);
  dir.Write("mixed.dbt", MemoFileBytes({{1, "first\r\nmemo"}, {3, "of the deleted one"}}));
}

TEST(NativeExport, CsvIsTheDatabaseByteForByteWithTheCountsOnStandardError) {
  testing::TempDir dir;
  WriteMixed(dir);
  const auto run = testing::RunTputil({"--csv", "MIXED.DBF"});
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(dir.Read("MIXED.csv"),
            "NAME,PAY,HIRED,OK,NOTE\r\n"
            "\"M\xC3\xBCller, J\",1234.50,1990-02-25,true,\"first\r\nmemo\"\r\n"
            "\"say \"\"hi\"\"\",,,,\r\n"
            "\"two\r\nlines\",,,false,\r\n");
  EXPECT_EQ(run.errors,
            "3 records written to MIXED.csv, 1 deleted records left out; text read as CP850 (declared)\n"
            "PAY: 1 value that is not a number, made missing; 1 value of overflow stars, made missing\n"
            "HIRED: 1 value that is not a date, made missing\n"
            "NOTE: 1 memo missing from the memo file\n");

  const auto kept = testing::RunTputil({"--csv", "MIXED.DBF", "--deleted", "--output", "all.csv"});
  ASSERT_EQ(kept.status, 0) << kept.errors;
  const std::string all = dir.Read("all.csv");
  EXPECT_EQ(all.substr(0, all.find("\r\n")), "DELETED,NAME,PAY,HIRED,OK,NOTE");
  EXPECT_NE(all.find("\r\n1,gone,1,1991-01-01,false,of the deleted one\r\n"), std::string::npos) << all;
  EXPECT_NE(all.find("\r\n0,\"say"), std::string::npos) << all;
}

// An empty line is no record to a CSV reader: a row of one empty value is
// written as "".
TEST(NativeExport, ARowOfOneEmptyValueIsAQuotedEmptyField) {
  testing::TempDir dir;
  testing::DbfBuilder one;
  one.AddField("OK", 'L', 1);
  one.AddRecord({" "});
  one.AddRecord({"T"});
  one.AddRecord({"x"});
  one.WriteTo(dir / "ONE.DBF");
  ASSERT_EQ(testing::RunTputil({"--csv", "ONE.DBF"}).status, 0);
  EXPECT_EQ(dir.Read("ONE.csv"), "OK\r\n\"\"\r\ntrue\r\n\"\"\r\n");
  const auto kept = testing::RunTputil({"--csv", "ONE.DBF", "--deleted", "--output", "two.csv"});
  ASSERT_EQ(kept.status, 0) << kept.errors;
  EXPECT_EQ(dir.Read("two.csv"), "DELETED,OK\r\n0,\r\n0,true\r\n0,\r\n");
}

TEST(NativeExport, EachFormatTakesItsDefaultNameAndAnEncodingOverridesTheHeader) {
  testing::TempDir dir;
  WriteMixed(dir);
  for (const char* format : {"csv", "sav", "dta", "xpt"}) {
    const auto run = testing::RunTputil({std::string("--") + format, dir / "MIXED.DBF"});
    EXPECT_EQ(run.status, 0) << format << run.errors;
    EXPECT_TRUE(dir.Exists(std::string("MIXED.") + format)) << format;
  }
  const auto latin = testing::RunTputil({"--csv", "MIXED.DBF", "--output", "l.csv", "--encoding", "cp1252"});
  ASSERT_EQ(latin.status, 0) << latin.errors;
  EXPECT_EQ(dir.Read("l.csv").find("M\xEF\xBF\xBDller"), 25u);
}

// With no code page named, the text is UTF-8 when every byte above 0x7F of
// it is, in any record, deleted ones too: found as well when that byte
// comes after records of ASCII alone.
TEST(NativeExport, TextOfNoNamedPageIsUtf8WhenEveryUpperByteIsWhereverItComes) {
  struct Case {
    const char* name;
    std::vector<std::string> texts;  // the last deleted when `deleted`
    bool deleted;
    const char* format;
    const char* page;
  };
  const std::vector<Case> cases = {
      {"utf8 late", {"plain", "plain", "caf\xC3\xA9"}, false, "csv", "UTF-8 (looks like UTF-8)"},
      {"utf8 then not", {"plain", "caf\xC3\xA9", "\x82t\x82"}, false, "csv", "CP437 (assumed)"},
      {"utf8 deleted", {"plain", "plain", "caf\xC3\xA9"}, true, "csv", "UTF-8 (looks like UTF-8)"},
      {"ascii", {"plain", "plain", "tab\there"}, false, "csv", "CP437 (assumed)"},
      {"utf8 late in sav", {"plain", "plain", "caf\xC3\xA9"}, false, "sav", "UTF-8 (looks like UTF-8)"},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    testing::DbfBuilder db;
    db.AddField("NAME", 'C', 8);
    db.AddField("N", 'N', 3);
    for (std::size_t i = 0; i < c.texts.size(); ++i) {
      db.AddRecord({c.texts[i], std::to_string(i)}, c.deleted && i + 1 == c.texts.size());
    }
    db.WriteTo(dir / "T.DBF");
    const auto run = testing::RunTputil({std::string("--") + c.format, "T.DBF"});
    ASSERT_EQ(run.status, 0) << c.name << run.errors;
    const std::string written = std::to_string(c.texts.size() - c.deleted) + " records written";
    EXPECT_EQ(run.errors.substr(0, run.errors.find('\n')), written + " to T." + c.format + ", " +
                                                               (c.deleted ? "1" : "0") +
                                                               " deleted records left out; text read as " + c.page)
        << c.name;
  }
  testing::TempDir dir;
  testing::DbfBuilder db;
  db.AddField("NAME", 'C', 8);
  for (const char* text : {"plain", "caf\xC3\xA9", "\x82"}) db.AddRecord({text});
  db.WriteTo(dir / "T.DBF");
  ASSERT_EQ(testing::RunTputil({"--csv", "T.DBF"}).status, 0);
  // CP437's e acute, and the two bytes of UTF-8's read as two characters of CP437.
  EXPECT_EQ(dir.Read("T.csv"), "NAME\r\nplain\r\ncaf\xE2\x94\x9C\xE2\x8C\x90\r\n\xC3\xA9\r\n");

  // The UTF-8 after more records than one read of the file holds.
  testing::DbfBuilder large;
  large.AddField("NAME", 'C', 8);
  for (int i = 0; i < 150000; ++i) large.AddRecord({"plain"});
  large.AddRecord({"caf\xC3\xA9"});
  large.WriteTo(dir / "L.DBF");
  const auto run = testing::RunTputil({"--csv", "L.DBF"});
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_NE(run.errors.find("text read as UTF-8 (looks like UTF-8)"), std::string::npos) << run.errors;
  const std::string csv = dir.Read("L.csv");
  EXPECT_EQ(csv.substr(csv.size() - 14), "plain\r\ncaf\xC3\xA9\r\n");
}

TEST(NativeExport, ARefusedRunWritesNothing) {
  testing::TempDir dir;
  WriteMixed(dir);
  const std::string database = dir.Read("MIXED.DBF");
  testing::DbfBuilder bare;  // records, but no fields to make variables of
  bare.AddRecord({});
  bare.WriteTo(dir / "BARE.DBF");
  struct Case {
    std::vector<std::string> arguments;
    int status;
  };
  const Case cases[] = {
      {{"--sav", "MIXED.DBF", "--output", "./MIXED.DBF"}, 1},
      {{"--dta", "MIXED.DBF", "--output", "mixed.dbt"}, 1},
      {{"--csv", "MIXED.DBF", "--encoding", "no-such-page"}, 2},
      {{"--xpt", "NONE.DBF"}, 1},
      {{"--csv", "BARE.DBF", "--deleted"}, 1},
      {{"--sav", "MIXED.DBF", "--layout", "sas"}, 2},
  };
  for (const Case& c : cases) {
    const auto run = testing::RunTputil(c.arguments);
    EXPECT_EQ(run.status, c.status) << ::testing::PrintToString(c.arguments);
    EXPECT_EQ(run.errors.rfind("tputil: ", 0), 0u) << run.errors;
    EXPECT_EQ(run.errors.find("at place"), std::string::npos) << run.errors;
  }
  EXPECT_EQ(dir.Read("MIXED.DBF"), database);
  for (const char* name : {"MIXED.sav", "MIXED.dta", "MIXED.csv", "MIXED.xpt", "NONE.xpt", "BARE.csv"}) {
    EXPECT_FALSE(dir.Exists(name)) << name;
  }
}

// Output names are taken as written by every batch form: a name that differs
// from the database's in letter case alone is another file.
TEST(NativeExport, AnOutputNamedLikeTheDatabaseInOtherLettersIsWrittenAsTheSdfIs) {
  testing::TempDir dir;
  WriteMixed(dir);
  const std::string database = dir.Read("MIXED.DBF");
  const auto csv = testing::RunTputil({"--csv", "MIXED.DBF", "--output", "mixed.dbf"});
  EXPECT_EQ(csv.status, 0) << csv.errors;
  EXPECT_EQ(dir.Read("mixed.dbf").rfind("NAME,PAY,", 0), 0u);
  const auto sdf = testing::RunTputil({"--sdf", "MIXED.DBF", "--output", "Mixed.Dbf", "--layout", "none"});
  EXPECT_EQ(sdf.status, 0) << sdf.errors;
  EXPECT_TRUE(dir.Exists("Mixed.Dbf"));
  EXPECT_EQ(dir.Read("MIXED.DBF"), database);
  for (const char* form : {"--csv", "--sdf"}) {
    const auto refused = testing::RunTputil({form, "MIXED.DBF", "--output", "./MIXED.DBF"});
    EXPECT_EQ(refused.status, 1) << form;
    EXPECT_EQ(refused.errors, "tputil: ./MIXED.DBF: is the database being read; nothing written\n") << form;
  }
}

TEST(NativeExport, AFailureHalfWayRemovesTheUnfinishedFileAndSaysSo) {
  testing::TempDir dir;
  testing::DbfBuilder big;
  big.AddField("N", 'N', 4);
  for (int i = 0; i < 20000; ++i) big.AddRecord({std::to_string(i % 10000)});
  big.WriteTo(dir / "CUT.DBF");
  // A disk that fills half-way through the file. Neither format leaves a
  // file, nor a temporary beside it.
  for (const char* format : {"sav", "csv"}) {
    const auto run = testing::RunCommand(
        {"sh", "-c", std::string("trap '' XFSZ; ulimit -f 40; exec " TPUTIL_BINARY " --") + format + " CUT.DBF"});
    EXPECT_EQ(run.status, 1) << format;
    const std::string name = std::string("CUT.") + format;
    EXPECT_EQ(run.errors, "tputil: " + name + ": disk full; nothing written\n") << run.errors;
    EXPECT_FALSE(dir.Exists(name)) << format;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << format;
  }
}

// Dates are dates from the Gregorian calendar's first day on in every
// format; before it only where the format holds them, and counted where not.
TEST(NativeExport, EarlyDatesAreDatesWhereTheFormatHoldsThemAndCountedWhereNot) {
  testing::TempDir dir;
  testing::DbfBuilder early;
  early.AddField("DAY", 'D', 8);
  for (const char* day : {"15821231", "15821015", "15821014", "10660101", "00500101"}) early.AddRecord({day});
  early.WriteTo(dir / "EARLY.DBF");
  const auto csv = testing::RunTputil({"--csv", "EARLY.DBF"});
  ASSERT_EQ(csv.status, 0) << csv.errors;
  EXPECT_EQ(dir.Read("EARLY.csv"), "DAY\r\n1582-12-31\r\n1582-10-15\r\n1582-10-14\r\n1066-01-01\r\n0050-01-01\r\n");
  EXPECT_EQ(csv.errors, "5 records written to EARLY.csv, 0 deleted records left out; text read as CP437 (assumed)\n");
  const std::pair<const char*, const char*> counted[] = {
      {"sav", "DAY: 3 dates before 1582-10-15, made missing\n"},
      {"xpt", "DAY: 3 dates before 1582-10-15, made missing\n"},
      {"dta", "DAY: 1 date before 0100-01-01, made missing\n"},
  };
  for (const auto& [format, summary] : counted) {
    const auto run = testing::RunTputil({std::string("--") + format, "EARLY.DBF"});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors.substr(run.errors.find('\n') + 1), summary) << format;
  }
}

// A double holds 15 significant digits: a number of more is rounded in the
// packages' files, and said so there and by the check; CSV keeps its digits,
// and so does every format for a field kept as text.
TEST(NativeExport, LongNumbersAreCountedAndAFieldKeptAsTextKeepsThem) {
  testing::TempDir dir;
  testing::DbfBuilder ids;
  ids.AddField("ID", 'N', 20);
  ids.AddField("SHARE", 'N', 20, 18);
  ids.AddRecord({"12345678901234567890", "0.123456789012345000"});
  ids.AddRecord({"9007199254740993", "0.1234567890123456"});
  ids.AddRecord({"10000000000000000000", "1.5E+03"});
  ids.WriteTo(dir / "IDS.DBF");
  for (const char* format : {"sav", "dta", "xpt"}) {
    const auto run = testing::RunTputil({std::string("--") + format, "IDS.DBF"});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors.substr(run.errors.find('\n') + 1),
              "ID: 2 numbers of more than 15 significant digits, rounded\n"
              "SHARE: 1 number of more than 15 significant digits, rounded\n")
        << format;
    const auto kept = testing::RunTputil({std::string("--") + format, "IDS.DBF", "--as-text", "id,Share"});
    ASSERT_EQ(kept.status, 0) << kept.errors;
    EXPECT_EQ(kept.errors.find("digits"), std::string::npos) << kept.errors;
  }
  const auto check = testing::RunTputil({"--check", "IDS.DBF"});
  EXPECT_EQ(check.status, 1);
  EXPECT_NE(check.output.find("\nID: 2 numbers of more than 15 significant digits\n"
                              "SHARE: 1 number of more than 15 significant digits\n"),
            std::string::npos)
      << check.output;
  const auto csv = testing::RunTputil({"--csv", "IDS.DBF", "--as-text", "ID"});
  ASSERT_EQ(csv.status, 0) << csv.errors;
  EXPECT_EQ(csv.errors, "3 records written to IDS.csv, 0 deleted records left out; text read as CP437 (assumed)\n");
  EXPECT_EQ(dir.Read("IDS.csv"),
            "ID,SHARE\r\n12345678901234567890,0.123456789012345000\r\n9007199254740993,0.1234567890123456\r\n"
            "10000000000000000000,1.5E+03\r\n");
  const auto unknown = testing::RunTputil({"--sav", "IDS.DBF", "--as-text", "ID,NONE", "--output", "none.sav"});
  EXPECT_EQ(unknown.status, 1);
  EXPECT_EQ(unknown.errors, "tputil: IDS.DBF: has no field NONE to keep as text\n");
  EXPECT_FALSE(dir.Exists("none.sav"));
  EXPECT_EQ(testing::RunTputil({"--sdf", "IDS.DBF", "--as-text", "ID"}).status, 2);
  EXPECT_EQ(testing::RunTputil({"--csv", "IDS.DBF", "--as-text", "ID,"}).status, 2);
}

// Stata keeps memos longer than a fixed string as strLs, which the file
// holds after the rows: they wait on disk, not in memory, so 60 MB of them
// go through a run held to 48 MB; where memory runs out there is one line,
// and no file.
TEST(NativeExport, LongStataMemosKeepMemoryFlatAndRunningOutOfItIsOneLine) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers' own memory is past any limit";
#endif
  testing::TempDir dir;
  testing::DbfBuilder notes;
  notes.AddField("NOTE", 'M', 10);
  std::vector<std::pair<int, std::string>> memos;
  const std::string text(3000, 'm');
  for (int i = 0; i < 20000; ++i) {
    notes.AddRecord({std::to_string(1 + 7 * i)});
    memos.push_back({1 + 7 * i, text + std::to_string(i)});
  }
  notes.WriteTo(dir / "NOTES.DBF");
  dir.Write("NOTES.DBT", MemoFileBytes(memos));
  auto limited = [](int megabytes, const char* output) {
    return testing::RunCommand({"prlimit", "--as=" + std::to_string(megabytes << 20), TPUTIL_BINARY, "--dta",
                                "NOTES.DBF", "--output", output});
  };
  const auto flat = limited(48, "flat.dta");
  EXPECT_EQ(flat.status, 0) << flat.errors;
  EXPECT_TRUE(dir.Exists("flat.dta"));
  for (const int megabytes : {12, 20}) {
    const auto starved = limited(megabytes, "starved.dta");
    EXPECT_EQ(starved.status, 1) << megabytes << starved.errors;
    EXPECT_EQ(starved.errors.rfind("tputil: ", 0), 0u) << starved.errors;
    EXPECT_EQ(std::count(starved.errors.begin(), starved.errors.end(), '\n'), 1) << starved.errors;
    EXPECT_FALSE(dir.Exists("starved.dta")) << megabytes;
  }
}

TEST(NativeExport, TransportTextIsCutAt200BytesAndCounted) {
  testing::TempDir dir;
  testing::DbfBuilder wide;
  wide.AddField("LONG", 'C', 250);
  wide.AddRecord({std::string(199, 'a') + "\x82" + "b"});
  wide.AddRecord({"short"});
  wide.WriteTo(dir / "WIDE.DBF");
  const auto run = testing::RunTputil({"--xpt", "WIDE.DBF"});
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_NE(run.errors.find("LONG: 1 text cut to 200 bytes\n"), std::string::npos) << run.errors;
}

}  // namespace native_export_test
}  // namespace tputil
