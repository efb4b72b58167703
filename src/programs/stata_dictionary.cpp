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

// The dictionary's lines a field adds, and the commands to run after it.
struct StataParts {
  std::string lines;
  std::string afterwards;
  bool truths = false;  // whether the truth labels are defined yet
};

void AddDate(StataParts& parts, const FieldEntry& field, const std::string& name) {
  parts.lines += "  str " + name + " " + ColumnRange(field) + "\n";
  parts.afterwards += "*   generate " + name + "_d = date(" + name + ", \"YMD\")\n";
  parts.afterwards += "*   format " + name + "_d %td\n";
}

// 1 and 0, labelled as the .dta labels them; any other byte is missing.
void AddTruth(StataParts& parts, const FieldEntry& field, const std::string& name) {
  parts.lines += "  str " + name + " " + ColumnRange(field) + "\n";
  if (!parts.truths) parts.afterwards += "*   label define truth 0 \"false\" 1 \"true\"\n";
  parts.truths = true;
  parts.afterwards +=
      "*   generate byte " + name + "_l = 1 if inlist(" + name + ", " + EachQuoted(kTrueBytes, '"') + ")\n";
  parts.afterwards += "*   replace " + name + "_l = 0 if inlist(" + name + ", " + EachQuoted(kFalseBytes, '"') + ")\n";
  parts.afterwards += "*   label values " + name + "_l truth\n";
}

void AddField(StataParts& parts, const FieldEntry& field, const std::string& name) {
  if (name != field.name) parts.lines += "* " + name + " is the field " + PrintableText(field.name) + "\n";
  const std::optional<ValueKind> kind = ReadKindOf(field);
  if (!kind) return;
  switch (*kind) {
    case ValueKind::kNumber:
      parts.lines += "  " + NumberType(field) + " " + name + " " + ColumnRange(field) + "\n";
      parts.afterwards += "*   format " + name + " " + StataNumberFormat(field) + "\n";
      break;
    case ValueKind::kDate: AddDate(parts, field, name); break;
    case ValueKind::kLogical: AddTruth(parts, field, name); break;
    case ValueKind::kDateTime:  // never in an SDF file, which holds text as stored
    case ValueKind::kText:
    case ValueKind::kMemo: parts.lines += "  str " + name + " " + StringColumns(field) + "\n"; break;
  }
}

}  // namespace

std::string StataDictionary(const ReaderSource& source) {
  const FieldTable& fields = *source.fields;
  const std::vector<std::string> names = VariableNames(FieldNames(fields), Naming::kStata);
  // A dictionary of no variables is not one infix takes.
  if (!AnyFieldRead(fields)) {
    return HeaderComment(source, "*") + "* The database has no fields to read; set obs " +
           std::to_string(std::max<std::int64_t>(0, source.recordCount)) + " gives its records.\n";
  }
  std::string text = "infix dictionary using \"" + source.sdfName + "\" {\n";
  text += HeaderComment(source, "*");
  text += "* Stata takes the columns as bytes and the text as it stands; text in\n";
  text += "* another code page than UTF-8 can be turned with ustrfrom().\n";
  StataParts parts;
  for (std::size_t i = 0; i < fields.size(); ++i) AddField(parts, fields[i], names[i]);
  text += parts.lines;
  if (!parts.afterwards.empty()) text += "* After infix using this dictionary:\n" + parts.afterwards;
  text += "}\n";
  return text;
}

}  // namespace tputil
