// Stata: an infix dictionary. Its grammar has types (byte, int, float,
// long, double and str, a string as wide as its columns), names and column
// ranges only, so the display formats and the turning of dates into Stata
// dates are given as the commands to run after it, in its comments.
#include <algorithm>

#include "programs/reader_program.h"
#include "programs/variable_names.h"

namespace tputil {
namespace {

// The columns of a string of the field: a field wider than Stata's longest
// fixed string is read that far.
std::string StringColumns(const FieldEntry& field) {
  FieldEntry cut = field;
  cut.width = std::min(field.width, static_cast<int>(kLongestStataString));
  return ColumnRange(cut);
}

std::string NumberType(const FieldEntry& field) { return field.decimals == 0 && field.width <= 9 ? "long" : "double"; }

}  // namespace

std::string StataDictionary(const ReaderSource& source) {
  const FieldTable& fields = *source.fields;
  const std::vector<std::string> names = VariableNames(FieldNames(fields), Naming::kStata);
  const bool any = AnyFieldRead(fields);
  // A dictionary of no variables is not one infix takes.
  if (!any) {
    return HeaderComment(source, "*") + "* The database has no fields to read; set obs " +
           std::to_string(std::max<std::int64_t>(0, source.recordCount)) + " gives its records.\n";
  }
  std::string text = "infix dictionary using \"" + source.sdfName + "\" {\n";
  text += HeaderComment(source, "*");
  text += "* Stata takes the columns as bytes and the text as it stands; text in\n";
  text += "* another code page than UTF-8 can be turned with ustrfrom().\n";

  std::string afterwards;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const FieldEntry& field = fields[i];
    const std::optional<ValueKind> kind = ReadKindOf(field);
    const std::string& name = names[i];
    if (name != field.name) text += "* " + name + " is the field " + PrintableText(field.name) + "\n";
    if (!kind) continue;
    switch (*kind) {
      case ValueKind::kNumber: {
        text += "  " + NumberType(field) + " " + name + " " + ColumnRange(field) + "\n";
        afterwards += "*   format " + name + " " + StataNumberFormat(field) + "\n";
        break;
      }
      case ValueKind::kDate:
        text += "  str " + name + " " + ColumnRange(field) + "\n";
        afterwards += "*   generate " + name + "_d = date(" + name + ", \"YMD\")\n";
        afterwards += "*   format " + name + "_d %td\n";
        break;
      case ValueKind::kDateTime:  // never in an SDF file, which holds text as stored
      case ValueKind::kText:
      case ValueKind::kMemo:
      case ValueKind::kLogical: text += "  str " + name + " " + StringColumns(field) + "\n"; break;
    }
  }
  if (!afterwards.empty()) text += "* After infix using this dictionary:\n" + afterwards;
  text += "}\n";
  return text;
}

}  // namespace tputil
