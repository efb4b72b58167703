/*
 * Checks how a file name becomes an open database, whether typed at the selection dialogue or
 * handed over in pass.ace. Apart from one test that calls OpenDatabase directly, each runs the
 * whole program on scripted keys in a temporary folder. Start-up reads tp.ini and pass.ace, so
 * both must be written before RunScript. A screen is recorded at each wait for input, so an index
 * into screens counts the answers given before it.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "dbf/table_reader.h"
#include "shell/database_selection.h"
#include "support/dbf_builder.h"
#include "support/program_run.h"
#include "support/scripted_console.h"
#include "support/temp_dir.h"
#include "support/text.h"

namespace tputil {
namespace {

using testing::DbfBuilder;
using testing::RunScript;
using testing::Shows;
using testing::TempDir;

// Writes three identical records; the name may include folders, which are created first because
// the table is written straight to its path.
void WriteSales(const TempDir& dir, const std::string& name, unsigned char version = 3) {
  DbfBuilder sales;
  sales.version = version;
  sales.AddField("REGION", 'C', 10);
  sales.AddField("AMOUNT", 'N', 8, 2);
  sales.AddField("SOLD", 'D', 8);
  for (int i = 0; i < 3; ++i) sales.AddRecord({"North", "12.50", "20260115"});
  std::filesystem::create_directories(std::filesystem::path(dir / name).parent_path());
  sales.WriteTo(dir / name);
}

TEST(OpenDatabase, OpensATypedNameUnderTheDefaultPath) {
  // 131 is 3 with the high bit set; both version bytes must open alike.
  for (unsigned char version : {3, 131}) {
    TempDir dir;
    dir.Write("tp.ini", "DATA\\\r\n1\r\n");
    WriteSales(dir, "data/Sales.Dbf", version);
    auto run = RunScript("sales\n99\n");
    ASSERT_EQ(run.screens.size(), 2u);
    // The name shown is the tp.ini path, the answer as typed and an added .dbf, although the file
    // on disk is data/Sales.Dbf: it is found whatever the case of its letters.
    EXPECT_EQ(run.RowOf(1, 1), "DATA\\sales.dbf" + std::string(20, ' ') + "RECORDS= 3" + std::string(23, ' ') +
                                   "FIELDS= 3");
    EXPECT_EQ(run.RowOf(1, 2), "REGION          C         AMOUNT          N         SOLD            D");
    EXPECT_EQ(run.bells, 0);
  }
}

TEST(OpenDatabase, LaysOutTheRecordsWithoutDrawingAScreen) {
  TempDir dir;
  DbfBuilder staff;
  staff.AddField("NAME", 'C', 10);
  staff.AddField("CODE", 'C', 5);
  staff.AddField("SALARY", 'N', 8, 2);
  staff.AddRecord({"Smith", "A1", "1234.50"});
  staff.AddRecord({"Jones", "B2", "12.00"});
  staff.WriteTo(dir / "STAFF.DBF");
  testing::ScriptedConsole scripted;
  ProgramState state;
  state.database.state.fileName = "STAFF.DBF";
  OpenDatabase(scripted.console, state);
  ASSERT_TRUE(state.database.state.isOpen);
  // Offset 0 holds the deletion mark, so NAME starts at 1, CODE at 11 and SALARY at 16; its 8
  // characters bring the record to 24.
  EXPECT_EQ(state.database.fields[2].start, 16);
  EXPECT_EQ(state.database.state.recordWidth, 24);
  // Records count from 1, so this is Jones. The read also shows that the database channel stays
  // open after OpenDatabase returns.
  ReadRecord(scripted.console.files().Blocks(Channel::kDatabase, 0), state.database.state, 2, state.database.record);
  EXPECT_EQ(state.database.record.Field(state.database.fields[2]), "   12.00");
}

TEST(OpenDatabase, UsesANameWithAFolderAsTyped) {
  TempDir dir;
  // This folder does not exist, so putting the default path before the typed name would make the
  // open fail.
  dir.Write("tp.ini", "nowhere\\\r\n1\r\n");
  WriteSales(dir, "sub/SALES.DBF");
  auto run = RunScript("sub\\sales\n99\n");
  EXPECT_EQ(run.RowOf(1, 1).substr(0, 13), "sub\\sales.dbf");
}

TEST(OpenDatabase, OutputNamesEndAtTheFirstDotOfTheFilesOwnName) {
  struct Case {
    std::string path;    // first line of tp.ini
    std::string answer;  // typed at the selection, or "" for a handed-over name
    std::string offered;
  };
  TempDir dir;
  WriteSales(dir, "v1.2/SALES.DBF");
  WriteSales(dir, "sales.dbf");
  // Leaves the temporary folder and comes back by its name, so dots stand in two folder parts
  // ahead of the file's own.
  const std::string up = "..\\" + dir.path().filename().string() + "\\v1.2\\";
  for (const Case& c : {Case{"v1.2\\", "sales", "v1.2\\sales.TXT"}, Case{"", "./sales", "./sales.TXT"},
                        Case{".\\v1.2\\", "sales", ".\\v1.2\\sales.TXT"}, Case{up, "sales", up + "sales.TXT"},
                        Case{"", "", "v1.2/SALES.TXT"}}) {
    SCOPED_TRACE(c.path + c.answer);
    // The cases share one folder, so an empty path must overwrite the tp.ini of the case before.
    dir.Write("tp.ini", c.path.empty() ? "" : c.path + "\r\n1\r\n");
    // Written anew here, since start-up deletes the file once it has taken the name.
    if (c.answer.empty()) dir.Write("pass.ace", "v1.2/SALES.DBF\r\n");
    // A file in a folder that is not there takes the export back to the menu.
    auto run = RunScript((c.answer.empty() ? "" : c.answer + "\n") + "2\nmissing/x\n99\n");
    // A handed-over name skips the selection dialogue, so the export's question comes one screen
    // earlier.
    EXPECT_TRUE(Shows(run.screens[c.answer.empty() ? 1 : 2], "Enter name of output file:(" + c.offered + "):"));
  }
}

TEST(OpenDatabase, TakesOverAHandedOverName) {
  TempDir dir;
  // A default path that would break the open if it were applied to a handed-over name.
  dir.Write("tp.ini", "elsewhere\\\r\n1\r\n");
  WriteSales(dir, "data/SALES.DBF");
  dir.Write("pass.ace", "DATA\\SALES.DBF\r\n");
  auto run = RunScript("99\n");
  // No selection dialogue: the first wait is the main menu, the name shown as received.
  ASSERT_EQ(run.screens.size(), 1u);
  EXPECT_EQ(run.RowOf(0, 1).substr(0, 14), "DATA\\SALES.DBF");
  EXPECT_FALSE(dir.Exists("pass.ace"));
  EXPECT_EQ(run.slept.count(), 2250);
}

TEST(OpenDatabase, AHandedOverNameThatIsNotThereLeavesNoDatabase) {
  TempDir dir;
  // Only the first line is the name; the message below shows nothing of the second.
  dir.Write("pass.ace", "GONE.DBF\nsecond line\n");
  auto run = RunScript("99\n");
  ASSERT_EQ(run.pauses.size(), 2u);
  // The message stands on the title screen, where the cursor was.
  EXPECT_TRUE(Shows(run.pauses[1], "TPUTIL - Tallypad Utilities"));
  EXPECT_TRUE(Shows(run.pauses[1], "\nNo dBASE III file found named:GONE.DBF\n"));
  EXPECT_EQ(run.RowOf(0, 1), "NO DATABASE IN USE");
  EXPECT_FALSE(dir.Exists("pass.ace"));
}

TEST(OpenDatabase, StartUpFilesOnAnEndlessDeviceAreReadAsLinesOfBoundedLength) {
  TempDir dir;
  // The device never gives a line end or an end of file, so a read without a length limit would
  // not return.
  std::filesystem::create_symlink("/dev/zero", dir / "pass.ace");
  std::filesystem::create_symlink("/dev/zero", dir / "tp.ini");
  auto run = RunScript("99\n");
  ASSERT_FALSE(run.screens.empty());
  EXPECT_EQ(run.RowOf(run.screens.size() - 1, 1), "NO DATABASE IN USE");
  // Asks about the link itself, as a plain existence check would follow it to the device.
  EXPECT_FALSE(std::filesystem::is_symlink(dir / "pass.ace"));
}

TEST(OpenDatabase, AnEmptyHandOverFileIsNeitherUsedNorDeleted) {
  TempDir dir;
  dir.Write("pass.ace", "");
  auto run = RunScript("\nc\n99\n");
  EXPECT_TRUE(Shows(run.screens[0], "Enter dBase III file to use (.DBF assumed):"));
  EXPECT_TRUE(dir.Exists("pass.ace"));
}

TEST(OpenDatabase, MenuChoicesNeedingADatabaseAreTakenOnceOneIsOpen) {
  TempDir dir;
  WriteSales(dir, "sales.dbf");
  // " 3" and "3abc" are taken and come back to the main screen; choice 1
  // then drops the database, and 3 is refused with a beep.
  auto run = RunScript("sales\n 3\n3abc\n1\n\nc\n3\n99\n");
  // The single beep belongs to the last 3, so the earlier answers were all accepted.
  EXPECT_EQ(run.bells, 1);
  // Screen 3 follows 3abc, screen 4 the choice 1, and screen 6 the c that leaves the dialogue.
  EXPECT_EQ(run.RowOf(3, 1).substr(0, 9), "sales.dbf");
  EXPECT_EQ(run.RowOf(4, 1), "REPORT:Print, Examine database" + std::string(36, ' ') + "TALLYPAD 1.2a");
  EXPECT_EQ(run.RowOf(6, 1), "NO DATABASE IN USE");
  EXPECT_EQ(run.outcome.status, 0);
}

}  // namespace
}  // namespace tputil
