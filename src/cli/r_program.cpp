// R: base R's read.fwf, every column first read as text byte for byte, then
// numbers, dates and text turned into their R types.
#include <algorithm>

#include "cli/reader_program.h"
#include "cli/variable_names.h"

namespace tputil {
namespace {

// R reads a backslash in a string as an escape, so backslashes and double quotes each get one in
// front: a\b is written "a\\b". Other bytes go through as they are.
std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

// Items of a vector, a few to a line.
std::string Vector(const std::vector<std::string>& items) {
  std::string text = "c(";
  for (std::size_t i = 0; i < items.size(); ++i) {
    // The line breaks before each index divisible by 8, so ten items stand as eight and two.
    if (i > 0) text += i % 8 == 0 ? ",\n      " : ", ";
    text += items[i];
  }
  return text + ")";
}

}  // namespace

std::string RProgram(const ReaderSource& source) {
  const FieldTable& fields = *source.fields;
  const std::vector<std::string> all_names = VariableNames(fields, ReaderPackage::kR);
  const std::string frame = DataSetName(source.baseName, ReaderPackage::kR);
  std::string text = HeaderComment(source, "#");
  text += "# Sourced, it leaves the data frame " + frame + "; run with Rscript, it also shows\n";
  text += "# str() of it. Numbers that do not read as numbers become NA, with a warning.\n";

  std::vector<std::string> widths;
  std::vector<std::string> names;
  std::vector<std::string> conversions;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const FieldEntry& field = fields[i];
    const FieldKind kind = KindOf(field);
    if (kind == FieldKind::kNone) continue;
    if (all_names[i] != field.name) {
      text += "# " + all_names[i] + " is the field " + PrintableText(field.name) + ".\n";
    }
    widths.push_back(std::to_string(field.width));
    names.push_back(Quoted(all_names[i]));
    const std::string column = "data[[" + Quoted(all_names[i]) + "]]";
    // Logical fields fall to "text" and keep their stored letter.
    const char* how = kind == FieldKind::kNumber ? "number" : kind == FieldKind::kDate ? "date" : "text";
    conversions.push_back("  " + column + " <- " + how + "(" + column + ")\n");
  }
  // With no columns left, the frame still has one row for each record. A negative count becomes 0,
  // as seq_len refuses negative numbers.
  if (names.empty()) {
    text += frame + " <- data.frame(row.names = seq_len(" + std::to_string(std::max<std::int64_t>(0, source.recordCount)) +
            "))\n";
    // The frame number is 0 at top level, as under Rscript, but not inside source().
    text += "if (sys.nframe() == 0L) str(" + frame + ")\n";
    return text;
  }

  const std::string code_page = Quoted(source.codePage.name);
  // local() keeps the helpers and settings out of the session; only its last expression, data,
  // comes out.
  text += frame + " <- local({\n";
  text += "  sdf <- " + Quoted(source.sdfName) + "\n";
  text += "  widths <- " + Vector(widths) + "\n";
  text += "  names <- " + Vector(names) + "\n";
  text += "  # Read as latin1, one character for each byte, so that the columns are\n";
  text += "  # the file's; the text is then turned from " + PrintableText(source.codePage.name) + " into the session's.\n";
  // read.fwf fails on an empty file, so that case builds the same columns with no rows.
  text += "  data <- if (file.size(sdf) > 0) {\n";
  text += "    read.fwf(sdf, widths = widths, col.names = names, colClasses = \"character\",\n";
  // read.fwf joins the cut columns with sep before parsing them again, so a comma or tab in the
  // data must not serve as one.
  text += "             fileEncoding = \"latin1\", sep = \"\\x1f\", comment.char = \"\",\n";
  // These settings keep the text NA, leading blanks and blank lines as data.
  text += "             na.strings = character(0), strip.white = FALSE, blank.lines.skip = FALSE,\n";
  text += "             check.names = FALSE, n = " + std::to_string(std::max<std::int64_t>(0, source.recordCount)) +
          ", buffersize = 10000)\n";
  text += "  } else {\n";
  text += "    as.data.frame(setNames(rep(list(character(0)), length(names)), names), check.names = FALSE)\n";
  text += "  }\n";
  // Turns each latin1 character back into the byte it was read from, which text() then decodes by
  // the real code page.
  text += "  bytes <- function(x) iconv(x, \"UTF-8\", \"latin1\")\n";
  text += "  text <- function(x) sub(\" +$\", \"\", iconv(bytes(x), " + code_page + ", \"UTF-8\"))\n";
  text += "  number <- function(x) as.numeric(bytes(x))\n";
  text += "  date <- function(x) {\n";
  text += "    x <- bytes(x)\n";
  // The pattern refuses blanks and partial dates; 20240230 passes it, but as.Date makes it NA.
  text += "    x[!grepl(\"^[0-9]{8}$\", x)] <- NA\n";
  text += "    as.Date(x, format = \"%Y%m%d\")\n";
  text += "  }\n";
  // The conversions call the helpers, so they must follow them.
  for (const std::string& line : conversions) text += line;
  text += "  data\n";
  text += "})\n";
  text += "if (sys.nframe() == 0L) str(" + frame + ")\n";
  return text;
}

}  // namespace tputil
