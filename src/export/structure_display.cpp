#include "export/structure_display.h"

#include <cstdint>
#include <string>

#include "console/numbers.h"
#include "console/output_file.h"
#include "export/places.h"

namespace tputil {
namespace {

enum Destination { kScreenOnly = 1, kPrinter = 2, kFile = 3 };

// The listing goes to the screen and to its copy piece by piece, so that a
// printer that stops takes both down at the same piece.
class Listing {
 public:
  Listing(Console& console, TextChannel* copy) : console_(console), copy_(copy) {}

  void Put(std::string_view text) {
    console_.Print(text);
    if (copy_) copy_->Put(text);
  }
  void TabTo(int column) {
    console_.TabTo(column);
    if (copy_) copy_->TabTo(column);
  }
  void PutInteger(std::int64_t value) {
    console_.PrintInteger(value);
    if (copy_) copy_->PutInteger(value);
  }
  void NewLine() {
    console_.PrintLine();
    if (copy_) copy_->NewLine();
  }
  // The one piece whose text differs between the screen and the copy.
  void PutDiffering(std::string_view on_screen, std::string_view on_copy) {
    console_.Print(on_screen);
    if (copy_) copy_->Put(on_copy);
  }

 private:
  Console& console_;
  TextChannel* copy_;
};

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

// The field number right-aligned in five columns.
std::string FieldNumber(int number) {
  const std::string text = "    " + std::to_string(number);
  return text.substr(text.size() - 5);
}

void WriteListing(Listing& listing, const Database& database) {
  const DatabaseState& state = database.state;
  listing.Put("Structure for database :");
  listing.Put(state.fileName);
  listing.NewLine();
  listing.Put("Number of data records :");
  listing.PutInteger(state.recordCount);
  listing.NewLine();
  listing.Put("Field  Field name  Type  Width  Dec");
  listing.NewLine();
  int number = 0;
  for (const FieldEntry& field : database.fields) {
    listing.Put(FieldNumber(++number));
    listing.TabTo(8);
    listing.Put(field.name);
    listing.TabTo(21);
    listing.Put(std::string_view(&field.type, 1));
    listing.TabTo(28);
    listing.PutInteger(field.width);
    listing.TabTo(34);
    if (field.type == 'N') listing.PutInteger(field.decimals);
    listing.NewLine();
  }
  listing.PutDiffering("Total width of record=", "Total width of record =");
  listing.PutInteger(state.recordWidth - 1);
  listing.NewLine();
}

}  // namespace

void DisplayStructure(Console& console, Database& database) {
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
    console.files().Close(3);
    console.PrintLine();
    console.Print("Enter name of file to output structure:");
    const std::string name = console.ReadLine();
    copy = CreateOutputFile(console, RecoveryPoint::kStructureListingFile, 3, name, places::kStructureFileOpen, [&] {
      console.Beep();
      console.PrintLine();
      console.PrintLine("*******ERROR IN OPENING FILE");
      console.PlayCue("mfp1p1");
    });
    if (!copy) return;
  } else {
    // Failures while listing are the general handler's.
    console.recovery().Install(RecoveryPoint::kGeneral);
  }
  Listing listing(console, copy);
  WriteListing(listing, database);
  console.PrintLine();
  console.Print("Press Enter");
  console.ReadLine();
}

}  // namespace tputil
