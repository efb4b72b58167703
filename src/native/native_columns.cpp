/*
 * Turns a table's field list into the variables of a native file, and answers per format which
 * extension, text length and number size apply. NativeColumns first gathers the columns and,
 * beside them, the names they were given; only then are the names fitted to the format, since
 * VariableNames takes the whole list at once. Position alone ties the two lists together, so code
 * that adds a column must add its name too.
 */
#include "native/native_columns.h"

#include <limits>

#include "programs/package.h"
#include "programs/variable_names.h"

namespace tputil {
namespace {

constexpr const char* kDeletedName = "DELETED";

// The naming a format's variables follow.
Naming NamingOf(NativeFormat format) {
  switch (format) {
    case NativeFormat::kCsv:
    case NativeFormat::kParquet:
    case NativeFormat::kSqlite: return Naming::kCsvHeader;
    case NativeFormat::kSav: return Naming::kSpss;
    case NativeFormat::kDta: return Naming::kStata;
    case NativeFormat::kXpt: return Naming::kTransport;
  }
  return Naming::kCsvHeader;
}

// The family's binary numbers are numbers, its date-times date-times; the
// rest as the value rules take them.
ValueKind NativeKindOf(FamilyKind family, ValueKind kind) {
  // The family wins over the field's own kind: a currency field comes out as a number whatever
  // kind was passed in.
  switch (family) {
    case FamilyKind::kInteger:
    case FamilyKind::kDouble:
    case FamilyKind::kCurrency: return ValueKind::kNumber;
    case FamilyKind::kDateTime: return ValueKind::kDateTime;
    default: return kind;
  }
}

}  // namespace

const char* NativeExtension(NativeFormat format) {
  switch (format) {
    case NativeFormat::kCsv: return ".csv";
    case NativeFormat::kSav: return ".sav";
    case NativeFormat::kDta: return ".dta";
    case NativeFormat::kXpt: return ".xpt";
    case NativeFormat::kParquet: return ".parquet";
    case NativeFormat::kSqlite: return ".sqlite";
  }
  return "";
}

std::size_t TextLimit(NativeFormat format) {
  switch (format) {
    case NativeFormat::kCsv:
    case NativeFormat::kParquet:
    case NativeFormat::kSqlite: return 0;
    case NativeFormat::kSav: return kLongestSpssText;
    case NativeFormat::kDta: return 0;  // longer text goes in a strL
    case NativeFormat::kXpt: return kLongestTransportText;
  }
  return 0;
}

double LargestNumber(NativeFormat format) {
  return format == NativeFormat::kXpt ? kLargestTransportNumber : std::numeric_limits<double>::infinity();
}

// A column made from a field points into `fields`, so that table must outlive the columns and stay
// in place. `fieldNames` is read at the same index as `fields`. Fields left out make the positions
// differ: with no flag and a binary field 0, columns[0] has fieldIndex 1.
std::vector<Column> NativeColumns(const FieldTable& fields, const std::vector<std::string>& fieldNames,
                                  NativeFormat format, bool keepDeleted, HeaderForm form,
                                  std::vector<std::string>* leftOut) {
  std::vector<Column> columns;
  std::vector<std::string> givenNames;  // the flag's, and each field's own
  if (keepDeleted) {
    Column flag;
    flag.deletedFlag = true;
    columns.push_back(flag);
    givenNames.push_back(kDeletedName);
  }
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const FamilyKind family = FamilyKindOf(fields[i], form);
    // Tested before the value kind, so that a binary field is named in `leftOut`; those skipped
    // further down go unreported.
    if (family == FamilyKind::kBinary || family == FamilyKind::kBinaryMemo) {
      if (leftOut) leftOut->push_back(fieldNames[i]);
      continue;
    }
    const auto kind = ValueKindOf(fields[i]);
    if (!kind || family == FamilyKind::kNullFlags) continue;
    Column column;
    column.kind = NativeKindOf(family, *kind);
    column.family = family;
    column.field = &fields[i];
    column.fieldIndex = i;
    column.start = static_cast<std::size_t>(fields[i].start);
    column.width = static_cast<std::size_t>(fields[i].width);
    columns.push_back(column);
    givenNames.push_back(fieldNames[i]);
  }
  // A field of its own named DELETED gives way to the flag.
  const std::vector<std::string> names = VariableNames(givenNames, NamingOf(format));
  for (std::size_t i = 0; i < columns.size(); ++i) {
    columns[i].name = names[i];
    if (names[i] != givenNames[i]) columns[i].label = givenNames[i];
  }
  return columns;
}

}  // namespace tputil
