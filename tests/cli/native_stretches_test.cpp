// A file large enough to be cut into stretches that threads of their own
// work on gives the same output, byte for byte, and the same summary as the
// one thread of a run bound to a single processor gives.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "support/command_run.h"
#include "support/dbf_builder.h"
#include "support/temp_dir.h"

namespace tputil {
namespace native_stretches_test {

// 70,000 records of 110 bytes, every value from a table of awkward ones
// taken in turns of different lengths, every 7th record deleted, in CP850.
void WriteAwkward(const testing::TempDir& dir) {
  const std::vector<std::string> names = {"plain", "M\x81ller, J", "say \"hi\"", "two\r\nlines",
                                          "",      "ctl\x01",      "\x80\xFF",   std::string(48, 'w')};
  const std::vector<std::string> pays = {"1234.50", "abc",   "*******",           "-0.5", "",
                                         "1e5",     "1.2.3", "12345678901234567", "+7"};
  const std::vector<std::string> dates = {"19900225", "19901301", "", "15000101", "20240229", "2024022x", "00000000"};
  const std::vector<std::string> truths = {"T", "?", "n", "x", " ", "Y"};
  testing::DbfBuilder awkward;
  awkward.AddField("NAME", 'C', 48);
  awkward.AddField("PAY", 'N', 18, 2);
  awkward.AddField("HIRED", 'D', 8);
  awkward.AddField("OK", 'L', 1);
  awkward.AddField("CODE", 'N', 6, 0);
  awkward.AddField("NOTE", 'C', 28);
  for (std::size_t n = 0; n < 70'000; ++n) {
    awkward.AddRecord({names[n % names.size()], pays[n % pays.size()], dates[n % dates.size()],
                       truths[n % truths.size()], std::to_string(n), names[(n / 3) % names.size()]},
                      n % 7 == 3);
  }
  awkward.version = 0x03;
  std::string bytes = awkward.Build();
  bytes[29] = 0x02;  // CP850
  dir.Write("AWK.DBF", bytes);
}

// The two files alike, but for the time of writing some formats put in
// their headers: letters and digits that differ in the first bytes alone.
void ExpectSameBesidesTheTime(const std::string& a, const std::string& b, const std::string& what) {
  ASSERT_EQ(a.size(), b.size()) << what;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] == b[i]) continue;
    const bool timeLike =
        i < 512 && std::isalnum(static_cast<unsigned char>(a[i])) && std::isalnum(static_cast<unsigned char>(b[i]));
    ASSERT_TRUE(timeLike) << what << " differs at byte " << i;
  }
}

TEST(NativeStretches, ThreadsWriteWhatOneThreadWrites) {
  if (!testing::ProgramInstalled("taskset")) GTEST_SKIP() << "taskset is not installed";
  testing::TempDir dir;
  WriteAwkward(dir);
  struct Case {
    std::vector<std::string> options;
    std::string output;
  };
  const Case cases[] = {{{"--csv"}, "out.csv"},
                        {{"--csv", "--deleted"}, "out.csv"},
                        {{"--sav"}, "out.sav"},
                        {{"--dta", "--deleted"}, "out.dta"},
                        {{"--xpt"}, "out.xpt"}};
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {TPUTIL_BINARY, c.options[0], "AWK.DBF", "--output", c.output};
    arguments.insert(arguments.end(), c.options.begin() + 1, c.options.end());
    std::vector<std::string> bound = {"taskset", "-c", "0"};
    bound.insert(bound.end(), arguments.begin(), arguments.end());

    const auto one = testing::RunCommand(bound);
    ASSERT_EQ(one.status, 0) << one.errors;
    const std::string alone = dir.Read(c.output);
    const auto many = testing::RunCommand(arguments);
    ASSERT_EQ(many.status, 0) << many.errors;
    EXPECT_EQ(many.errors, one.errors);
    ExpectSameBesidesTheTime(dir.Read(c.output), alone, c.options[0]);
  }
  // The summary counts every kind of fault the table holds.
  const auto run = testing::RunTputil({"--sav", "AWK.DBF", "--output", "x.sav"});
  EXPECT_NE(run.errors.find("60000 records written to x.sav, 10000 deleted records left out"), std::string::npos)
      << run.errors;
  EXPECT_NE(run.errors.find("PAY: "), std::string::npos) << run.errors;
  EXPECT_NE(run.errors.find("HIRED: "), std::string::npos) << run.errors;
}

