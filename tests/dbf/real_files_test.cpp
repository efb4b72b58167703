// dBase files written by other programs, from the folder named by
// TPUTIL_REAL_DBF_DIR (tools/fetch-real-dbf fills one). Each record is checked
// against the file's bytes read independently, at the place a consistent
// file keeps it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dbf/family_reader.h"
#include "dbf/family_values.h"
#include "dbf/memo_file.h"
#include "dbf/record_walk.h"
#include "dbf/table_reader.h"
#include "io/failure.h"

namespace tputil {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> DbaseFilesIn(const fs::path& dir) {
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir)) {
    std::string extension = entry.path().extension().string();
    // Setting bit 0x20 lowers ASCII letters and leaves the dot, which already has it: ".DBF"
    // becomes ".dbf".
    std::transform(extension.begin(), extension.end(), extension.begin(), [](char c) { return static_cast<char>(c | 0x20); });
    if (entry.is_regular_file() && extension == ".dbf") files.push_back(entry.path());
  }
  // Directory iteration has no fixed order; sorting keeps runs and their messages comparable.
  std::sort(files.begin(), files.end());
  return files;
}

// Returns fewer bytes than asked for when the file ends early, so a record cut short shows up as a
// mismatch in the caller's comparison.
std::string BytesAt(std::ifstream& in, std::int64_t offset, std::int64_t length) {
  std::string bytes(static_cast<std::size_t>(length), '\0');
  in.seekg(offset);
  in.read(bytes.data(), static_cast<std::streamsize>(length));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  // A short read sets the stream's fail bit, and every later seek and read on it would fail
  // without this.
  in.clear();
  return bytes;
}

// The ASSERT and FAIL macros return from this function only, so one bad file does not keep the
// caller's loop from checking the rest.
void CheckFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << "cannot read";
  const std::string first = BytesAt(in, 0, 1);
  const bool dbase = first == "\x03" || first == "\x83";

  BlockFile file(path.string(), 0);
  Database db;
  const bool accepted = LoadTable(file, db.state, db.fields);
  // Checks both ways: a file starting with 0x03 or 0x83 must be accepted, and one with another
  // first byte, or none, must be refused.
  ASSERT_EQ(accepted, dbase) << "version byte " << (first.empty() ? -1 : static_cast<unsigned char>(first[0]));
  if (!accepted) return;
  ComputeFieldLayout(db.state, db.fields);
  const DatabaseState& state = db.state;
  // The offsets below are multiples of recordWidth, so a width that differs from the header's
  // would compare the wrong bytes from record 2 on.
  ASSERT_EQ(state.recordWidth, state.headerRecordWidth);

  CurrentRecord record;
  for (std::int64_t n = 1; n <= state.recordCount; ++n) {
    try {
      ReadRecord(file, state, n, record);
    } catch (const Failure& failure) {
      FAIL() << "record " << n << " of " << state.recordCount << ": " << failure.what();
    }
    // Records count from 1. With a header of 97 bytes and records of 19, record 3 starts at 97 + 2
    // * 19 = 135.
    const std::string stored = BytesAt(in, state.headerLength + (n - 1) * state.recordWidth, state.recordWidth);
    ASSERT_EQ(record.text, stored) << "record " << n;
    // The body is the record without its first byte, the deletion mark.
    ASSERT_EQ(record.body(), stored.substr(1)) << "record " << n;
  }
}

TEST(RealFiles, EveryRecordReadsAsStored) {
  const char* dir = std::getenv("TPUTIL_REAL_DBF_DIR");
  if (!dir || !*dir) GTEST_SKIP() << "TPUTIL_REAL_DBF_DIR is not set";
  // An unset variable skips the test, but one that names no folder fails it, so a mistyped path is
  // noticed.
  ASSERT_TRUE(fs::is_directory(dir)) << dir;
  const std::vector<fs::path> files = DbaseFilesIn(dir);
  if (files.empty()) GTEST_SKIP() << "no .dbf files in " << dir;
  for (const fs::path& path : files) {
    SCOPED_TRACE(path.string());
    CheckFile(path);
  }
}

