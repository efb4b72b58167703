// PSPP (and SPSS) syntax: DATA LIST FIXED with column ranges; dates go
// through a scratch text variable, and the variables are put back in the
// fields' order at the end.
#include <algorithm>

#include "cli/reader_program.h"
#include "cli/variable_names.h"

namespace tputil {
namespace {

// F formats are at most 40 wide; a wider number is kept as its text.
constexpr int kWidestNumber = 40;

std::string NumberFormat(const FieldEntry& field) {
  const int decimals = std::min(FormatDecimals(field), 16);
  return "F" + std::to_string(field.width) + "." + std::to_string(decimals);
}

}  // namespace

std::string PsppProgram(const ReaderSource& source) {
  const FieldTable& fields = *source.fields;
  const std::vector<std::string> names = VariableNames(fields, ReaderPackage::kPspp);
  std::string text = HeaderComment(source, "*");
  const bool any = std::any_of(fields.begin(), fields.end(),
                               [](const FieldEntry& field) { return KindOf(field) != FieldKind::kNone; });
  if (!any) return text + "* The database has no fields to read.\n";

  const bool utf8 = source.codePage.name == "UTF-8";
  if (!utf8) {
    text += "* The data is kept in that code page, so that every character fits\n";
    text += "* the width of its field.\n";
    text += "SET LOCALE=" + SingleQuoted(source.codePage.name) + ".\n";
  }
  text += "DATA LIST FIXED FILE=" + SingleQuoted(source.sdfName) + " ENCODING=" + SingleQuoted(source.codePage.name) +
          " RECORDS=1 NOTABLE\n";
  std::string lead = "  /";
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const FieldEntry& field = fields[i];
    switch (KindOf(field, kWidestNumber)) {
      case FieldKind::kNone:
        continue;
      case FieldKind::kNumber:
        text += lead + names[i] + " " + ColumnRange(field) + " (F)\n";
        break;
      case FieldKind::kDate:
        text += lead + "#D" + std::to_string(i + 1) + " " + ColumnRange(field) + " (A)\n";
        break;
      case FieldKind::kText:
      case FieldKind::kLogical:
        text += lead + names[i] + " " + ColumnRange(field) + " (A)\n";
        break;
    }
    lead = "   ";
  }
  text += ".\n";

  // Dates, YYYYMMDD, as dates: eight digits, checked one by one so that a
  // blank or a word is missing without a message; a day the month does not
  // have is missing too.
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (KindOf(fields[i], kWidestNumber) != FieldKind::kDate) continue;
    const std::string scratch = "#D" + std::to_string(i + 1);
    const std::string& name = names[i];
    text += "COMPUTE #DIGITS = 1.\n";
    text += "LOOP #AT = 1 TO 8.\n";
    text += "IF INDEX('0123456789', SUBSTR(" + scratch + ", #AT, 1)) = 0 #DIGITS = 0.\n";
    text += "END LOOP.\n";
    text += "NUMERIC " + name + " (SDATE10).\n";
    text += "DO IF #DIGITS = 1.\n";
    text += "COMPUTE " + name + " = NUMBER(CONCAT(SUBSTR(" + scratch + ", 1, 4), '/', SUBSTR(" + scratch +
            ", 5, 2), '/', SUBSTR(" + scratch + ", 7, 2)), SDATE10).\n";
    text += "IF XDATE.MDAY(" + name + ") <> NUMBER(SUBSTR(" + scratch + ", 7, 2), F2) " + name + " = $SYSMIS.\n";
    text += "END IF.\n";
  }

  std::string formats;
  std::string labels;
  std::string keep;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const FieldEntry& field = fields[i];
    if (KindOf(field, kWidestNumber) == FieldKind::kNone) continue;
    if (KindOf(field, kWidestNumber) == FieldKind::kNumber) {
      formats += (formats.empty() ? "  " : "  /") + names[i] + " (" + NumberFormat(field) + ")\n";
    }
    if (names[i] != field.name) {
      labels += (labels.empty() ? "  " : "  /") + names[i] + " " + SingleQuoted(PrintableText(field.name)) + "\n";
    }
    keep += "\n  " + names[i];
  }
  if (!formats.empty()) text += "FORMATS\n" + formats + ".\n";
  if (!labels.empty()) text += "VARIABLE LABELS\n" + labels + ".\n";
  text += "ADD FILES FILE=*\n /KEEP=" + keep + ".\n";
  text += "EXECUTE.\n";
  return text;
}

}  // namespace tputil
