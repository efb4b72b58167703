/*
 * Asks where the description of the fields goes, then lists the fields on the screen unless the
 * user skips. The printer gets a copy of that table, while a file gets lines of another form from
 * PutLayoutLine. Every question is settled before the first table line, and a file that fails to
 * open leads back to the first question. Starts and widths are taken as they stand, so
 * ComputeFieldLayout must have run on the database.
 */
#include "export/format_description.h"

#include <string>

#include "io/ascii_text.h"
#include "io/numbers.h"
#include "console/output_file.h"
#include "export/layout_lines.h"
#include "export/places.h"

namespace tputil {
namespace {

enum class Destination { kSkip, kScreen, kPrinter, kFile };

Destination AskDestination(Console& console) {
  for (;;) {
    console.PrintLine();
    console.Print("Output format description to (S)creen, (P)rinter (F)ile [Enter to skip]:");
    const std::string answer = console.ReadLine();
    // Tested first because the switch reads answer[0]; after that only the first letter counts, so
    // "file" and "F" choose alike.
    if (answer.empty()) return Destination::kSkip;
    switch (AsciiUpper(answer[0])) {
      case 'S':
        return Destination::kScreen;
      case 'P':
        return Destination::kPrinter;
      case 'F':
        return Destination::kFile;
      default:
        // Refused without erasing: the next try goes below this one.
        console.Beep();
    }
  }
}

LayoutType AskLayoutType(Console& console) {
  console.PrintLine();
  console.Print("Choose type of format: (S)AS-type, or (D)base type:");
  const std::string answer = console.ReadLine();
  // An answer not recognised as S, an empty one included, means the dBase form; nothing is asked
  // again.
  return StartsWithLetter(answer, 'S') ? LayoutType::kSas : LayoutType::kDbase;
}

// Opens the description file on channel 2; nullptr when it cannot be created,
// after saying so.
TextOutputFile* OpenDescriptionFile(Console& console, RecoveryPoints& recovery, const std::string& default_name) {
  console.PrintLine();
  console.Print("Enter file name for format description:");
  console.SetColours(kReverse);
  console.Print("(" + default_name + "):");
  console.SetColours(kNormal);
  const std::string answer = console.ReadLine();
  const std::string name = answer.empty() ? default_name : answer;
  // A printer or a disk that fails while the description is written is the
  // general handler's, whether or not the file opened.
  return CreateOutputFile(console, recovery, RecoveryPoint::kFormatDescriptionFile, Channel::kDescription, name, places::kDescriptionFileOpen, [&] {
    console.Beep();
    console.PrintLine("ERROR IN OPENING FILE NAMED " + name);
  });
}

void PutHeading(TextChannel& channel, std::string_view last) {
  channel.Put("Name");
  channel.TabTo(15);
  channel.Put("Type");
  channel.TabTo(22);
  channel.Put("Width");
  channel.TabTo(30);
  channel.PutLine(last);
}

// Start columns count from 1 and the end column is inclusive: a field at 11 of width 8 ends at 11
// + 8 - 1 = 18. Only type N shows decimals, and the caller passes the gap before them because the
// screen heading has one more blank there than the printer's.
void PutTableLine(TextChannel& channel, const FieldEntry& field, std::string_view before_decimals) {
  channel.Put(field.name);
  channel.TabTo(17);
  channel.Put(std::string_view(&field.type, 1));
  channel.TabTo(23);
  channel.PutInteger(field.width);
  channel.TabTo(31);
  channel.PutInteger(field.start);
  channel.TabTo(36);
  channel.PutInteger(field.start + field.width - 1);
  if (field.type == 'N') {
    channel.Put(before_decimals);
    channel.PutInteger(field.decimals);
  }
  channel.NewLine();
}

}  // namespace

void WriteFormatDescription(Console& console, RecoveryPoints& recovery, const Database& database) {
  Destination destination = Destination::kSkip;
  LayoutType type = LayoutType::kDbase;
  TextOutputFile* file = nullptr;
  for (;;) {
    destination = AskDestination(console);
    if (destination == Destination::kSkip) return;
    if (destination != Destination::kFile) break;
    type = AskLayoutType(console);
    // Null after a failed open, so the loop asks for the destination again and the user may turn
    // to the screen or printer instead.
    file = OpenDescriptionFile(console, recovery, database.state.baseName + LayoutExtension(type));
    if (file) break;
  }

  TextChannel& screen = console.screen_channel();
  Printer* printer = destination == Destination::kPrinter ? &console.printer() : nullptr;
  screen.NewLine();
  PutHeading(screen, "Begin  End   Decimals");
  if (printer) PutHeading(*printer, "Begin  End  Decimals");
  for (const FieldEntry& field : database.fields) {
    PutTableLine(screen, field, "     ");
    if (printer) PutTableLine(*printer, field, "    ");
    if (file) PutLayoutLine(*file, field, type);
  }
  console.PrintLine();
  console.PrintLine();
}

}  // namespace tputil
