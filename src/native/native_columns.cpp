#include "native/native_columns.h"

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

std::vector<Column> NativeColumns(const FieldTable& fields, const std::vector<std::string>& fieldNames,
                                  NativeFormat format, bool keepDeleted) {
  std::vector<Column> columns;
  std::vector<std::string> givenNames;  // the flag's, and each field's own
  if (keepDeleted) {
    Column flag;
    flag.deletedFlag = true;
    columns.push_back(flag);
    givenNames.push_back(kDeletedName);
  }
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const auto kind = ValueKindOf(fields[i]);
    if (!kind) continue;
    Column column;
    column.kind = *kind;
    column.field = &fields[i];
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
