/*
 * Picks the program writer for a package and holds the rules the writers share, so that they agree
 * on which fields are read, how long a record is and what the opening comment says. ReaderProgram
 * hands the source to one writer; those for PSPP, R and SAS ask ReadKindOf how to treat a field
 * and begin with the lines of HeaderComment. File names are handled apart from this:
 * UnquotableName tells whether a package can name the SDF file, and ReaderFileName names the
 * program itself. Nothing is kept between calls, but the source's fields pointer must be set,
 * since it is dereferenced here.
 */
#include "programs/reader_program.h"

#include <algorithm>

namespace tputil {

std::optional<ValueKind> ReadKindOf(const FieldEntry& field, int widestNumber) {
  const std::optional<ValueKind> kind = ValueKindOf(field);
  // A width equal to the limit is still a number: with a limit of 32, width 32 is read as a number
  // and width 33 as text.
  if (kind == ValueKind::kMemo || (kind == ValueKind::kNumber && field.width > widestNumber)) return ValueKind::kText;
  return kind;
}

bool AnyFieldRead(const FieldTable& fields) {
  return std::any_of(fields.begin(), fields.end(),
                     [](const FieldEntry& field) { return ReadKindOf(field).has_value(); });
}

std::string SingleQuoted(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    quoted += c;
    if (c == '\'') quoted += '\'';
  }
  return quoted + "'";
}

std::int64_t SdfRecordLength(const FieldTable& fields) {
  std::int64_t length = 2;  // the CR LF
  // A negative width counts as 0, so that it cannot shorten the record. Widths 8, 10 and 1 give
  // 21.
  for (const FieldEntry& field : fields) length += std::max(0, field.width);
  return length;
}

std::string EachQuoted(std::string_view bytes, char quote) {
  std::string list;
  for (char c : bytes) list += (list.empty() ? "" : ", ") + std::string{quote, c, quote};
  return list;
}

std::string ColumnRange(const FieldEntry& field) {
  // Both ends are included, hence the 1 taken off: start 9 and width 3 give 9-11.
  return std::to_string(field.start) + "-" + std::to_string(field.start + field.width - 1);
}

std::string PrintableText(std::string_view text) {
  std::string printable;
  // This goes byte by byte, so a character of two bytes in UTF-8 becomes two question marks. Line
  // ends are replaced too, which keeps a name within its comment line.
  for (char c : text) printable += c >= ' ' && c <= '~' ? c : '?';
  return printable;
}

std::string HeaderComment(const ReaderSource& source, std::string_view comment) {
  const std::string lead = std::string(comment) + " ";
  std::string text;
  text += lead + "Reads " + PrintableText(source.sdfName) + ", the SDF file of " + PrintableText(source.databaseName) +
          ":\n";
  text += lead + std::to_string(source.recordCount) + (source.recordCount == 1 ? " record" : " records") +
          ", written " + source.date + ".\n";
  text += lead + "The file holds the deleted records too; nothing in it marks them.\n";
  const char* origin = source.codePage.fromHeader ? " (named by the database's header)" : "";
  text += lead + "Its text is in " + PrintableText(source.codePage.name) + origin + ".\n";
  std::string memos;
  for (const FieldEntry& field : *source.fields) {
    // ValueKindOf is asked here because ReadKindOf reports a memo as text.
    if (ValueKindOf(field) == ValueKind::kMemo) memos += (memos.empty() ? "" : ", ") + PrintableText(field.name);
  }
  if (!memos.empty()) {
    text += lead + "The SDF file holds the numbers of memo blocks, not their text, and so does\n";
    text += lead + "this program for " + memos + "; tputil --csv, --sav, --dta or --xpt gives memo text.\n";
  }
  for (const FieldEntry& field : *source.fields) {
    if (!ReadKindOf(field)) {
      text += lead + "The field " + PrintableText(field.name) + " has no width and is not read.\n";
    }
  }
  return text;
}

std::string NameInItsFolder(std::string_view path) {
  const auto slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::optional<std::string> UnquotableName(ReaderPackage package, std::string_view name) {
  // R is left out because its program writes control bytes as octal escapes.
  if (package != ReaderPackage::kR) {
    for (char c : name) {
      // Where char is signed, bytes from 0x80 on are negative, and without the cast they would
      // pass for control characters.
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return "a control character";
    }
  }
  if (package == ReaderPackage::kStata) {
    const std::pair<char, const char*> refused[] = {
        {'"', "a double quote"}, {'\\', "a backslash"}, {'$', "a dollar sign"}, {'`', "a backquote"}};
    for (const auto& [c, what] : refused) {
      if (name.find(c) != std::string_view::npos) return what;
    }
  }
  return std::nullopt;
}

std::string ReaderProgram(ReaderPackage package, const ReaderSource& source) {
  switch (package) {
    case ReaderPackage::kPspp: return PsppProgram(source);
    case ReaderPackage::kR: return RProgram(source);
    case ReaderPackage::kStata: return StataDictionary(source);
    case ReaderPackage::kSas: return SasProgram(source);
  }
  // Reached only by a value that is none of the enumerators.
  return {};
}

std::string ReaderFileName(ReaderPackage package, const std::string& stem) {
  switch (package) {
    case ReaderPackage::kPspp: return stem + ".sps";
    case ReaderPackage::kR: return stem + ".R";
    case ReaderPackage::kStata: return stem + ".dct";
    // Not stem.sas: stem.SAS is the layout description beside it, the same
    // file wherever letter case does not count (a copy on a PC's disk).
    case ReaderPackage::kSas: return stem + "_read.sas";
  }
  return stem;
}

std::string ReaderRole(ReaderPackage package) {
  switch (package) {
    case ReaderPackage::kPspp: return "the PSPP program";
    case ReaderPackage::kR: return "the R program";
    case ReaderPackage::kStata: return "the Stata dictionary";
    case ReaderPackage::kSas: return "the SAS program";
  }
  return "the program";
}

}  // namespace tputil
