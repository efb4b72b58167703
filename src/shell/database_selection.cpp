/*
 * Asks for a database name, tests that the file opens, and loads its table into the program state.
 * SelectDatabase repeats its prompts until it has a name, C or E, and passes a name on to
 * OpenDatabase through fileName, baseName and typedAnswer. OpenDatabase opens the file twice: once
 * under a recovery point of its own, to find out whether it can be read, and then as the block
 * file that stays open. A file that fails the test and one that LoadTable turns down both end in
 * ReportNotFound, which leaves the state closed.
 */
#include "shell/database_selection.h"

#include <string>

#include "console/file_listing.h"
#include "console/sound_cue.h"
#include "dbf/file_beside.h"
#include "dbf/table_reader.h"
#include "io/ascii_text.h"
#include "io/file_names.h"
#include "shell/places.h"

namespace tputil {
namespace {

// Resets the state only: the channel is the caller's to close, and fileName and baseName keep
// their values.
void CloseDatabase(DatabaseState& database) {
  database.isOpen = false;
  database.recordCount = 0;
  database.headerRecordWidth = 0;
  database.recordWidth = 0;
  database.fieldCount = 0;
}

void ReportNotFound(Console& console, DatabaseState& database) {
  console.PrintLine("No dBASE III file found named:" + database.fileName);
  console.PlayCue(cues::kReadNotFound);
  CloseDatabase(database);
}

void ListDatabaseFiles(Console& console, ProgramState& state) {
  const std::string pattern = state.settings.defaultPath + "*.DBF";
  // A listing that fails costs only a message; the prompt for a name still follows.
  state.recovery.Guard(
      RecoveryPoint::kFileListing,
      [&] {
        console.PrintLine();
        console.PrintLine("FILES " + pattern);
        console.PrintLine();
        console.PrintLine();
        ListFiles(console, pattern, places::kDatabaseListing);
        console.PrintLine();
      },
      [&](const Failure&) {
        console.PrintLine();
        console.PrintLine("No .DBF files were found on this directory...");
        console.PrintLine();
      });
  state.recovery.Install(RecoveryPoint::kGeneral);
}

}  // namespace

void SelectDatabase(Console& console, ProgramState& state) {
  DatabaseState& database = state.database.state;
  console.files().CloseAll();
  database.isOpen = false;
  console.Clear();
  state.recovery.Install(RecoveryPoint::kGeneral);
  console.SetColours(kReverse);
  console.Print("REPORT:Print, Examine database");
  console.TabTo(67);
  console.Print("TALLYPAD 1.2a");
  console.SetColours(kNormal);
  ListDatabaseFiles(console, state);

  for (;;) {
    console.PrintLine();
    console.Print("Enter dBase III file to use (.DBF assumed):");
    const std::string answer = console.ReadValue();
    if (!answer.empty()) {
      state.typedAnswer = answer;
      database.fileName = answer + ".dbf";
      // With a default path of "data/", the answer "stock" becomes "data/stock.dbf", while
      // "old/stock" stays "old/stock.dbf".
      if (!HasFolder(database.fileName)) database.fileName = state.settings.defaultPath + database.fileName;
      database.baseName = BaseName(database.fileName);
      OpenDatabase(console, state);
      return;
    }
    console.PrintLine();
    console.PrintLine("No database specified...");
    console.PrintLine("Choose (C)ontinue with no database open");
    console.PrintLine("or     (E)nd the program");
    console.PrintLine();
    console.Print("Enter letter of choice:");
    const std::string letter = console.ReadLine();
    if (IsLetterAnswer(letter, 'C')) {
      CloseDatabase(database);
      return;
    }
    if (IsLetterAnswer(letter, 'E')) throw EndProgram{0};
    // Any other answer, an empty one included, leads back to the prompt for a name, not to the one
    // for a letter.
    console.Beep();
  }
}

void OpenDatabase(Console& console, ProgramState& state) {
  DatabaseState& database = state.database.state;
  bool exists = false;
  state.recovery.Guard(
      RecoveryPoint::kExistenceTest,
      [&] {
        console.files().OpenInput(Channel::kDatabase, database.fileName, places::kExistenceTest);
        console.files().Close(Channel::kDatabase);
        // Reached only when both the open and the close went through, so a failure in either
        // leaves it false.
        exists = true;
      },
      [&](const Failure&) { database.isOpen = false; });
  if (!exists) {
    state.recovery.Remove();
    ReportNotFound(console, database);
    return;
  }
  state.recovery.Remove();

  BlockFile& file = console.files().OpenBlocks(Channel::kDatabase, database.fileName, places::kOpenDatabase);
  // Set before the table is loaded; if LoadTable returns false, ReportNotFound takes it back
  // through CloseDatabase.
  database.isOpen = true;
  console.Clear();
  console.SetColours(kReverse);
  console.Locate(1, 1);
  console.Print("Reading file..." + state.typedAnswer);
  // A long answer can already have carried the cursor to column 79 or beyond, and then there is
  // nothing left to fill.
  if (console.Column() < 79) console.TabTo(79);
  console.SetColours(kNormal);
  if (LoadTable(file, database, state.database.fields)) {
    // Records are read by the layout alone, whether or not a screen is drawn.
    ComputeFieldLayout(database, state.database.fields);
    // An output over the memo file is refused as one over the database is.
    if (const auto memo = MemoFileBeside(file.name())) console.files().Guard(Channel::kDatabase, *memo);
    return;
  }
  console.files().Close(Channel::kDatabase);
  console.PrintLine();
  ReportNotFound(console, database);
}

}  // namespace tputil
