// SAS: a DATA step reading the SDF file as records of a fixed length (a
// line end inside a text field cannot split one) with column pointers and
// informats. "??" keeps a value that does not read from a note and an
// error flag each: it is missing, as a blank is.
#include <algorithm>

#include "programs/reader_program.h"
#include "programs/sas_encoding.h"
#include "programs/variable_names.h"

namespace tputil {
namespace {

// A number wider than the w. informat reads is kept as its text.
constexpr int kWidestNumber = kWidestSasNumber;

// A comment line may not close the comment.
std::string CommentSafe(std::string text) {
  for (std::size_t at = text.find("*/"); at != std::string::npos; at = text.find("*/", at)) text.replace(at, 2, "* /");
  return text;
}

// The DATA step's statements the fields add, gathered field by field.
struct SasParts {
  std::string lengths;  // first, so that the variables are in the fields' order
  std::string input;
  std::string turns;  // numbers from their text, NULs out of text
  std::string scratch;
  std::string formats;
  std::string labels;
  bool truths = false;  // whether a truth value is read, with the format that labels it
};

// Read as text first: NULs that pad a number count as blanks.
void AddNumber(SasParts& parts, std::size_t i, const FieldEntry& field, const std::string& name) {
  const std::string as_text = "_text" + std::to_string(i + 1);
  parts.lengths += "    " + name + " 8\n";
  parts.input += "    @" + std::to_string(field.start) + " " + as_text + " $char" + std::to_string(field.width) + ".\n";
  parts.turns +=
      "  " + name + " = input(translate(" + as_text + ", ' ', '00'x), ?? " + std::to_string(kWidestNumber) + ".);\n";
  parts.scratch += " " + as_text;
  parts.formats += "\n    " + name + " " + SasNumberFormat(field);
}

void AddDate(SasParts& parts, const FieldEntry& field, const std::string& name) {
  parts.lengths += "    " + name + " 8\n";
  parts.input += "    @" + std::to_string(field.start) + " " + name + " ?? yymmdd8.\n";
  parts.formats += "\n    " + name + " yymmdd10.";
}

void AddText(SasParts& parts, const FieldEntry& field, const std::string& name) {
  parts.lengths += "    " + name + " $ " + std::to_string(field.width) + "\n";
  parts.input += "    @" + std::to_string(field.start) + " " + name + " $char" + std::to_string(field.width) + ".\n";
  parts.turns += "  " + name + " = compress(" + name + ", '00'x);\n";
}

// 1 and 0, labelled as the native files label them; any other byte is missing.
void AddTruth(SasParts& parts, std::size_t i, const FieldEntry& field, const std::string& name) {
  const std::string as_text = "_text" + std::to_string(i + 1);
  parts.lengths += "    " + name + " 8\n";
  parts.input += "    @" + std::to_string(field.start) + " " + as_text + " $char1.\n";
  parts.turns += "  if " + as_text + " in (" + EachQuoted(kTrueBytes, '\'') + ") then " + name + " = 1;\n";
  parts.turns += "  else if " + as_text + " in (" + EachQuoted(kFalseBytes, '\'') + ") then " + name + " = 0;\n";
  parts.scratch += " " + as_text;
  parts.formats += "\n    " + name + " truth.";
  parts.truths = true;
}

void AddField(SasParts& parts, std::size_t i, const FieldEntry& field, const std::string& name) {
  const std::optional<ValueKind> kind = ReadKindOf(field, kWidestNumber);
  if (!kind) return;
  switch (*kind) {
    case ValueKind::kNumber: AddNumber(parts, i, field, name); break;
    case ValueKind::kDate: AddDate(parts, field, name); break;
    case ValueKind::kLogical: AddTruth(parts, i, field, name); break;
    case ValueKind::kDateTime:  // never in an SDF file, which holds text as stored
    case ValueKind::kText:
    case ValueKind::kMemo: AddText(parts, field, name); break;
  }
  if (name != field.name) parts.labels += "  label " + name + " = " + SingleQuoted(PrintableText(field.name)) + ";\n";
}

// With no INPUT, a step that reads the file would stop after one
// observation: the records are counted out instead, as observations of no
// variables.
std::string CountedRecords(const ReaderSource& source) {
  return "  do _record = 1 to " + std::to_string(std::max<std::int64_t>(0, source.recordCount)) +
         ";\n    output;\n  end;\n  drop _record;\nrun;\n";
}

}  // namespace

std::string SasProgram(const ReaderSource& source) {
  const FieldTable& fields = *source.fields;
  const std::vector<std::string> names = VariableNames(FieldNames(fields), Naming::kSas);
  std::string text = "/*\n" + CommentSafe(HeaderComment(source, " *")) + " */\n";
  SasParts parts;
  for (std::size_t i = 0; i < fields.size(); ++i) AddField(parts, i, fields[i], names[i]);
  if (parts.truths) text += "proc format;\n  value truth 1 = 'true' 0 = 'false';\nrun;\n";
  text += "data " + DataSetName(source.baseName, Naming::kSas) + ";\n";
  if (!AnyFieldRead(fields)) return text + CountedRecords(source);
  text += "  infile " + SingleQuoted(source.sdfName) + " recfm=f lrecl=" + std::to_string(SdfRecordLength(fields)) +
          " encoding=" + SingleQuoted(SasEncodingName(source.codePage)) + ";\n";
  text += "  length\n" + parts.lengths + "  ;\n";
  text += "  input\n" + parts.input + "  ;\n";
  text += parts.turns;
  if (!parts.scratch.empty()) text += "  drop" + parts.scratch + ";\n";
  if (!parts.formats.empty()) text += "  format" + parts.formats + "\n  ;\n";
  text += parts.labels;
  text += "run;\n";
  return text;
}

}  // namespace tputil
