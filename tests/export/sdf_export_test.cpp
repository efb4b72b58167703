/*
 * Exports small tables to fixed-width text and checks the output byte for byte, along with what
 * the screen, the bell and the recovery point show afterwards. Most tests build a table with
 * DbfBuilder, let Open write and load it, queue the operator's answers with Type and then call
 * ExportSdf, which takes them in order: the output name first, then the question about a
 * description. The answers must be queued before the call. A TempDir is made before the table
 * because the names are relative and are read back through it. The last test drives the whole
 * program with RunScript instead.
 */
#include "export/sdf_export.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "io/file_names.h"
#include "dbf/table_reader.h"
#include "support/dbf_builder.h"
#include "support/file_size_limit.h"
#include "support/hand_over.h"
#include "support/program_run.h"
#include "support/scripted_console.h"
#include "support/temp_dir.h"

namespace tputil {
namespace {

using testing::DbfBuilder;
using testing::ScriptedConsole;
using testing::TempDir;

// Widths 10, 3 and 8: lines of 21 characters, the second field in columns 11-13.
DbfBuilder Staff() {
  DbfBuilder staff;
  staff.AddField("NAME", 'C', 10);
  staff.AddField("CODE", 'C', 3);
  staff.AddField("SALARY", 'N', 8, 2);
  return staff;
}

// `name` written from `builder` and opened on channel 1, as the main screen leaves it.
Database Open(Console& console, const DbfBuilder& builder, const std::string& name) {
  // The name may hold a drive and backslashes, so the host form is used for the disk while the
  // state keeps the name as given. A name such as C:\DATA\SALES.DBF needs its folder made first; a
  // bare STAFF.DBF has an empty parent path, which create_directories must not be given.
  const std::string path = ToHostPath(name);
  const auto folder = std::filesystem::path(path).parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder);
  builder.WriteTo(path);
  Database database;
  database.state.fileName = name;
  database.state.baseName = BaseName(name);
  // LoadTable fills in the state and the fields, and ComputeFieldLayout works from both, so the
  // load has to come first. EXPECT_TRUE records a failed load but lets the function go on and
  // return.
  EXPECT_TRUE(LoadTable(console.files().OpenBlocks(Channel::kDatabase, name, 0), database.state, database.fields));
  database.state.isOpen = true;
  ComputeFieldLayout(database.state, database.fields);
  return database;
}

TEST(SdfExport, WritesEveryRecordAsStoredWithoutItsFlag) {
  TempDir dir;
  ScriptedConsole run;
  DbfBuilder staff = Staff();
  staff.AddRecord({"Smith", "A1", "1234.50"});
  staff.AddRecord({"Jones", "B2", "-12.00"}, /*deleted=*/true);
  // The explicit length keeps the leading zero byte, which would otherwise end the string at once.
  // The literal is split before C because C is a hex digit and would be taken into the escape
  // \x80. The 13 bytes fill NAME and CODE exactly, and the 8 characters of the amount complete the
  // 21 of a line.
  const std::string odd_bytes("\0\x1a\xff\r\nname\t\x7f\x80" "C", 13);
  staff.AddRawRecord(" " + odd_bytes + "    0.00");
  Database database = Open(run.console, staff, "STAFF.DBF");
  // The first empty line accepts the offered STAFF.TXT, the second skips the description.
  run.backend.Type("\n\n");
  ExportSdf(run.console, run.recovery, database);

  EXPECT_EQ(run.Row(10), "Enter name of output file:(STAFF.TXT):");
  EXPECT_EQ(run.Row(12), "Output format description to (S)creen, (P)rinter (F)ile [Enter to skip]:");
  // RowBytes keeps the trailing blanks that Row drops. The counter text takes 17 characters here,
  // so 63 blanks make up the 80 columns.
  EXPECT_EQ(run.console.screen().RowBytes(24), "Output record  3 " + std::string(63, ' '));
  // Jones is marked deleted and is exported all the same, with no sign of the flag. The odd bytes
  // come through unchanged, so a zero, a Ctrl-Z or a line end inside a field neither stops the
  // export nor gets translated.
  EXPECT_EQ(dir.Read("STAFF.TXT"),
            "Smith     A1  1234.50\r\n"
            "Jones     B2   -12.00\r\n" +
                odd_bytes + "    0.00\r\n");
  EXPECT_FALSE(run.console.files().IsOpen(Channel::kDescription));
  EXPECT_FALSE(run.console.files().IsOpen(Channel::kOutput));
  EXPECT_EQ(run.backend.bells(), 0);
  EXPECT_EQ(run.recovery.current(), RecoveryPoint::kGeneral);
}

TEST(SdfExport, NamesTheFileAfterTheDatabaseOrAsTyped) {
  struct Case {
    const char* answer;
    const char* created;
  };
  // An empty answer takes the database's name with the ending TXT, in the database's own folder. A
  // typed name is used as it stands: OUT gets no ending, and a backslash separates folders.
  for (const Case& c : {Case{"", "C:/DATA/SALES.TXT"}, Case{"OUT", "OUT"}, Case{"data\\out.sdf", "data/out.sdf"}}) {
    SCOPED_TRACE(c.answer);
    TempDir dir;
    // The third answer needs this folder to exist before the export. The folder of the first
    // answer is made by Open.
    std::filesystem::create_directory(dir.path() / "data");
    ScriptedConsole run;
    DbfBuilder sales = Staff();
    sales.AddRecord({"North", "N", "1.00"});
    Database database = Open(run.console, sales, "C:\\DATA\\SALES.DBF");
    run.backend.Type(std::string(c.answer) + "\n\n");
    ExportSdf(run.console, run.recovery, database);
    EXPECT_EQ(run.Row(10), "Enter name of output file:(C:\\DATA\\SALES.TXT):" + std::string(c.answer));
    EXPECT_EQ(dir.Read(c.created), "North     N      1.00\r\n");
  }
}

TEST(SdfExport, WritesTheDescriptionBeforeTheRecords) {
  TempDir dir;
  ScriptedConsole run;
  DbfBuilder staff = Staff();
  staff.AddRecord({"Smith", "A1", "1234.50"});
  Database database = Open(run.console, staff, "STAFF.DBF");
  run.backend.Type("\nf\ns\n\n");
  ExportSdf(run.console, run.recovery, database);
  // Begin and end columns count from 1 and follow from the widths 10, 3 and 8: 1 to 10, 11 to 13,
  // 14 to 21. The character fields carry a dollar sign, the numeric one its decimals in brackets.
  EXPECT_EQ(dir.Read("STAFF.SAS"),
            "NAME         $  1 - 10  \r\n"
            "CODE         $  11 - 13  \r\n"
            "SALARY          14 - 21  ( 2 )\r\n");
  EXPECT_EQ(dir.Read("STAFF.TXT"), "Smith     A1  1234.50\r\n");
  // The table stays on the screen below the questions; only row 24 changes.
  EXPECT_EQ(run.Row(18), "Name          Type   Width   Begin  End   Decimals");
  EXPECT_EQ(run.Row(24), "Output record  1");
  EXPECT_FALSE(run.console.files().IsOpen(Channel::kDescription));
}

TEST(SdfExport, TheDescriptionIsNeverWrittenOverTheFilesHeldOpen) {
  TempDir dir;
  ScriptedConsole run;
  DbfBuilder staff = Staff();
  staff.AddRecord({"Smith", "A1", "1234.50"});
  Database database = Open(run.console, staff, "STAFF.DBF");
  // After the output name come two attempts of three answers, f, d and a file name. Both are
  // refused, and the question comes up again each time until the last empty line skips the
  // description and lets the export go on.
  run.backend.Type("OUT.TXT\nf\nd\nout.txt\nf\nd\nSTAFF.DBF\n\n");
  ExportSdf(run.console, run.recovery, database);
  // The output was opened as OUT.TXT, so out.txt shows that a difference in case does not hide a
  // file already held open. The second name is the database being read.
  for (const char* name : {"out.txt", "STAFF.DBF"}) {
    EXPECT_NE(run.Screen().find("ERROR IN OPENING FILE NAMED " + std::string(name) + "\n\n"), std::string::npos);
  }
  EXPECT_EQ(run.backend.bells(), 2);
  // Neither refused attempt may leave a trace: the output holds just its one record line, and the
  // database still has the bytes it was built with.
  EXPECT_EQ(dir.Read("OUT.TXT"), "Smith     A1  1234.50\r\n");
  EXPECT_EQ(dir.Read("STAFF.DBF"), staff.Build());
}

TEST(SdfExport, AnEmptyDatabaseGivesAnEmptyFileAndNoCounter) {
  TempDir dir;
  ScriptedConsole run;
  Database database = Open(run.console, Staff(), "STAFF.DBF");
  run.backend.Type("\n\n");
  ExportSdf(run.console, run.recovery, database);
  // ASSERT stops here when the file is missing, since file_size would throw on it.
  ASSERT_TRUE(dir.Exists("STAFF.TXT"));
  EXPECT_EQ(std::filesystem::file_size(dir.path() / "STAFF.TXT"), 0u);
  EXPECT_EQ(run.Row(24), "");
}

TEST(SdfExport, TheCounterShowsTheLastRecordWritten) {
  TempDir dir;
  ScriptedConsole run;
  DbfBuilder staff = Staff();
  // The records are numbered from 1 and i from 0, so 1001 passes end with record 1001, which the
  // counter must show even though it is not a round number.
  for (int i = 0; i < 1001; ++i) staff.AddRecord({"Smith", "A1", std::to_string(i)});
  Database database = Open(run.console, staff, "STAFF.DBF");
  run.backend.Type("\n\n");
  ExportSdf(run.console, run.recovery, database);
  EXPECT_EQ(run.console.screen().RowBytes(24), "Output record  1001 " + std::string(60, ' '));
  EXPECT_EQ(run.console.screen().column(), 25);
  // A line is 21 characters and a line end of two, 23 bytes, which gives 23023 for the whole file.
  EXPECT_EQ(std::filesystem::file_size(dir.path() / "STAFF.TXT"), 1001u * 23u);
}

TEST(SdfExport, WhatWasWrittenBeforeAFailureIsOnDiskAtTheReport) {
  TempDir dir;
  ScriptedConsole run;
  DbfBuilder staff = Staff();
  for (const char* name : {"Smith", "Jones", "Brown"}) staff.AddRecord({name, "A1", "1.00"});
  // The third record breaks off: reading it fails.
  staff.truncateTo = staff.RecordOffset(3) + 5;
  Database database = Open(run.console, staff, "STAFF.DBF");
  run.backend.Type("\n\n");
  try {
    ExportSdf(run.console, run.recovery, database);
    // Reached only when ExportSdf returns without throwing, which would mean the cut record was
    // accepted.
    ADD_FAILURE() << "the broken record was read";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.kind(), FailureCode::kInputPastEnd);
  }
  // The general handler now waits for Enter, the file still open on channel 3.
  EXPECT_TRUE(run.console.files().IsOpen(Channel::kOutput));
  // The file is read while the channel is still open, so the two lines are found only if they left
  // the buffer before the failure was raised.
  EXPECT_EQ(dir.Read("STAFF.TXT"), "Smith     A1     1.00\r\nJones     A1     1.00\r\n");
  EXPECT_EQ(run.Row(24), "Output record  2");
}

