// Programs that load an SDF file into a statistics package: one variable
// per field, in the database's order, named and typed for the package.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "dbf/code_page.h"
#include "dbf/database.h"
#include "dbf/field_values.h"
#include "programs/display_formats.h"
#include "programs/package.h"

namespace tputil {

// A number of any width.
inline constexpr int kAnyWidth = 1 << 30;

// What a reader program needs to know of the export it reads.
struct ReaderSource {
  std::string databaseName;  // the database as it was named
  std::string sdfName;       // the SDF file as the program opens it: from its own folder
  std::string baseName;      // the SDF file's name without its extension, for a data set name
  std::int64_t recordCount = 0;
  std::string date;  // the day of the export, YYYY-MM-DD
  CodePage codePage;
  const FieldTable* fields = nullptr;
};

// How a program reads a field: as ValueKindOf takes it, but a memo field is
// read as text, since the SDF file holds its block numbers, not its text; and
// for a package whose numbers are at most `widestNumber` columns wide, a
// wider number is read as its text. Nothing for a field of no width.
std::optional<ValueKind> ReadKindOf(const FieldEntry& field, int widestNumber = kAnyWidth);

// Whether any field is read: one of some width.
bool AnyFieldRead(const FieldTable& fields);

// `text` in single quotes, a quote inside doubled: how PSPP and SAS quote.
std::string SingleQuoted(std::string_view text);

// A logical field's bytes that are true and false, as LogicalOf takes them
// for the native files; any other is missing. The programs give them as 1 and 0, labelled
// "true" and "false" (R as its own TRUE and FALSE).
inline constexpr std::string_view kTrueBytes = "TtYy";
inline constexpr std::string_view kFalseBytes = "FfNn";

// Each of `bytes` quoted by `quote` and set apart by ", ": "'T', 't'".
std::string EachQuoted(std::string_view bytes, char quote);

// The field's columns in the SDF record, "first-last", counted from 1.
std::string ColumnRange(const FieldEntry& field);

// The length of the SDF file's records: the fields' widths and the CR LF
// after each record.
std::int64_t SdfRecordLength(const FieldTable& fields);

// The SDF file's name as a program beside it opens it: the part after its
// last "/"; a "\" is part of the name, as batch names are taken as written.
std::string NameInItsFolder(std::string_view path);

// Why the package's program cannot name the file `name` in its syntax
// (a control byte, or for Stata a quote, "\", "$" or "`", which its
// strings do not hold as they stand); nothing when it can. PSPP and SAS
// take any other name in single quotes, a quote doubled; R in double
// quotes, with escapes.
std::optional<std::string> UnquotableName(ReaderPackage package, std::string_view name);

// The program's whole text.
std::string ReaderProgram(ReaderPackage package, const ReaderSource& source);

// The program's file name beside the SDF file, from the SDF file's name
// without its extension.
std::string ReaderFileName(ReaderPackage package, const std::string& stem);

// What the program's file is, for a message: "the R program".
std::string ReaderRole(ReaderPackage package);

// The lines every program begins with, each led by `comment`: what the file
// is, that deleted records are in it, the code page of its text, that memo
// fields hold block numbers, and the fields of no width.
std::string HeaderComment(const ReaderSource& source, std::string_view comment);

// Text for a comment or a label: printable ASCII kept, anything else "?".
std::string PrintableText(std::string_view text);

std::string PsppProgram(const ReaderSource& source);
std::string RProgram(const ReaderSource& source);
std::string StataDictionary(const ReaderSource& source);
std::string SasProgram(const ReaderSource& source);

}  // namespace tputil
