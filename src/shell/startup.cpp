/*
 * Brings a new ProgramState to the point where the menu can run. StartUp takes a name from the
 * hand-over file or its caller, shows the title, reads tp.ini, and then opens the named database
 * or asks for one. The hand-over file and tp.ini are read through the database channel, so it is
 * closed between uses, and the default path has to be known before SelectDatabase lists files.
 */
#include "shell/startup.h"

#include <string>
#include <string_view>

#include "console/sound_cue.h"
#include "io/file_names.h"
#include "io/numbers.h"
#include "shell/database_selection.h"
#include "shell/module_swap.h"
#include "shell/places.h"

namespace tputil {
namespace {

constexpr const char* kConfigurationFile = "tp.ini";

void PrintCentred(Console& console, int row, std::string_view text) {
  console.Locate(row, CentredColumn(text.size()));
  console.Print(text);
}

// A name left by a sibling module. A file with no line in it is neither
// used nor deleted; a file that cannot be deleted still hands its name over.
void TakeOverHandOver(Console& console, ProgramState& state) {
  state.recovery.Guard(
      RecoveryPoint::kHandOver,
      [&] {
        console.files().CloseAll();
        TextInputFile& file = console.files().OpenInput(Channel::kDatabase, kHandOverFile, places::kHandOverOpen);
        state.database.state.fileName = file.ReadLine(places::kHandOverRead);
        // Set between reading and deleting: a failed read leaves it false, and a failed deletion
        // finds it already true.
        state.handOver = true;
        console.files().CloseAll();
        FileTable::Delete(kHandOverFile, places::kHandOverDelete);
      },
      [](const Failure&) {});
}

}  // namespace

void ShowTitleAndReadConfiguration(Console& console, ProgramState& state) {
  console.Clear();
  console.SetColours(kBright);
  PrintCentred(console, 12, "TALLYPAD 1.30");
  PrintCentred(console, 14, "TPUTIL - Tallypad Utilities");
  PrintCentred(console, 16, "Utilities for dBase III database files");
  PrintCentred(console, 18, "The database is only read, never changed");
  // A message for a handed-over name that cannot be opened starts below.
  console.PrintLine();

  ProgramSettings& settings = state.settings;
  // An empty path remains if tp.ini cannot be opened. If only the mode fails to read, the path
  // already taken stays and the mode becomes 1.
  settings.defaultPath = "";
  state.recovery.Guard(
      RecoveryPoint::kConfiguration,
      [&] {
        console.files().CloseAll();
        TextInputFile& file = console.files().OpenInput(Channel::kDatabase, kConfigurationFile, places::kConfigurationOpen);
        settings.defaultPath = file.ReadLine(places::kConfigurationPath);
        settings.graphicsMode = ToInteger16(NumericValue(file.ReadItem(places::kConfigurationMode)),
                                            places::kConfigurationMode);
        // Label and path centred together.
        constexpr std::string_view kLabel = "Default file path is :";
        const int column = CentredColumn(kLabel.size() + settings.defaultPath.size());
        // When the centred column comes out below 1, neither label nor path is printed, but the
        // path stays in force.
        if (column >= 1) {
          console.Locate(20, column);
          console.Print(kLabel);
          console.SetColours(kReverse);
          console.PrintLine(settings.defaultPath);
        }
      },
      [&](const Failure&) { settings.graphicsMode = 1; });

  if (settings.graphicsMode <= 0) settings.graphicsMode = 1;
  // Outside the guard, so the channel is freed whether or not the reading succeeded.
  console.files().CloseAll();
  state.recovery.Install(RecoveryPoint::kGeneral);
  console.PlayCue(cues::kTitleShown);
  console.SetColours(kNormal);
}

void StartUp(Console& console, ProgramState& state, const std::string& named) {
  console.SetColours(kNormal);
  TakeOverHandOver(console, state);
  if (!named.empty()) {
    state.database.state.fileName = named;
    state.handOver = true;
  }
  state.recovery.Install(RecoveryPoint::kGeneral);
  DatabaseState& database = state.database.state;
  // OpenDatabase expects the base name to be set; SelectDatabase sets it for typed names itself.
  if (state.handOver) database.baseName = BaseName(database.fileName);
  ShowTitleAndReadConfiguration(console, state);
  if (state.handOver) {
    state.handOver = false;
    state.typedAnswer.clear();
    // The name is opened as given, without the default path. If the file is not found,
    // OpenDatabase reports it and returns, and the menu comes up with no database open.
    OpenDatabase(console, state);
  } else {
    SelectDatabase(console, state);
  }
}

}  // namespace tputil
