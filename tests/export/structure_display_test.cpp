/*
 * Checks the listing of a table's structure on the screen, on the printer and in a file. The
 * tables exist only in memory: the tests fill in a Database, queue the menu choice and the later
 * answers with Type, and call DisplayStructure. The screen is then read row by row, while a copy
 * is read from disk after EndFeature. The copy has its own expected text because it differs from
 * the screen in the total line. The remaining tests cover how the menu choice is rounded or
 * refused and what happens when the file cannot be opened.
 */
#include "export/structure_display.h"

#include <gtest/gtest.h>

#include <string>

#include "dbf/table_reader.h"
#include "support/scripted_console.h"
#include "support/temp_dir.h"

namespace tputil {
namespace {

using testing::PrinterInto;
using testing::ScriptedConsole;
using testing::TempDir;

// The widths add up to 10 + 3 + 8 + 5 = 26, the total the listings must show; the byte for the
// deletion flag is not counted. Tests that compare with kStaffCopy pass 0 records, since that text
// names the number.
Database StaffDatabase(std::int64_t records = 2) {
  Database database;
  database.state.fileName = "DATA\\STAFF.DBF";
  database.state.baseName = "DATA\\STAFF";
  database.state.isOpen = true;
  database.state.recordCount = records;
  database.fields = {{"NAME", 'C', 10, 0}, {"CODE", 'C', 3, 0}, {"AMOUNT", 'N', 8, 2}, {"COUNT", 'N', 5, 0}};
  database.state.fieldCount = 4;
  ComputeFieldLayout(database.state, database.fields);
  return database;
}

// The copy that goes to the printer or the file, line ends and the blanks
// the tabs wrote included.
const std::string kStaffCopy =
    "Structure for database :DATA\\STAFF.DBF\r\n"
    "Number of data records : 0 \r\n"
    "Field  Field name  Type  Width  Dec\r\n"
    "    1  NAME         C       10   \r\n"
    "    2  CODE         C       3    \r\n"
    "    3  AMOUNT       N       8     2 \r\n"
    "    4  COUNT        N       5     0 \r\n"
    "Total width of record = 26 \r\n";

TEST(StructureDisplay, ListsTheStructureOnTheScreen) {
  ScriptedConsole run;
  Database staff = StaffDatabase();
  // The first line is the menu choice, the empty one answers the Press Enter below the listing.
  run.backend.Type("1\n\n");
  DisplayStructure(run.console, run.recovery, staff);
  EXPECT_EQ(run.Row(1), "Display structure Procedure");
  EXPECT_EQ(run.Row(2), "");
  EXPECT_EQ(run.Row(3), "1) Display to screen");
  EXPECT_EQ(run.Row(4), "2) Display to printer");
  EXPECT_EQ(run.Row(5), "3) Display to a file");
  EXPECT_EQ(run.Row(7), "Enter choice :1");
  EXPECT_EQ(run.Row(8), "Structure for database :DATA\\STAFF.DBF");
  EXPECT_EQ(run.Row(9), "Number of data records : 2");
  EXPECT_EQ(run.Row(10), "Field  Field name  Type  Width  Dec");
  // The fields start on row 11, so the third is on row 13. RowBytes keeps trailing blanks, and the
  // 36 characters compared include the one after the decimals.
  EXPECT_EQ(run.console.screen().RowBytes(13).substr(0, 36), "    3  AMOUNT       N       8     2 ");
  // The screen has no blank before the equals sign here, while the copy on the printer or in the
  // file has one.
  EXPECT_EQ(run.Row(15), "Total width of record= 26");
  EXPECT_EQ(run.Row(16), "");
  EXPECT_EQ(run.Row(17), "Press Enter");
  EXPECT_EQ(run.backend.bells(), 0);
  EXPECT_EQ(run.recovery.current(), RecoveryPoint::kGeneral);
}

TEST(StructureDisplay, CopiesTheListingToAFileThatStaysOpen) {
  TempDir dir;
  ScriptedConsole run;
  Database staff = StaffDatabase(0);
  run.backend.Type("3\nlist.txt\n\n");
  DisplayStructure(run.console, run.recovery, staff);
  // The question for the name takes row 9, so the listing begins on row 10, two rows lower than
  // when it goes to the screen alone.
  EXPECT_EQ(run.Row(9), "Enter name of file to output structure:list.txt");
  EXPECT_EQ(run.Row(10), "Structure for database :DATA\\STAFF.DBF");
  EXPECT_EQ(run.Row(17), "Total width of record= 26");
  // Back at the menu everything shown is on disk, and channel 3 still holds the file.
  run.console.EndFeature();
  // The whole text is compared, so the menu, the question for the name and the Press Enter must
  // not reach the copy.
  EXPECT_EQ(dir.Read("list.txt"), kStaffCopy);
  EXPECT_TRUE(run.console.files().IsOpen(Channel::kOutput));
}

TEST(StructureDisplay, CopiesTheListingToThePrinter) {
  TempDir dir;
  // The printer's output goes to a file in the temporary folder, so the folder has to be made
  // before the console.
  ScriptedConsole run(PrinterInto(dir / "printer.txt"));
  Database staff = StaffDatabase(0);
  run.backend.Type("2\n\n");
  DisplayStructure(run.console, run.recovery, staff);
  run.console.EndFeature();
  EXPECT_EQ(dir.Read("printer.txt"), kStaffCopy);
}

TEST(StructureDisplay, RightAlignsFieldNumbersInFiveColumns) {
  TempDir dir;
  ScriptedConsole run;
  Database wide;
  wide.state.fileName = "WIDE.DBF";
  // 128 logical fields of width 1 give numbers of one, two and three digits and a total width of
  // 128.
  for (int i = 1; i <= 128; ++i) wide.fields.push_back({"F" + std::to_string(i), 'L', 1, 0});
  ComputeFieldLayout(wide.state, wide.fields);
  run.backend.Type("3\nwide.txt\n\n");
  DisplayStructure(run.console, run.recovery, wide);
  run.console.EndFeature();
  const std::string listing = dir.Read("wide.txt");
  // The samples take both sides of the step from one digit to two and from two to three. The last
  // one includes the total line, which shows that no field follows number 128.
  for (const char* line : {"\r\n    1  F1           L       1    \r\n", "\r\n    9  F9 ", "\r\n   12  F12 ",
                           "\r\n   99  F99 ", "\r\n  128  F128         L       1    \r\nTotal width of record = 128 \r\n"}) {
    EXPECT_NE(listing.find(line), std::string::npos) << line;
  }
}

TEST(StructureDisplay, RefusesChoicesOutsideOneToThreeOnTheSameRow) {
  // Answers are rounded halves to even: 3.5 is 4, 0.5 is 0.
  for (const char* answer : {"", "abc", "0", "0.5", "3.5", "4", "-1", "99999"}) {
    SCOPED_TRACE(answer);
    ScriptedConsole run;
    Database staff = StaffDatabase();
    // The bad answer is followed by a good one, so the call finishes only if the first is refused
    // and the question is asked again.
    run.backend.Type(std::string(answer) + "\n1\n\n");
    DisplayStructure(run.console, run.recovery, staff);
    // The row holds just the new answer, so the refused one was wiped out. The listing then starts
    // right below it, as after a first good answer, and each refusal rings the bell once.
    EXPECT_EQ(run.Row(7), "Enter choice :1");
    EXPECT_EQ(run.Row(8), "Structure for database :DATA\\STAFF.DBF");
    EXPECT_EQ(run.backend.bells(), 1);
  }
}

TEST(StructureDisplay, RoundsTheChoiceToTheNearestHalfToEven) {
  TempDir dir;
  // Both answers round to 2, the printer: 1.5 goes up and 2.5 goes down to the even number.
  // Rounding halves up would turn 2.5 into 3 and ask for a file name.
  for (const char* answer : {"1.5", "2.5"}) {
    ScriptedConsole run(PrinterInto(dir / "printer.txt"));
    Database staff = StaffDatabase(0);
    run.backend.Type(std::string(answer) + "\n\n");
    DisplayStructure(run.console, run.recovery, staff);
    run.console.EndFeature();
  }
  // The two runs print into the same file, and the second adds to it, so the copy is there twice.
  EXPECT_EQ(dir.Read("printer.txt"), kStaffCopy + kStaffCopy);
  ScriptedConsole run;
  Database staff = StaffDatabase(0);
  // 3.4 rounds down to 3, which the question for a file name confirms.
  run.backend.Type("3.4\nlist.txt\n\n");
  DisplayStructure(run.console, run.recovery, staff);
  EXPECT_EQ(run.Row(9), "Enter name of file to output structure:list.txt");
}

TEST(StructureDisplay, AFileThatCannotBeOpenedListsNothing) {
  TempDir dir;
  dir.Write("DATA/STAFF.DBF", "the database");
  // The database, open on channel 1, is never cut to nothing.
  for (const char* name : {"", "missing/list.txt", ".", "data\\staff.dbf"}) {
    SCOPED_TRACE(name);
    ScriptedConsole run;
    Database staff = StaffDatabase();
    // Each pass has a new console with its own channels, so the database must be opened again for
    // the clash of names to be noticed.
    run.console.files().OpenBlocks(Channel::kDatabase, staff.state.fileName, 0);
    // No line is queued for a Press Enter: the error message is followed by a pause of 4 seconds
    // and the call returns by itself.
    run.backend.Type("3\n" + std::string(name) + "\n");
    DisplayStructure(run.console, run.recovery, staff);
    EXPECT_EQ(run.Row(10), "");
    EXPECT_EQ(run.Row(11), "*******ERROR IN OPENING FILE");
    EXPECT_EQ(run.Row(12), "");
    EXPECT_EQ(run.backend.bells(), 1);
    EXPECT_EQ(run.clock.slept(), std::chrono::milliseconds(4000));
    EXPECT_FALSE(run.console.files().IsOpen(Channel::kOutput));
    EXPECT_EQ(run.recovery.current(), RecoveryPoint::kGeneral);
  }
  EXPECT_EQ(dir.Read("DATA/STAFF.DBF"), "the database");
}

}  // namespace
}  // namespace tputil