// A file that may grow no further holds whole lines, as many as the counter
// shows: stopped in the middle, or at the last write.
TEST(SdfExport, AFullDiskLeavesTheLinesTheCounterShows) {
  constexpr int kRecords = 60000;  // lines of 23 bytes: more than one buffer's worth
  // Both limits fall inside a line. 300007 bytes hold 13043 lines of 23 and 18 bytes more; 60000 *
  // 23 - 5 hold 59999 lines and again 18 bytes. The partial line must not remain in the file.
  for (const rlim_t limit : {rlim_t{300007}, rlim_t{kRecords * 23 - 5}}) {
    SCOPED_TRACE(limit);
    TempDir dir;
    ScriptedConsole run;
    DbfBuilder staff = Staff();
    for (int i = 0; i < kRecords; ++i) staff.AddRecord({"Smith", "A1", "1.00"});
    // Writing the table comes before the limit is set: 60000 records of 22 bytes are 1320000
    // bytes, far above the smaller limit.
    Database database = Open(run.console, staff, "STAFF.DBF");
    run.backend.Type("\n\n");
    std::optional<FailureCode> failure;
    {
      // The limit lives only in this block. It ends before CloseAll, so output still waiting in a
      // buffer at that point would be written after all and would show up in the comparison below.
      testing::FileSizeLimit limited(limit);
      try {
        ExportSdf(run.console, run.recovery, database);
      } catch (const Failure& raised) {
        failure = raised.kind();
      }
    }
    run.console.files().CloseAll();
    EXPECT_EQ(failure, FailureCode::kDiskFull);
    // Whole-number division drops the partial line, leaving the count of complete ones.
    const std::size_t lines = limit / 23;
    std::string expected;
    for (std::size_t i = 0; i < lines; ++i) expected += "Smith     A1     1.00\r\n";
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing both texts, which can exceed a
    // million characters each.
    EXPECT_TRUE(dir.Read("STAFF.TXT") == expected);
    EXPECT_EQ(run.Row(24), "Output record  " + std::to_string(lines));
  }
}

