// The variables of a native file: one per field of some width, in field
// order, after a first DELETED when deleted records are kept, each named
// as the file's format allows, and the values each takes from a record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dbf/database.h"
#include "dbf/family_values.h"
#include "dbf/field_values.h"
#include "programs/package.h"

namespace tputil {

enum class NativeFormat { kCsv, kSav, kDta, kXpt, kParquet, kSqlite };

// ".csv", ".sav", ".dta", ".xpt", ".parquet" or ".sqlite".
const char* NativeExtension(NativeFormat format);

struct Column {
  std::string name;
  std::string label;         // the field's own name where the name had to change; else empty
  bool deletedFlag = false;  // DELETED: 1 for a deleted record, 0 for another
  ValueKind kind = ValueKind::kNumber;
  FamilyKind family = FamilyKind::kNumber;  // how the bytes are read: digits, or the family's binary forms
  const FieldEntry* field = nullptr;        // none for DELETED
  std::size_t fieldIndex = 0;               // the field's place in the field table
  std::size_t start = 0;              // the field's bytes in the record, copied here for the loop over every record
  std::size_t width = 0;
  std::size_t textWidth = 1;  // bytes of the longest text, for text and memo columns
};

// The columns for `fields` of a table of `form`; `fieldNames` holds each
// field's name in UTF-8. Fields of bytes that are no text, and the null
// flags, have no column: the names of the former go to `leftOut`.
std::vector<Column> NativeColumns(const FieldTable& fields, const std::vector<std::string>& fieldNames,
                                  NativeFormat format, bool keepDeleted, HeaderForm form = HeaderForm::kPlain,
                                  std::vector<std::string>* leftOut = nullptr);

// The longest text a string variable of the format holds, in bytes; 0 for no limit.
std::size_t TextLimit(NativeFormat format);

// The largest magnitude a number of the format holds; infinity for a
// format that holds every double.
double LargestNumber(NativeFormat format);

// One value of a row, valid until the next row is made.
struct Cell {
  enum class Kind { kMissing, kText, kNumber, kDate, kLogical, kDateTime };
  Kind kind = Kind::kMissing;
  // kText: UTF-8; kNumber: the number as stored, without blanks. The text
  // of a number and a quote-free text has 8 readable bytes after it, for
  // copies eight bytes at a time.
  std::string_view text;
  bool quoteFree = false;  // kText: known to hold none of , " CR LF; unknown when false
  double number = 0;       // kNumber; kLogical 1 or 0
  CivilDate date;          // kDate, kDateTime
  std::int64_t millisecond = 0;  // kDateTime: of the day; `text` holds its ISO 8601 form
};

}  // namespace tputil
