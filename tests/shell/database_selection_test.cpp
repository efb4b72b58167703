#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "support/program_run.h"
#include "support/temp_dir.h"
#include "support/text.h"

namespace tputil {
namespace {

using testing::RunScript;
using testing::Shows;
using testing::TempDir;

TEST(DatabaseSelection, ListsTheDatabaseFilesOfTheDefaultFolder) {
  TempDir dir;
  dir.Write("tp.ini", "data\\\r\n1\r\n");
  dir.Write("data/SALES.DBF", "x");
  dir.Write("data/staff.dbf", "x");
  dir.Write("data/notes.txt", "x");
  dir.Write("other.dbf", "x");
  auto run = RunScript("\ne\n");
  ASSERT_EQ(run.screens.size(), 2u);
  EXPECT_EQ(run.RowOf(0, 1), "REPORT:Print, Examine database" + std::string(36, ' ') + "TALLYPAD 1.2a");
  EXPECT_EQ(run.RowOf(0, 2), "FILES data\\*.DBF");
  EXPECT_EQ(run.RowOf(0, 4), "");
  EXPECT_EQ(run.RowOf(0, 5), "SALES.DBF       staff.dbf");
  EXPECT_EQ(run.RowOf(0, 7), "");
  EXPECT_EQ(run.RowOf(0, 8), "Enter dBase III file to use (.DBF assumed):");
}

TEST(DatabaseSelection, SaysWhenNoDatabaseFileIsThere) {
  for (const char* ini : {"", "missing\\\r\n1\r\n"}) {
    TempDir dir;
    if (*ini) dir.Write("tp.ini", ini);
    dir.Write("readme.txt", "x");
    auto run = RunScript("\ne\n");
    // The listing's failure drops what step was left of it, not what was printed.
    EXPECT_EQ(run.RowOf(0, 2).substr(0, 6), "FILES ");
    EXPECT_EQ(run.RowOf(0, 5), "");
    EXPECT_EQ(run.RowOf(0, 6), "No .DBF files were found on this directory...");
    EXPECT_EQ(run.RowOf(0, 7), "");
    EXPECT_EQ(run.RowOf(0, 9), "Enter dBase III file to use (.DBF assumed):");
  }
}

TEST(DatabaseSelection, AnEmptyAnswerOffersToContinueOrEnd) {
  TempDir dir;
  // Continue and x are refused with a beep, and the name is asked for again below.
  auto run = RunScript("\nContinue\n\nx\n  \nE\n");
  EXPECT_EQ(run.outcome.status, 0);
  EXPECT_EQ(run.bells, 2);
  const std::string& last = run.last();
  EXPECT_TRUE(Shows(last, "No database specified...\nChoose (C)ontinue with no database open\nor     (E)nd the program\n\n"
                          "Enter letter of choice:"));
  // E ends the program at once, without clearing the screen.
  testing::ScriptedConsole scripted;
  scripted.backend.Type("\ne\n");
  EXPECT_EQ(RunProgram(scripted.console).status, 0);
  EXPECT_TRUE(Shows(scripted.Screen(), "Enter letter of choice:e"));
}

TEST(DatabaseSelection, ReportsANameThatCannotBeOpened) {
  TempDir dir;
  dir.Write("tp.ini", "data\\\r\n1\r\n");
  dir.Write("data/SALES.DBF", "x");
  // The extension is always appended; a name with a folder gets no default path.
  auto run = RunScript("SALES.DBF\n1\nsub\\none\n99\n");
  ASSERT_EQ(run.pauses.size(), 3u);
  EXPECT_TRUE(Shows(run.pauses[1], "Enter dBase III file to use (.DBF assumed):SALES.DBF\n"
                                   "No dBASE III file found named:data\\SALES.DBF.dbf\n"));
  EXPECT_EQ(run.RowOf(1, 1), "NO DATABASE IN USE");
  EXPECT_TRUE(Shows(run.pauses[2], "No dBASE III file found named:sub\\none.dbf\n"));
  EXPECT_EQ(run.slept.count(), 2250 + 6000 + 6000);
}

TEST(DatabaseSelection, RefusesAFileThatIsNotADbaseFile) {
  for (std::string bytes : {std::string(100, 'x'), std::string("\x03", 1), std::string()}) {
    TempDir dir;
    dir.Write("notes.dbf", bytes);
    auto run = RunScript("notes\n99\n");
    ASSERT_EQ(run.screens.size(), 2u);
    EXPECT_EQ(run.RowOf(1, 1), "NO DATABASE IN USE");
    ASSERT_EQ(run.pauses.size(), 2u);
    // The refusal stands under the "Reading file..." line.
    EXPECT_TRUE(Shows(run.pauses[1], "Reading file...notes\n"
                                     "No dBASE III file found named:notes.dbf\n"));
  }
}

TEST(DatabaseSelection, TakesOnlyARegularFile) {
  // A FIFO is not waited on, a device or a folder not read: each is no dBase III file.
  for (const char* kind : {"fifo", "device", "folder"}) {
    SCOPED_TRACE(kind);
    TempDir dir;
    const std::string kinds = kind;
    if (kinds == "fifo") {
      ASSERT_EQ(::mkfifo("notes.dbf", 0600), 0);
    }
    if (kinds == "device") std::filesystem::create_symlink("/dev/zero", "notes.dbf");
    if (kinds == "folder") std::filesystem::create_directory("notes.dbf");
    auto run = RunScript("notes\n99\n");
    ASSERT_EQ(run.pauses.size(), 2u);
    EXPECT_TRUE(Shows(run.pauses[1], "Reading file...notes\n"
                                     "No dBASE III file found named:notes.dbf\n"));
    EXPECT_EQ(run.RowOf(1, 1), "NO DATABASE IN USE");
  }
}

}  // namespace
}  // namespace tputil