// Databases larger than the reader's view of the file, of narrow records and
// of the widest ones a header can describe. The last record breaks off; all
// before it are written as stored and counted.
TEST(SdfExport, LargeFilesAreWrittenAsStoredUpToWhereTheyBreakOff) {
  struct Case {
    const char* what;
    int fields;
    int width;
    int records;
  };
  // The first case has records of 3 * 7 + 1 = 22 bytes, the second of 250 * 255 + 1 = 63751. Both
  // tables come to more than 1.2 million bytes.
  for (const Case& c : {Case{"many records", 3, 7, 60000}, Case{"wide records", 250, 255, 20}}) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    ScriptedConsole run;
    DbfBuilder big;
    for (int f = 0; f < c.fields; ++f) big.AddField("F" + std::to_string(f), 'C', c.width);
    std::string expected;
    for (int r = 1; r <= c.records; ++r) {
      std::string body;
      // The letters start seven places further on with each record: record 1 begins with H, record
      // 2 with O. A record skipped, repeated or read from the wrong offset therefore shows in the
      // text.
      for (std::size_t i = 0; i < big.RecordWidth() - 1; ++i) body += static_cast<char>('A' + (r * 7 + i) % 26);
      // Every fifth record is marked deleted, and the flag is left out of the expected text, so
      // such records must still be exported.
      big.AddRawRecord((r % 5 == 0 ? "*" : " ") + body);
      if (r < c.records) expected += body + "\r\n";
    }
    // Half of the last record stays in the file, so the failure comes in the middle of a record
    // and not at a clean end.
    big.truncateTo = big.RecordOffset(c.records) + big.RecordWidth() / 2;
    Database database = Open(run.console, big, "BIG.DBF");
    run.backend.Type("\n\n");
    try {
      ExportSdf(run.console, run.recovery, database);
      ADD_FAILURE() << "the broken record was read";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.kind(), FailureCode::kInputPastEnd);
    }
    run.console.files().CloseAll();
    EXPECT_TRUE(dir.Read("BIG.TXT") == expected);
    EXPECT_EQ(run.Row(24), "Output record  " + std::to_string(c.records - 1));
    // The record number stays at the last one read in full, 59999 or 19, and does not move on to
    // the broken one.
    EXPECT_EQ(database.record.number, c.records - 1);
  }
}

