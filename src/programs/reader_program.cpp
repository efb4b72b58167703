#include "programs/reader_program.h"

#include <algorithm>

namespace tputil {

std::optional<ValueKind> ReadKindOf(const FieldEntry& field, int widestNumber) {
  const std::optional<ValueKind> kind = ValueKindOf(field);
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
  for (const FieldEntry& field : fields) length += std::max(0, field.width);
  return length;
}

std::string ColumnRange(const FieldEntry& field) {
  return std::to_string(field.start) + "-" + std::to_string(field.start + field.width - 1);
}

std::string PrintableText(std::string_view text) {
  std::string printable;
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
  for (const FieldEntry& field : *source.fields) {
    if (!ReadKindOf(field)) {
      text += lead + "The field " + PrintableText(field.name) + " has no width and is not read.\n";
    }
  }
  return text;
}

std::string ReaderProgram(ReaderPackage package, const ReaderSource& source) {
  switch (package) {
    case ReaderPackage::kPspp: return PsppProgram(source);
    case ReaderPackage::kR: return RProgram(source);
    case ReaderPackage::kStata: return StataDictionary(source);
    case ReaderPackage::kSas: return SasProgram(source);
  }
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
