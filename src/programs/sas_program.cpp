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

// The w. informat and format take at most 32 columns; a wider number is
// kept as its text.
constexpr int kWidestNumber = 32;

// A comment line may not close the comment.
std::string CommentSafe(std::string text) {
  for (std::size_t at = text.find("*/"); at != std::string::npos; at = text.find("*/", at)) text.replace(at, 2, "* /");
  return text;
}

}  // namespace

std::string SasProgram(const ReaderSource& source) {
  const FieldTable& fields = *source.fields;
  const std::vector<std::string> names = VariableNames(fields, ReaderPackage::kSas);
  std::int64_t record_size = 2;  // the CR LF after each record
  for (const FieldEntry& field : fields) record_size += std::max(0, field.width);

  std::string text = "/*\n" + CommentSafe(HeaderComment(source, " *")) + " */\n";
  text += "data " + DataSetName(source.baseName, ReaderPackage::kSas) + ";\n";
  const bool any = std::any_of(fields.begin(), fields.end(),
                               [](const FieldEntry& field) { return KindOf(field) != FieldKind::kNone; });
  if (!any) {
    // With no INPUT, a step that reads the file would stop after one
    // observation: the records are counted out instead, as observations
    // of no variables.
    text += "  do _record = 1 to " + std::to_string(std::max<std::int64_t>(0, source.recordCount)) +
            ";\n    output;\n  end;\n  drop _record;\nrun;\n";
    return text;
  }
  text += "  infile " + SingleQuoted(source.sdfName) + " recfm=f lrecl=" + std::to_string(record_size) +
          " encoding=" + SingleQuoted(SasEncodingName(source.codePage)) + ";\n";
  std::string lengths;  // first, so that the variables are in the fields' order
  std::string input;
  std::string turns;  // numbers from their text, NULs out of text
  std::string scratch;
  std::string formats;
  std::string labels;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const FieldEntry& field = fields[i];
    const std::string& name = names[i];
    const std::string at = "    @" + std::to_string(field.start) + " " + name + " ";
    switch (KindOf(field, kWidestNumber)) {
      case FieldKind::kNone: continue;
      case FieldKind::kNumber: {
        lengths += "    " + name + " 8\n";
        // Read as text first: NULs that pad a number count as blanks.
        const std::string as_text = "_text" + std::to_string(i + 1);
        input += "    @" + std::to_string(field.start) + " " + as_text + " $char" + std::to_string(field.width) + ".\n";
        turns += "  " + name + " = input(translate(" + as_text + ", ' ', '00'x), ?? " + std::to_string(kWidestNumber) +
                 ".);\n";
        scratch += " " + as_text;
        const int decimals = FormatDecimals(field);
        formats += "\n    " + name + " " + std::to_string(field.width) + "." + std::to_string(decimals);
        break;
      }
      case FieldKind::kDate:
        lengths += "    " + name + " 8\n";
        input += at + "?? yymmdd8.\n";
        formats += "\n    " + name + " yymmdd10.";
        break;
      case FieldKind::kText:
      case FieldKind::kLogical:
        lengths += "    " + name + " $ " + std::to_string(field.width) + "\n";
        input += at + "$char" + std::to_string(field.width) + ".\n";
        turns += "  " + name + " = compress(" + name + ", '00'x);\n";
        break;
    }
    if (name != field.name) labels += "  label " + name + " = " + SingleQuoted(PrintableText(field.name)) + ";\n";
  }
  text += "  length\n" + lengths + "  ;\n";
  text += "  input\n" + input + "  ;\n";
  text += turns;
  if (!scratch.empty()) text += "  drop" + scratch + ";\n";
  if (!formats.empty()) text += "  format" + formats + "\n  ;\n";
  text += labels;
  text += "run;\n";
  return text;
}

}  // namespace tputil
