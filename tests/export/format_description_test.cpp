/*
 * Drives WriteFormatDescription through a scripted console and checks the field table it produces
 * on the screen, on the printer and in SAS or dBase type files. Each test types all its answers in
 * advance, one per line, then makes the call and compares screen rows, bell counts or file
 * contents. The tables come from an in-memory Database with a computed layout, so no DBF file is
 * read. Output to the printer or a file is read back only after EndFeature or Close has finished
 * it.
 */
#include "export/format_description.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "dbf/table_reader.h"
#include "support/scripted_console.h"
#include "support/temp_dir.h"

namespace tputil {
namespace {

using testing::PrinterInto;
using testing::ScriptedConsole;
using testing::TempDir;

std::string Blanks(std::size_t count) { return std::string(count, ' '); }

// NAME takes columns 1-10 of a line, CODE 11-13, SALARY 14-21 and HIRED 22-29.
Database Sales(FieldTable fields = {{"NAME", 'C', 10, 0}, {"CODE", 'C', 3, 0}, {"SALARY", 'N', 8, 2},
                                    {"HIRED", 'D', 8, 0}}) {
  Database database;
  // The name files are offered under is baseName plus .SAS or .FMT, so baseName carries the folder
  // but no extension.
  database.state.fileName = "C:\\DATA\\SALES.DBF";
  database.state.baseName = "C:\\DATA\\SALES";
  database.state.isOpen = true;
  database.fields = std::move(fields);
  database.state.fieldCount = static_cast<int>(database.fields.size());
  // The layout comes last, once the fields and their count are in place. Start columns add up the
  // widths before them: SALARY begins at 10 + 3 + 1 = 14 and ends at 14 + 8 - 1 = 21.
  ComputeFieldLayout(database.state, database.fields);
  return database;
}

const std::string kScreenHeading = "Name" + Blanks(10) + "Type" + Blanks(3) + "Width" + Blanks(3) + "Begin  End   Decimals";
// 47 bytes with the blank after the decimal count, which is why the tests compare it with the
// first 47 of RowBytes. The screen puts seven blanks before the decimals, the printer six.
const std::string kSalaryOnScreen = "SALARY" + Blanks(10) + "N" + Blanks(6) + "8" + Blanks(7) + "14" + Blanks(3) + "21" +
                                    Blanks(7) + "2 ";

TEST(FormatDescription, ShowsTheTableOnTheScreen) {
  ScriptedConsole run;
  Database sales = Sales();
  // A whole word is accepted for its first letter.
  run.backend.Type("Screen\n");
  WriteFormatDescription(run.console, run.recovery, sales);
  EXPECT_EQ(run.Row(1), "");
  EXPECT_EQ(run.Row(2), "Output format description to (S)creen, (P)rinter (F)ile [Enter to skip]:Screen");
  EXPECT_EQ(run.Row(3), "");
  EXPECT_EQ(run.Row(4), kScreenHeading);
  EXPECT_EQ(run.Row(5), "NAME" + Blanks(12) + "C" + Blanks(6) + "10" + Blanks(6) + "1" + Blanks(4) + "10");
  EXPECT_EQ(run.console.screen().RowBytes(7).substr(0, 47), kSalaryOnScreen);
  EXPECT_EQ(run.Row(8), "HIRED" + Blanks(11) + "D" + Blanks(6) + "8" + Blanks(7) + "22" + Blanks(3) + "29");
  EXPECT_EQ(run.Row(9), "");
  EXPECT_EQ(run.Row(10), "");
  EXPECT_EQ(run.console.screen().row(), 11);
  EXPECT_FALSE(run.console.files().IsOpen(Channel::kDescription));
}

TEST(FormatDescription, CopiesTheTableToThePrinterWithItsOwnSpacing) {
  TempDir dir;
  ScriptedConsole run(PrinterInto(dir / "printer.txt"));
  Database sales = Sales();
  run.backend.Type("p\n");
  WriteFormatDescription(run.console, run.recovery, sales);
  EXPECT_EQ(run.Row(4), kScreenHeading);
  EXPECT_EQ(run.console.screen().RowBytes(7).substr(0, 47), kSalaryOnScreen);
  // The listing is complete in the printer file only after EndFeature, so this has to come before
  // the read.
  run.console.EndFeature();
  EXPECT_EQ(dir.Read("printer.txt"),
            "Name" + Blanks(10) + "Type" + Blanks(3) + "Width" + Blanks(3) + "Begin  End  Decimals\r\n" +  //
                "NAME" + Blanks(12) + "C" + Blanks(6) + "10" + Blanks(6) + "1" + Blanks(4) + "10 \r\n" +     //
                "CODE" + Blanks(12) + "C" + Blanks(6) + "3" + Blanks(7) + "11" + Blanks(3) + "13 \r\n" +    //
                "SALARY" + Blanks(10) + "N" + Blanks(6) + "8" + Blanks(7) + "14" + Blanks(3) + "21" + Blanks(6) +
                "2 \r\n" +  //
                "HIRED" + Blanks(11) + "D" + Blanks(6) + "8" + Blanks(7) + "22" + Blanks(3) + "29 \r\n");
}

TEST(FormatDescription, WritesASasTypeFileUnderTheDefaultName) {
  TempDir dir;
  // The backslashes of the default name end up as folders below the temporary one, so C:/DATA must
  // exist before the file can be created.
  std::filesystem::create_directories(dir.path() / "C:" / "DATA");
  ScriptedConsole run;
  Database sales = Sales();
  // Destination, format type, then an empty line that takes the offered name.
  run.backend.Type("f\nsas\n\n");
  WriteFormatDescription(run.console, run.recovery, sales);
  EXPECT_EQ(run.Row(4), "Choose type of format: (S)AS-type, or (D)base type:sas");
  EXPECT_EQ(run.Row(6), "Enter file name for format description:(C:\\DATA\\SALES.SAS):");
  // The table is shown for a file as well.
  EXPECT_EQ(run.Row(8), kScreenHeading);
  // The description file is still open when the call returns; closing it is left to the caller,
  // and the test does so before reading.
  ASSERT_TRUE(run.console.files().IsOpen(Channel::kDescription));
  run.console.files().Close(Channel::kDescription);
  // Character and date fields get a $, the numeric one a blank there and its decimals in
  // parentheses. The numbers are start and end columns, not widths.
  EXPECT_EQ(dir.Read("C:/DATA/SALES.SAS"),
            "NAME         $  1 - 10  \r\n"
            "CODE         $  11 - 13  \r\n"
            "SALARY          14 - 21  ( 2 )\r\n"
            "HIRED        $  22 - 29  \r\n");
}

TEST(FormatDescription, AnyOtherFormatTypeGivesADbaseTypeFile) {
  // Only an answer for S selects the SAS type; an empty line counts as dBase type too. A fresh
  // folder for each answer keeps one round's file from satisfying the next.
  for (const char* answer : {"D", "x", ""}) {
    SCOPED_TRACE(answer);
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "C:" / "DATA");
    ScriptedConsole run;
    Database sales = Sales();
    run.backend.Type("F\n" + std::string(answer) + "\n\n");
    WriteFormatDescription(run.console, run.recovery, sales);
    EXPECT_EQ(run.Row(6), "Enter file name for format description:(C:\\DATA\\SALES.FMT):");
    run.console.files().Close(Channel::kDescription);
    // Every type carries its decimal count.
    EXPECT_EQ(dir.Read("C:/DATA/SALES.FMT"),
              "NAME         C  10   0 \r\n"
              "CODE         C  3   0 \r\n"
              "SALARY       N  8   2 \r\n"
              "HIRED        D  8   0 \r\n");
  }
}

// No extension or folder is added to a typed name: "layout" stays "layout". The 25 bytes compared
// are the whole first line with its line end.
TEST(FormatDescription, UsesATypedNameAsTyped) {
  TempDir dir;
  ScriptedConsole run;
  Database sales = Sales();
  run.backend.Type("f\nd\nlayout\n");
  WriteFormatDescription(run.console, run.recovery, sales);
  run.console.files().Close(Channel::kDescription);
  EXPECT_EQ(dir.Read("layout").substr(0, 25), "NAME         C  10   0 \r\n");
}

TEST(FormatDescription, RefusesOtherAnswersWithABeepAndAsksBelow) {
  ScriptedConsole run;
  Database sales = Sales();
  // The leading blank is not skipped, so " s" is refused although "s" would be taken. D is a
  // format type, not a destination. The last empty line leaves the question without a beep, hence
  // three bells for four answers.
  run.backend.Type(" s\nD\nx\n\n");
  WriteFormatDescription(run.console, run.recovery, sales);
  const std::string question = "Output format description to (S)creen, (P)rinter (F)ile [Enter to skip]:";
  EXPECT_EQ(run.Row(2), question + " s");
  EXPECT_EQ(run.Row(3), "");
  EXPECT_EQ(run.Row(4), question + "D");
  EXPECT_EQ(run.Row(6), question + "x");
  EXPECT_EQ(run.Row(8), question);
  EXPECT_EQ(run.Row(9), "");  // skipped: nothing written
  EXPECT_EQ(run.backend.bells(), 3);
}

TEST(FormatDescription, AStartColumnOfAThousandPushesTheEndToTheNextLine) {
  TempDir dir;
  ScriptedConsole run(PrinterInto(dir / "printer.txt"));
  // The first four widths add up to 250 + 250 + 250 + 249 = 999, so E, five wide, runs from 1000
  // to 1004.
  Database wide = Sales({{"A", 'C', 250, 0}, {"B", 'C', 250, 0}, {"C", 'C', 250, 0}, {"D", 'C', 249, 0},
                         {"E", 'N', 5, 1}});
  run.backend.Type("p\n");
  WriteFormatDescription(run.console, run.recovery, wide);
  // D ends in column 999 and E starts in column 1000.
  EXPECT_EQ(run.Row(8), "D" + Blanks(15) + "C" + Blanks(6) + "249" + Blanks(5) + "751" + Blanks(2) + "999");
  // A four-digit start runs too close to the End column, so the end and the decimals move down a
  // line, with 1004 still under End at column 37. The printer listing breaks at the same place.
  EXPECT_EQ(run.Row(9), "E" + Blanks(15) + "N" + Blanks(6) + "5" + Blanks(7) + "1000");
  EXPECT_EQ(run.Row(10), Blanks(36) + "1004" + Blanks(7) + "1");
  run.console.EndFeature();
  const std::string printed = dir.Read("printer.txt");
  EXPECT_NE(printed.find("\r\nE" + Blanks(15) + "N" + Blanks(6) + "5" + Blanks(7) + "1000 \r\n" + Blanks(36) + "1004" +
                         Blanks(6) + "1 \r\n"),
            std::string::npos);
}

TEST(FormatDescription, AFileThatCannotBeCreatedGoesBackToTheDestinationQuestion) {
  TempDir dir;
  ScriptedConsole run;
  Database sales = Sales();
  // The folder "missing" does not exist, so the open fails; the last empty line answers the
  // repeated question and skips.
  run.backend.Type("f\ns\nmissing/X.SAS\n\n");
  WriteFormatDescription(run.console, run.recovery, sales);
  EXPECT_EQ(run.Row(6), "Enter file name for format description:(C:\\DATA\\SALES.SAS):missing/X.SAS");
  EXPECT_EQ(run.Row(7), "ERROR IN OPENING FILE NAMED missing/X.SAS");
  EXPECT_EQ(run.Row(8), "");
  EXPECT_EQ(run.Row(9), "Output format description to (S)creen, (P)rinter (F)ile [Enter to skip]:");
  EXPECT_EQ(run.backend.bells(), 1);
  EXPECT_FALSE(run.console.files().IsOpen(Channel::kDescription));
  // A failed open must not leave its own recovery point behind: on return the general one is
  // current.
  EXPECT_EQ(run.recovery.current(), RecoveryPoint::kGeneral);
}

}  // namespace
}  // namespace tputil
