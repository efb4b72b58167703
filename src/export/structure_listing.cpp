#include "export/structure_listing.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "io/ascii_text.h"

namespace tputil {
namespace {

// The listing goes to the screen and to its copy piece by piece, so that a
// printer that stops takes both down at the same piece.
class Listing {
 public:
  Listing(TextChannel* screen, TextChannel* copy) : screen_(screen), copy_(copy) {}

  void Put(std::string_view text) {
    if (screen_) screen_->Put(text);
    if (copy_) copy_->Put(text);
  }
  void TabTo(int column) {
    if (screen_) screen_->TabTo(column);
    if (copy_) copy_->TabTo(column);
  }
  // Blanks up to `column`, or one blank when a name shown wide has passed
  // it: the line stays one line. For a listing without a screen.
  void TabOrBlank(int column) {
    if (copy_ && copy_->column() >= column) {
      copy_->Put(" ");
    } else {
      TabTo(column);
    }
  }
  void PutInteger(std::int64_t value) {
    if (screen_) screen_->PutInteger(value);
    if (copy_) copy_->PutInteger(value);
  }
  void NewLine() {
    if (screen_) screen_->NewLine();
    if (copy_) copy_->NewLine();
  }
  // The one piece whose text differs between the screen and the copy.
  void PutScreenOrCopy(std::string_view on_screen, std::string_view on_copy) {
    if (screen_) screen_->Put(on_screen);
    if (copy_) copy_->Put(on_copy);
  }

 private:
  TextChannel* screen_;
  TextChannel* copy_;
};

// The field number right-aligned in five columns.
std::string FieldNumber(int number) {
  const std::string text = "    " + std::to_string(number);
  return text.substr(text.size() - 5);
}

void WriteListing(Listing& listing, const Database& database, ListedNames names) {
  const DatabaseState& state = database.state;
  auto name = [names](const std::string& stored) {
    return names == ListedNames::kVisible ? VisibleText(stored) : stored;
  };
  listing.Put("Structure for database :");
  listing.Put(name(state.fileName));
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
    listing.Put(name(field.name));
    auto tab = [&](int column) { names == ListedNames::kVisible ? listing.TabOrBlank(column) : listing.TabTo(column); };
    tab(21);
    listing.Put(std::string_view(&field.type, 1));
    tab(28);
    listing.PutInteger(field.width);
    tab(34);
    if (field.type == 'N') listing.PutInteger(field.decimals);
    listing.NewLine();
  }
  listing.PutScreenOrCopy("Total width of record=", "Total width of record =");
  listing.PutInteger(state.recordWidth - 1);
  listing.NewLine();
}

}  // namespace

void WriteStructureListing(TextChannel* screen, TextChannel* copy, const Database& database, ListedNames names) {
  Listing listing(screen, copy);
  WriteListing(listing, database, names);
}

}  // namespace tputil
