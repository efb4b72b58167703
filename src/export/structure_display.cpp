#include "export/structure_display.h"

#include <cstdint>
#include <string>

#include "io/numbers.h"
#include "console/output_file.h"
#include "console/sound_cue.h"
#include "export/structure_listing.h"
#include "export/places.h"

namespace tputil {
namespace {

enum Destination { kScreenOnly = 1, kPrinter = 2, kFile = 3 };

// 1, 2 or 3; refused answers are erased and asked for again on their row.
int AskDestination(Console& console) {
  for (;;) {
    console.SetColours(kReverse);
    console.Print("Enter choice :");
    console.SetColours(kNormal);
    std::int16_t choice = 0;
    // An answer too large for an integer is refused like any other out of
    // range, rather than ending the program with an overflow.
    if (FitsInteger16(NumericValue(console.ReadLine()), choice) && choice >= kScreenOnly && choice <= kFile) {
      return choice;
    }
    console.EraseAndRetry();
  }
}

}  // namespace

void DisplayStructure(Console& console, RecoveryPoints& recovery, Database& database) {
  console.Clear();
  console.SetColours(kNormal);
  for (std::string_view line : {"Display structure Procedure", "", "1) Display to screen", "2) Display to printer",
                                "3) Display to a file", ""}) {
    console.PrintLine(line);
  }
  const int destination = AskDestination(console);

  TextChannel* copy = nullptr;
  if (destination == kPrinter) copy = &console.printer();
  if (destination == kFile) {
    console.files().Close(Channel::kOutput);
    console.PrintLine();
    console.Print("Enter name of file to output structure:");
    const std::string name = console.ReadLine();
    copy = CreateOutputFile(console, recovery, RecoveryPoint::kStructureListingFile, Channel::kOutput, name, places::kStructureFileOpen, [&] {
      console.Beep();
      console.PrintLine();
      console.PrintLine("*******ERROR IN OPENING FILE");
      console.PlayCue(cues::kReadAFailure);
    });
    if (!copy) return;
  } else {
    // Failures while listing are the general handler's.
    recovery.Install(RecoveryPoint::kGeneral);
  }
  WriteStructureListing(&console.screen_channel(), copy, database);
  console.PrintLine();
  console.Print("Press Enter");
  console.ReadLine();
}

}  // namespace tputil
