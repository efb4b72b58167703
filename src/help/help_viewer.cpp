/*
 * Shows the help file's title and index, asks for a screen number and pages from that section on.
 * The file is read strictly forwards: the index loop ends by consuming the first marker, the
 * search goes on from there, and the pager begins on the line after the last marker read. Choosing
 * M therefore opens the file anew. Failures raised on the way end in the one message that ShowHelp
 * prints.
 */
#include "help/help_viewer.h"

#include <string_view>

#include "io/ascii_text.h"
#include "io/numbers.h"
#include "help/help_file_location.h"
#include "help/places.h"

namespace tputil {
namespace {

constexpr std::size_t kMaxEntryTitle = 70;
constexpr int kPromptRow = 22;
constexpr int kPagePromptRow = 24;

bool IsMarker(std::string_view line) { return line.starts_with("##"); }

// The number after "##"; 0 when none follows.
std::int16_t MarkerNumber(std::string_view line) {
  return ToInteger16(NumericValue(line.substr(2)), places::kHelpMarkerNumber);
}

// The title centred on row 2, then an empty line.
void ShowTitle(Console& console, TextInputFile& file) {
  const std::string title = file.ReadLine(places::kHelpTitle);
  const int column = CentredColumn(title.size());
  if (column < 1) Raise(FailureCode::kInvalidArgument, places::kHelpTitleColumn);
  console.Locate(2, column);
  console.PrintLine(title);
  console.PrintLine();
}

// "<title>.....  n ": dots up to column 70, the number's digits from 72.
void ShowIndexEntry(Console& console, std::string_view line) {
  const std::size_t comma = line.find(',');
  // A comma in first place would make the length comma - 1 wrap round, so it is refused like a
  // missing one.
  if (comma == std::string_view::npos || comma == 0) Raise(FailureCode::kInvalidArgument, places::kHelpIndexComma);
  const std::int16_t number = ToInteger16(NumericValue(line.substr(1, comma - 1)), places::kHelpScreenNumber);
  const std::string_view title = line.substr(comma + 1);
  // This test also keeps the unsigned subtraction for the dots from wrapping.
  if (title.size() > kMaxEntryTitle) Raise(FailureCode::kInvalidArgument, places::kHelpEntryTitle);
  console.Print(title);
  console.Print(std::string(kMaxEntryTitle - title.size(), '.'));
  console.PrintInteger(number);
  console.PrintLine();
}

void PressEnter(Console& console) {
  console.Locate(kPagePromptRow, 1);
  console.Print("Press Enter");
  console.ReadLine();
}

// How paging ended: back to the index for another choice, or out of the viewer.
enum class After { kIndex, kMenu };

// Sections one after another from the one whose marker was just read.
After PageSections(Console& console, TextInputFile& file) {
  for (;;) {
    console.Clear();
    bool at_marker = false;
    while (!file.AtEnd()) {
      const std::string line = file.ReadLine(places::kHelpSectionLine);
      if (IsMarker(line)) {
        at_marker = true;
        break;
      }
      console.PrintLine(line);
    }
    // The file ended without another marker, so this was the last section and there is nothing to
    // continue to.
    if (!at_marker) {
      PressEnter(console);
      return After::kMenu;
    }
    console.Locate(kPagePromptRow, 1);
    console.Print("Enter=Continue M=Menu or Esc=end ");
    console.ShowCursor();
    for (bool next = false; !next;) {
      const PcKey key = console.WaitKey();
      if (IsExtended(key) || key.size() != 1) continue;
      // Enter only ends the key loop; the outer loop then clears the screen and prints the section
      // whose marker has already been read. Keys other than Enter, M and Escape are ignored.
      if (key[0] == keys::kEnter) next = true;
      if (AsciiUpper(key[0]) == 'M') return After::kIndex;
      if (key[0] == keys::kEscape) return After::kMenu;
    }
  }
}

// The index, the choice of a screen, then the paging; again from the start
// of the file for every M.
void Browse(Console& console, const std::string& path) {
  for (;;) {
    console.Clear();
    TextInputFile& file = console.files().OpenInput(Channel::kHelp, path, places::kHelpOpen);
    ShowTitle(console, file);
    for (std::string line = file.ReadLine(places::kHelpIndexLine); !IsMarker(line);
         line = file.ReadLine(places::kHelpIndexLine)) {
      ShowIndexEntry(console, line);
    }

    console.Locate(kPromptRow, 1);
    console.Print("Enter SCREEN NUMBER or Enter to cancel:");
    const std::string answer = console.ReadLine();
    if (answer.empty()) return;
    const std::int16_t requested = ToInteger16(NumericValue(answer), places::kHelpRequestedNumber);
    // Screen 1 is the first section whatever its marker says; any other
    // number is looked for from the second marker on.
    if (requested != 1) {
      for (;;) {
        // No marker reaches the requested number: the viewer ends without a message.
        if (file.AtEnd()) return;
        const std::string line = file.ReadLine(places::kHelpSectionLine);
        // The first marker at or above the number wins, so asking for 4 among markers 1, 3 and 5
        // shows 5.
        if (IsMarker(line) && MarkerNumber(line) >= requested) break;
      }
    }
    if (PageSections(console, file) == After::kMenu) return;
  }
}

}  // namespace

void ShowHelp(Console& console, RecoveryPoints& recovery) { ShowHelp(console, recovery, HelpFileToRead()); }

void ShowHelp(Console& console, RecoveryPoints& recovery, const std::string& path) {
  recovery.Guard(
      RecoveryPoint::kHelpFile, [&] { Browse(console, path); },
      [&](const Failure&) {
        console.Clear();
        console.Locate(10, 1);
        console.PrintLine(std::string("Help file named ") + kHelpFileName + " is missing from disk");
        console.Beep();
        PressEnter(console);
      });
  // Browse returns with the file still open on several paths, so the channel is closed here for
  // all of them.
  console.files().Close(Channel::kHelp);
  recovery.Install(RecoveryPoint::kGeneral);
}

}  // namespace tputil
