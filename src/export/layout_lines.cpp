/*
 * Writes one field as one line of text in either of two forms, SAS or dBase, both beginning with
 * the name padded to the same width; PutLayoutLine picks the form.
 */
#include "export/layout_lines.h"

#include <string>
#include <string_view>

namespace tputil {
namespace {

constexpr int kNameWidth = 13;

std::string PaddedName(const FieldEntry& field) {
  std::string name = field.name;
  // resize both pads and cuts: AMOUNT gains seven blanks, and a name over 13 characters would lose
  // its end.
  name.resize(kNameWidth, ' ');
  return name;
}

void PutSasLine(TextChannel& file, const FieldEntry& field) {
  const bool numeric = field.type == 'N';
  file.Put(PaddedName(field));
  // Both markers are two characters long, so the start column follows at the same place.
  file.Put(numeric ? "  " : "$ ");
  file.PutInteger(field.start);
  file.Put("-");
  file.PutInteger(field.start + field.width - 1);
  if (numeric) {
    file.Put(" (");
    file.PutInteger(field.decimals);
    file.Put(")");
  } else {
    file.Put(" ");
  }
  file.NewLine();
}

void PutDbaseLine(TextChannel& file, const FieldEntry& field) {
  file.Put(PaddedName(field));
  file.Put(std::string_view(&field.type, 1));
  file.Put(" ");
  file.PutInteger(field.width);
  file.Put(" ");
  file.PutInteger(field.decimals);
  file.NewLine();
}

}  // namespace

const char* LayoutExtension(LayoutType type) { return type == LayoutType::kSas ? ".SAS" : ".FMT"; }

void PutLayoutLine(TextChannel& file, const FieldEntry& field, LayoutType type) {
  if (type == LayoutType::kSas) {
    PutSasLine(file, field);
  } else {
    PutDbaseLine(file, field);
  }
}

}  // namespace tputil