// A Parquet file's stretches are row groups, built whole on their threads;
// its summary counts the numbers with too many digits too.
TEST(NativeStretches, AParquetFileOnThreadsIsTheOneOneThreadWrites) {
  if (!testing::ProgramInstalled("taskset")) GTEST_SKIP() << "taskset is not installed";
  testing::TempDir dir;
  WriteAwkward(dir);
  const auto one = testing::RunCommand({"taskset", "-c", "0", TPUTIL_BINARY, "--parquet", "AWK.DBF"});
  ASSERT_EQ(one.status, 0) << one.errors;
  const std::string alone = dir.Read("AWK.parquet");
  const auto many = testing::RunTputil({"--parquet", "AWK.DBF"});
  ASSERT_EQ(many.status, 0) << many.errors;
  EXPECT_EQ(many.errors, one.errors);
  EXPECT_NE(many.errors.find("PAY: 6666 with more digits than the field holds, made missing"), std::string::npos)
      << many.errors;
  EXPECT_TRUE(dir.Read("AWK.parquet") == alone);
}

// Rows wholly blank at the end of a transport file are taken for padding:
// the threads count them as the one thread does.
TEST(NativeStretches, TheBlankRowsAtATransportFilesEndAreCountedAsByOneThread) {
  if (!testing::ProgramInstalled("taskset")) GTEST_SKIP() << "taskset is not installed";
  testing::TempDir dir;
  testing::DbfBuilder texts;
  texts.AddField("LINE", 'C', 120);
  for (int n = 0; n < 40'000; ++n) texts.AddRecord({n < 39'997 ? "line " + std::to_string(n) : ""});
  texts.WriteTo(dir / "TEXTS.DBF");
  const auto one = testing::RunCommand({"taskset", "-c", "0", TPUTIL_BINARY, "--xpt", "TEXTS.DBF"});
  ASSERT_EQ(one.status, 0) << one.errors;
  const std::string alone = dir.Read("TEXTS.xpt");
  const auto many = testing::RunTputil({"--xpt", "TEXTS.DBF"});
  ASSERT_EQ(many.status, 0) << many.errors;
  EXPECT_NE(many.errors.find("the last 3 records are blank"), std::string::npos) << many.errors;
  EXPECT_EQ(many.errors, one.errors);
  ExpectSameBesidesTheTime(dir.Read("TEXTS.xpt"), alone, "--xpt");
}

// Each thread of the check reads the memo file through a reader of its own.
TEST(NativeStretches, TheCheckInStretchesFindsWhatOneThreadFinds) {
  if (!testing::ProgramInstalled("taskset")) GTEST_SKIP() << "taskset is not installed";
  testing::TempDir dir;
  WriteAwkward(dir);
  testing::DbfBuilder notes;
  notes.AddField("NAME", 'C', 89);
  notes.AddField("NOTE", 'M', 10);
  for (int n = 0; n < 50'000; ++n)
    notes.AddRecord({"n" + std::to_string(n), n % 3 == 0 ? "1" : n % 3 == 1 ? "" : "99"});
  notes.WriteTo(dir / "NOTES.DBF");
  // Block 1 holds a memo; block 99 lies past the end of the file.
  dir.Write("NOTES.DBT", std::string(512, '\0') + "a note\x01\x1A\x1A" + std::string(512 - 9, '\0'));
  for (const char* database : {"AWK.DBF", "NOTES.DBF"}) {
    const auto one = testing::RunCommand({"taskset", "-c", "0", TPUTIL_BINARY, "--check", database});
    const auto many = testing::RunTputil({"--check", database});
    EXPECT_EQ(one.status, 1) << database;
    EXPECT_EQ(many.status, one.status) << database;
    EXPECT_EQ(many.output, one.output);
    EXPECT_NE(many.output.find(database == std::string("AWK.DBF") ? "NAME: " : "NOTE: "), std::string::npos)
        << many.output;
  }
}

}  // namespace native_stretches_test
}  // namespace tputil