// What an independent reader read from each file: the lines of NAME.values
// (tools/dump-dbf-values), live records first, then the deleted ones.
std::vector<std::vector<std::string>> DumpedValues(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::vector<std::string>> rows;
  for (std::string line; std::getline(in, line);) {
    rows.emplace_back();
    for (std::size_t start = 0;;) {
      const std::size_t end = line.find('\x1f', start);
      // At the last value `end` is npos, and substr cuts the huge count down to the rest of the
      // line. Empty values are kept, and an empty line gives one empty value.
      rows.back().push_back(line.substr(start, end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  return rows;
}

// Keeps a value on one line and clear of the 0x1F separator. Doubling the backslash also keeps a
// stored text "\N" apart from the dump's mark for no value.
std::string Escaped(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    if (c == '\\') out += "\\\\";
    else if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else if (c == '\x1f') out += "\\u";
    else out += c;
  }
  return out;
}

// A double as its 17 significant digits, which tell every double apart.
std::string Digits(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// A decimal without the zeros that end its fraction: "1.5000" and "1.5" are one.
std::string Plain(std::string text) {
  // Without a point the zeros count: "100" must not become "1". With one, the loop stops at the
  // point at the latest.
  if (text.find('.') == std::string::npos) return text;
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  // "-0.00" loses its zeros and point and is left as "-0", which is the same amount as "0".
  return text == "-0" ? "0" : text;
}

// Our reading of one stored value in the dump's form; nothing where the
// two readers are not comparable (bytes that are no text).
std::optional<std::string> OurValue(const FieldEntry& field, HeaderForm form, std::string_view stored, MemoFile* memo) {
  const auto number = [](std::optional<double> value) { return value ? Digits(*value) : std::string("\\N"); };
  switch (FamilyKindOf(field, form)) {
    case FamilyKind::kText: return Escaped(TrimEnd(stored));
    case FamilyKind::kNumber: return number(NumberOf(stored).value);
    case FamilyKind::kDate: {
      const DateValue date = DateOf(stored);
      if (!date.value) return std::string("\\N");
      char text[16];
      std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.value->year, date.value->month, date.value->day);
      return std::string(text);
    }
    case FamilyKind::kLogical: {
      const LogicalValue logical = LogicalOf(stored);
      return std::string(!logical.value ? "\\N" : *logical.value ? "T" : "F");
    }
    case FamilyKind::kMemo: {
      const std::optional<std::string> text = MemoFile::TextIn(memo, stored);
      // A memo that cannot be read and an empty one both become "\N"; TheirValue turns an empty
      // dumped memo into the same.
      return text && !text->empty() ? Escaped(*text) : std::string("\\N");
    }
    case FamilyKind::kInteger: {
      const std::optional<std::int64_t> value = IntegerOf(stored, form);
      // Goes through double because TheirValue parses dumped integers with strtod; both sides then
      // print alike.
      return value ? Digits(static_cast<double>(*value)) : std::string("\\N");
    }
    case FamilyKind::kDouble: return number(DoubleOf(stored, field.type));
    case FamilyKind::kCurrency: {
      const std::optional<std::int64_t> value = CurrencyOf(stored);
      return value ? Plain(CurrencyText(*value)) : std::string("\\N");
    }
    case FamilyKind::kDateTime: {
      const std::optional<DateTime> at = DateTimeOf(stored, field.type);
      return at ? IsoText(*at) : std::string("\\N");
    }
    default: return std::nullopt;
  }
}

// The dump's value in our form: numbers through the same printing, an
// empty memo as none.
std::string TheirValue(const FieldEntry& field, const VersionFacts& facts, const std::string& dumped) {
  const HeaderForm form = facts.form;
  const FamilyKind kind = FamilyKindOf(field, form);
  // Must come before the numeric branch, where strtod would turn "\N" into 0.
  if (dumped == "\\N") return dumped;
  if (kind == FamilyKind::kNumber || kind == FamilyKind::kDouble || kind == FamilyKind::kInteger) {
    // Parsing and printing again removes differences in spelling: "12.50" and "12.5" both give
    // "12.5".
    return Digits(std::strtod(dumped.c_str(), nullptr));
  }
  if (kind == FamilyKind::kCurrency) return Plain(dumped);
  if (kind == FamilyKind::kMemo && dumped.empty()) return "\\N";
  // The other reader takes a dBase IV memo's length as not counting the
  // memo's 8-byte head, and so reads 8 bytes past its end: NULs, where the
  // block is not full.
  if (kind == FamilyKind::kMemo && facts.memo == MemoLayout::kDbtLevel4) return std::string(TrimEnd(dumped));
  return dumped;
}

TEST(RealFiles, EveryFormReadsAsAnIndependentReaderReadsIt) {
  const char* dir = std::getenv("TPUTIL_REAL_DBF_DIR");
  if (!dir || !*dir) GTEST_SKIP() << "TPUTIL_REAL_DBF_DIR is not set";
  int judged = 0;
  for (const fs::path& path : DbaseFilesIn(dir)) {
    fs::path dump = path;
    dump.replace_extension(".values");
    if (!fs::exists(dump)) continue;
    SCOPED_TRACE(path.string());
    ++judged;
    BlockFile file(path.string(), 0, NameLookup::kExact);
    Database db;
    const TableOpening opening = OpenFamilyTable(file, db.state, db.fields);
    ASSERT_TRUE(opening.read) << opening.refusal;
    const HeaderForm form = opening.facts.form;
    const std::unique_ptr<MemoFile> memo = MemoFile::Beside(path.string(), opening.facts.memo);
    const NullFlags nulls(db.fields);
    std::vector<std::string> live;
    std::vector<std::string> deleted;
    // Splits the records by deletion mark, each group staying in file order, so that joining them
    // below gives the dump's order and row r means the same record on both sides.
    ForEachRecord(file, db.state,
                  [&](std::string_view record) { (record[0] == '*' ? deleted : live).emplace_back(record); });
    live.insert(live.end(), deleted.begin(), deleted.end());
    const std::vector<std::vector<std::string>> theirs = DumpedValues(dump);
    ASSERT_EQ(theirs.size(), live.size());
    // A table without fields has no values to compare, yet a dumped line yields at least one, so
    // the size check below would fail on it.
    for (std::size_t r = 0; r < live.size() && !db.fields.empty(); ++r) {
      ASSERT_EQ(theirs[r].size(), db.fields.size()) << "record " << r;
      for (std::size_t f = 0; f < db.fields.size(); ++f) {
        const FieldEntry& field = db.fields[f];
        // The other reader knows no null: a null value may hold anything.
        if (nulls.any() && nulls.IsNull(live[r], f)) continue;
        // live[r] still has its deletion mark, so field.start counts from that first byte, not
        // from the record's body.
        const std::string_view stored = std::string_view(live[r]).substr(static_cast<std::size_t>(field.start),
                                                                         static_cast<std::size_t>(field.width));
        const std::optional<std::string> ours = OurValue(field, form, stored, memo.get());
        // No result means a kind of field whose readings cannot be compared, not a failed reading,
        // which would be "\N".
        if (!ours) continue;
        EXPECT_EQ(*ours, TheirValue(field, opening.facts, theirs[r][f])) << "record " << r << ", field " << field.name;
      }
    }
  }
  // Without this a folder with tables but no dumps would pass having compared nothing.
  if (judged == 0) GTEST_SKIP() << "no .values files in " << dir;
}

}  // namespace
}  // namespace tputil
