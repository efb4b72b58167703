// PSPP (and SPSS) syntax: DATA LIST FIXED on records of a fixed length, so
// that a line end inside a text field cannot split a case. Numbers and dates
// are read as text first and checked in the syntax itself: PSPP warns of
// each number it cannot read and stops the whole command file after 100
// warnings, and an impossible date is an error.
#include "programs/reader_program.h"
#include "programs/variable_names.h"

namespace tputil {
namespace {

// A number wider than an F format is kept as its text.
constexpr int kWidestNumber = kWidestSpssNumber;

// `text` with its digits taken out.
std::string WithoutDigits(const std::string& text) {
  std::string expression = text;
  for (char digit = '0'; digit <= '9'; ++digit) {
    expression = "REPLACE(" + expression + ", '" + std::string(1, digit) + "', '')";
  }
  return expression;
}

// The scratch variable a number or date is read into as text.
std::string Scratch(std::size_t field) { return "#F" + std::to_string(field + 1); }

// Reads each of `texts` into the number of the same place in `numbers`.
// RECODE's CONVERT reads a number without a warning when it cannot. A text
// it refuses is read again without the NULs and blanks that end it (PSPP
// cannot write a NUL in its syntax, so each byte's value is asked for).
// CONVERT also takes more than [+-] digits [. digits] [E [+-] digits] (an
// exponent after D, after a sign alone or after a control byte); what is
// left of a number taken once its digits are out says whether it is one.
std::string ReadNumbers(const std::string& texts, const std::string& numbers) {
  const std::string width = std::to_string(kWidestNumber);
  std::string text;
  text += "RECODE " + texts + "\n  (CONVERT) INTO " + numbers + ".\n";
  text += "STRING #T #R (A" + width + ").\n";
  text += "DO REPEAT S = " + texts + "\n  / V = " + numbers + ".\n";
  text += "COMPUTE #T = LTRIM(S).\n";
  text += "DO IF MISSING(V) AND S <> ''.\n";
  text += "COMPUTE #END = LENGTH(RTRIM(S)).\n";
  // A loop with an index, which SET MXLOOPS does not cut short.
  text += "LOOP #I = 1 TO " + width + " IF #END > 0 AND NUMBER(SUBSTR(S, #END, 1), PIB1) = 0.\n";
  text += "COMPUTE #END = LENGTH(RTRIM(SUBSTR(S, 1, #END - 1))).\n";
  text += "END LOOP.\n";
  text += "COMPUTE #T = LTRIM(SUBSTR(S, 1, #END)).\n";
  text += "RECODE #T (CONVERT) INTO V.\n";
  text += "END IF.\n";
  text += "DO IF NOT MISSING(V).\n";
  text += "COMPUTE #R = UPCASE(" + WithoutDigits("RTRIM(#T)") + ").\n";
  text += "IF ANY(SUBSTR(#R, 1, 1), '+', '-') AND SUBSTR(#R, 1, 1) = SUBSTR(#T, 1, 1) #R = SUBSTR(#R, 2).\n";
  text += "IF NOT ANY(#R, '', '.', 'E', '.E', 'E+', 'E-', '.E+', '.E-') V = $SYSMIS.\n";
  text += "END IF.\n";
  text += "END REPEAT.\n";
  return text;
}

// Dates, YYYYMMDD: eight digits of a day the calendar has, from the
// Gregorian calendar's first day, 15 October 1582, on (PSPP holds no day
// before it); anything else is missing.
std::string ReadDates(const std::string& texts, const std::string& dates) {
  std::string text;
  text += "NUMERIC " + dates + " (SDATE10).\n";
  text += "DO REPEAT S = " + texts + "\n  / V = " + dates + ".\n";
  text += "DO IF INDEX(S, ' ') = 0 AND RTRIM(" + WithoutDigits("S") + ") = ''.\n";
  text += "COMPUTE #Y = NUMBER(SUBSTR(S, 1, 4), F4).\n";
  text += "COMPUTE #MO = NUMBER(SUBSTR(S, 5, 2), F2).\n";
  text += "COMPUTE #DA = NUMBER(SUBSTR(S, 7, 2), F2).\n";
  text += "DO IF #Y * 10000 + #MO * 100 + #DA >= 15821015 AND #MO >= 1 AND #MO <= 12 AND #DA >= 1 AND #DA <= 31.\n";
  // From the month's 15th, a day of every month since the calendar began:
  // its 1st is no day in October 1582.
  text += "COMPUTE V = DATE.DMY(15, #MO, #Y) + (#DA - 15) * 86400.\n";
  text += "IF XDATE.MDAY(V) <> #DA V = $SYSMIS.\n";
  text += "END IF.\n";
  text += "END IF.\n";
  text += "END REPEAT.\n";
  return text;
}

// Takes the NUL bytes out of each of `texts`, which some programs pad their
// fields with; PSPP would cut the text at the first. A NUL cannot be written
// in the syntax, so each byte's value is asked for, from the last byte that
// is not a blank back to the first.
std::string DropNuls(const std::string& texts) {
  std::string text;
  text += "DO REPEAT S = " + texts + ".\n";
  text += "LOOP #AT = LENGTH(RTRIM(S)) TO 1 BY -1.\n";
  text += "IF NUMBER(SUBSTR(S, #AT, 1), PIB1) = 0 S = CONCAT(SUBSTR(S, 1, #AT - 1), SUBSTR(S, #AT + 1)).\n";
  text += "END LOOP.\n";
  text += "END REPEAT.\n";
  return text;
}

// The syntax the fields add, gathered field by field in their order.
struct PsppParts {
  std::string dataList;  // DATA LIST's lines
  std::string texts;     // the text variables, read as they stand
  std::string numberTexts, numbers;
  std::string dateTexts, dates;
  std::string truthTexts, truths;
  std::string formats, labels, keep;
};

// A number, a date or a truth value is read as text into its scratch
// variable first.
void AddScratch(PsppParts& parts, std::size_t i, const FieldEntry& field, const std::string& name, ValueKind kind) {
  const std::string read_as = Scratch(i);
  parts.dataList += "   " + read_as + " " + ColumnRange(field) + " (A)\n";
  const bool number = kind == ValueKind::kNumber;
  const bool date = kind == ValueKind::kDate;
  (number ? parts.numberTexts : date ? parts.dateTexts : parts.truthTexts) += " " + read_as;
  (number ? parts.numbers : date ? parts.dates : parts.truths) += " " + name;
  if (number) parts.formats += "  /" + name + " (" + SpssNumberFormat(field) + ")\n";
}

// Truth values, 1 and 0 labelled as the .sav labels them; any other byte
// is missing.
std::string ReadTruths(const std::string& texts, const std::string& truths) {
  std::string text;
  text += "NUMERIC " + truths + " (F1.0).\n";
  text += "RECODE " + texts + "\n  (" + EachQuoted(kTrueBytes, '\'') + " = 1) (" + EachQuoted(kFalseBytes, '\'') +
          " = 0) (ELSE = SYSMIS) INTO " + truths + ".\n";
  text += "VALUE LABELS " + truths + " 1 'true' 0 'false'.\n";
  text += "VARIABLE LEVEL " + truths + " (NOMINAL).\n";
  return text;
}

void AddField(PsppParts& parts, std::size_t i, const FieldEntry& field, const std::string& name) {
  const std::optional<ValueKind> kind = ReadKindOf(field, kWidestNumber);
  if (!kind) return;
  if (kind == ValueKind::kNumber || kind == ValueKind::kDate || kind == ValueKind::kLogical) {
    AddScratch(parts, i, field, name, *kind);
  } else {
    parts.dataList += "   " + name + " " + ColumnRange(field) + " (A)\n";
    parts.texts += " " + name;
  }
  if (name != field.name) parts.labels += "  /" + name + " " + SingleQuoted(PrintableText(field.name)) + "\n";
  parts.keep += "\n  " + name;
}

// A command over the lines of its list, none when the list is empty: each
// line comes with a lead of three characters, and the first line's lead is
// `first` instead.
std::string Command(const std::string& head, const std::string& lines, std::string_view first) {
  return lines.empty() ? "" : head + std::string(first) + lines.substr(3) + ".\n";
}

}  // namespace

std::string PsppProgram(const ReaderSource& source) {
  const FieldTable& fields = *source.fields;
  const std::vector<std::string> names = VariableNames(FieldNames(fields), Naming::kSpss);
  std::string text = HeaderComment(source, "*");
  if (!AnyFieldRead(fields)) return text + "* The database has no fields to read.\n";

  if (source.codePage.name != "UTF-8") {
    text += "* The data is kept in that code page, so that every character fits\n";
    text += "* the width of its field.\n";
    text += "SET LOCALE=" + SingleQuoted(source.codePage.name) + ".\n";
  }
  text += "FILE HANDLE SDF /NAME=" + SingleQuoted(source.sdfName) +
          " /MODE=IMAGE /LRECL=" + std::to_string(SdfRecordLength(fields)) +
          " /ENCODING=" + SingleQuoted(source.codePage.name) + ".\n";
  PsppParts parts;
  for (std::size_t i = 0; i < fields.size(); ++i) AddField(parts, i, fields[i], names[i]);
  text += Command("DATA LIST FIXED FILE=SDF RECORDS=1 NOTABLE\n", parts.dataList, "  /");
  if (!parts.texts.empty()) text += DropNuls(parts.texts.substr(1));
  if (!parts.numbers.empty()) text += ReadNumbers(parts.numberTexts.substr(1), parts.numbers.substr(1));
  if (!parts.dates.empty()) text += ReadDates(parts.dateTexts.substr(1), parts.dates.substr(1));
  if (!parts.truths.empty()) text += ReadTruths(parts.truthTexts.substr(1), parts.truths.substr(1));
  text += Command("FORMATS\n", parts.formats, "  ");
  text += Command("VARIABLE LABELS\n", parts.labels, "  ");
  text += "ADD FILES FILE=*\n /KEEP=" + parts.keep + ".\n";
  text += "EXECUTE.\n";
  return text;
}

}  // namespace tputil
