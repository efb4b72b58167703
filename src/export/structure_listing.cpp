#include "export/structure_listing.h"

#include <cstdint>
#include <string>
#include <string_view>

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
  listing.PutScreenOrCopy("Total width of record=", "Total width of record =");
  listing.PutInteger(state.recordWidth - 1);
  listing.NewLine();
}

}  // namespace

void WriteStructureListing(TextChannel* screen, TextChannel* copy, const Database& database) {
  Listing listing(screen, copy);
  WriteListing(listing, database);
}

}  // namespace tputil
