// SAS: a DATA step reading the SDF file with column pointers and informats.
#include <algorithm>

#include "cli/reader_program.h"
#include "cli/variable_names.h"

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

// One pass over the fields gathers the input, format and label parts, which are then written as
// separate statements.
std::string SasProgram(const ReaderSource& source) {
  const FieldTable& fields = *source.fields;
  const std::vector<std::string> names = VariableNames(fields, ReaderPackage::kSas);
  std::int64_t line_width = 0;
  for (const FieldEntry& field : fields) line_width += field.width;

  std::string text = "/*\n" + CommentSafe(HeaderComment(source, " *")) + " */\n";
  text += "data " + DataSetName(source.baseName, ReaderPackage::kSas) + ";\n";
  // The record length is the sum of the field widths: 10, 8 and 5 give lrecl=23. It is at least 1,
  // as SAS takes no zero length. truncover keeps a short line from drawing on the next one.
  text += "  infile " + SingleQuoted(source.sdfName) + " lrecl=" + std::to_string(std::max<std::int64_t>(1, line_width)) +
          " termstr=crlf truncover encoding=" + SingleQuoted(source.codePage.sasName) + ";\n";
  std::string input;
  std::string formats;
  std::string labels;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const FieldEntry& field = fields[i];
    const std::string& name = names[i];
    const std::string at = "    @" + std::to_string(field.start) + " " + name + " ";
    switch (KindOf(field, kWidestNumber)) {
      case FieldKind::kNone:
        continue;
      case FieldKind::kNumber: {
        // No decimals in the informat: with 8.2, SAS would read a stored 123 as 1.23. They belong
        // in the format only.
        input += at + std::to_string(field.width) + ".\n";
        const int decimals = FormatDecimals(field);
        formats += "\n    " + name + " " + std::to_string(field.width) + "." + std::to_string(decimals);
        break;
      }
      case FieldKind::kDate:
        input += at + "yymmdd8.\n";
        formats += "\n    " + name + " yymmdd10.";
        break;
      case FieldKind::kText:
      case FieldKind::kLogical:
        // $char keeps leading blanks, which the plain $ informat drops.
        input += at + "$char" + std::to_string(field.width) + ".\n";
        break;
    }
    // A field whose name had to change keeps its own name as the label.
    if (name != field.name) labels += "  label " + name + " = " + SingleQuoted(PrintableText(field.name)) + ";\n";
  }
  // Without fields to list, the statement is left out.
  if (!input.empty()) text += "  input\n" + input + "  ;\n";
  if (!formats.empty()) text += "  format" + formats + "\n  ;\n";
  text += labels;
  text += "run;\n";
  return text;
}

}  // namespace tputil
