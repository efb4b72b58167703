#include "native/native_columns.h"

#include <cctype>
#include <set>

#include "programs/variable_names.h"

namespace tputil {
namespace {

constexpr const char* kDeletedName = "DELETED";

// SAS transport files of version 5 take names of at most 8 letters, digits
// and "_", a letter first, in upper case.
std::vector<std::string> TransportNames(const std::vector<std::string>& names) {
  constexpr std::size_t kLongest = 8;
  std::set<std::string> taken;
  std::vector<std::string> legal;
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::string base;
    for (char c : names[i]) {
      const auto byte = static_cast<unsigned char>(c);
      base += std::isalnum(byte) && byte < 0x80 ? static_cast<char>(std::toupper(byte)) : '_';
    }
    if (base.find_first_not_of('_') == std::string::npos) base = "V" + std::to_string(i + 1);
    if (!std::isalpha(static_cast<unsigned char>(base[0]))) base = "V" + base;
    std::string name = base.substr(0, kLongest);
    for (int suffix = 2; taken.count(name); ++suffix) {
      const std::string tail = "_" + std::to_string(suffix);
      name = base.substr(0, kLongest - tail.size()) + tail;
    }
    taken.insert(name);
    legal.push_back(name);
  }
  return legal;
}

// Any name does for a CSV header, but a reader tells its columns apart by
// name: a name met before takes "_2", "_3", ... Real files hold two fields
// of one name, and a field may be named as the DELETED flag is.
std::vector<std::string> UniqueNames(const std::vector<std::string>& names) {
  std::set<std::string> taken(names.begin(), names.end());
  std::set<std::string> given;
  std::vector<std::string> unique;
  for (const std::string& name : names) {
    std::string chosen = name;
    for (int suffix = 2; given.count(chosen); ++suffix) {
      chosen = name + "_" + std::to_string(suffix);
      if (taken.count(chosen)) chosen = name;  // "_2" is some other field's own name
    }
    given.insert(chosen);
    unique.push_back(chosen);
  }
  return unique;
}

std::vector<std::string> NamesFor(const std::vector<std::string>& names, NativeFormat format) {
  if (format == NativeFormat::kXpt) return TransportNames(names);
  if (format == NativeFormat::kCsv) return UniqueNames(names);
  FieldTable named;
  for (const std::string& name : names) named.push_back(FieldEntry{name, 'C', 1, 0, 1});
  return VariableNames(named, format == NativeFormat::kSav ? ReaderPackage::kPspp : ReaderPackage::kStata);
}

}  // namespace

const char* NativeExtension(NativeFormat format) {
  switch (format) {
    case NativeFormat::kCsv: return ".csv";
    case NativeFormat::kSav: return ".sav";
    case NativeFormat::kDta: return ".dta";
    case NativeFormat::kXpt: return ".xpt";
  }
  return "";
}

std::size_t TextLimit(NativeFormat format) {
  switch (format) {
    case NativeFormat::kCsv: return 0;
    case NativeFormat::kSav: return 32767;
    case NativeFormat::kDta: return 0;  // longer text goes in a strL
    case NativeFormat::kXpt: return 200;
  }
  return 0;
}

std::vector<Column> NativeColumns(const FieldTable& fields, const std::vector<std::string>& fieldNames,
                                  NativeFormat format, bool keepDeleted) {
  std::vector<Column> columns;
  std::vector<std::string> own;
  if (keepDeleted) {
    Column flag;
    flag.deletedFlag = true;
    columns.push_back(flag);
    own.push_back(kDeletedName);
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
    own.push_back(fieldNames[i]);
  }
  // A field of its own named DELETED gives way to the flag.
  const std::vector<std::string> names = NamesFor(own, format);
  for (std::size_t i = 0; i < columns.size(); ++i) {
    columns[i].name = names[i];
    if (names[i] != own[i]) columns[i].label = own[i];
  }
  return columns;
}

}  // namespace tputil