// Row `row` (from 1) of a screen as text.
std::string RowOfScreen(const std::string& screen, int row) {
  // Each pass replaces the line with the next one, so the value left after `row` passes is the row
  // asked for. A row below 1 reads nothing and gives an empty string.
  std::istringstream in(screen);
  std::string line;
  for (int i = 0; i < row && std::getline(in, line); ++i) {
  }
  return line;
}

TEST(SdfExport, AFileThatCannotBeCreatedIsReportedAndNothingIsWritten) {
  // Nobody may create a file below a plain file; root may write into a
  // read-only folder, so that case is for other users only. Nor may the
  // database being read be cut to nothing.
  std::vector<std::string> names = {"missing/OUT.TXT", ".", "notes.txt/OUT.TXT", "staff.dbf"};
  if (::geteuid() != 0) names.push_back("locked/OUT.TXT");
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    TempDir dir;
    dir.Write("notes.txt", "a plain file");
    DbfBuilder staff = Staff();
    staff.AddRecord({"Smith", "A1", "1234.50"});
    testing::HandOverDatabase(dir, staff);
    std::filesystem::create_directory(dir.path() / "locked");
    std::filesystem::permissions(dir.path() / "locked", std::filesystem::perms::owner_read |
                                                            std::filesystem::perms::owner_exec);
    // Choice 2 of the main menu starts the export, the name answers its first question, and 99
    // leaves the program. No answer is queued for the description because that question must not
    // come up.
    auto run = testing::RunScript("2\n" + name + "\n99\n");
    // back() on an empty list is undefined, so the test stops here if the program never paused.
    ASSERT_FALSE(run.pauses.empty());
    EXPECT_EQ(RowOfScreen(run.pauses.back(), 10), "Enter name of output file:(STAFF.TXT):" + name);
    EXPECT_EQ(RowOfScreen(run.pauses.back(), 11), "*****ERROR IN TRYING TO OPEN FILE");
    EXPECT_EQ(RowOfScreen(run.pauses.back(), 12), "");
    EXPECT_EQ(run.bells, 1);
    // Straight back to the main menu, after the title's pause and this one of 4 seconds.
    EXPECT_EQ(run.slept, std::chrono::milliseconds(2250 + 4000));
    EXPECT_EQ(run.RowOf(run.screens.size() - 1, 22), "Enter choice :");
    // The name OUT.TXT must not turn up in the current folder either, as it would if the folder
    // part had been dropped.
    EXPECT_FALSE(dir.Exists("OUT.TXT"));
    EXPECT_FALSE(dir.Exists("locked/OUT.TXT"));
    EXPECT_EQ(dir.Read("STAFF.DBF"), staff.Build());
    EXPECT_EQ(run.outcome.status, 0);
  }
}

}  // namespace
}  // namespace tputil
