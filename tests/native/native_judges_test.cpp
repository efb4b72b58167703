// The statistics packages themselves as judges of the native files: each
// format is opened by two programs that read it, and every value they read
// must be the database's own by the rules of the format, over the demo
// databases, dBase files of other programs and fixtures of dirty values,
// memos, deleted records and other code pages. A judge that is not
// installed is skipped.
#include <gtest/gtest.h>
#include <strings.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <set>
#include <sstream>

#include "dbf/code_page.h"
#include "dbf/header_layout.h"
#include "dbf/table_reader.h"
#include "native/judged_databases.h"
#include "support/batch_code_page.h"
#include "support/command_run.h"
#include "support/csv_cells.h"
#include "support/dbf_builder.h"
#include "support/demo_databases.h"
#include "support/real_selection.h"
#include "support/temp_dir.h"

namespace tputil {
namespace native_judges_test {

namespace fs = std::filesystem;

enum class Format { kCsv, kSav, kDta, kXpt };

std::string Extension(Format format) {
  switch (format) {
    case Format::kCsv: return "csv";
    case Format::kSav: return "sav";
    case Format::kDta: return "dta";
    case Format::kXpt: return "xpt";
  }
  return "";
}

// Days from 1 January 1960, counted by the standard library.
double DaysSince1960(int year, int month, int day) {
  using namespace std::chrono;
  const sys_days date{std::chrono::year(year) / month / day};
  return static_cast<double>((date - sys_days{std::chrono::year(1960) / 1 / 1}).count());
}

// SPSS counts seconds from 14 October 1582.
double SpssSecondsToDays1960(double seconds) { return seconds / 86400 + DaysSince1960(1582, 10, 14); }

using judged::Trim;
using judged::TrimEnd;
using judged::WriteLevel7;
using judged::WriteVisualFoxPro;

// `bytes` into UTF-8, a byte the code page does not map as U+FFFD, without
// the NUL bytes the judges drop.
std::string ToUtf8(const std::string& bytes, const std::string& code_page) {
  std::string text = judged::ToUtf8(bytes, code_page);
  std::erase(text, '\0');
  return text;
}

// What a column holds, as our own reader sees the field.
enum class Kind { kDeleted, kText, kMemo, kNumber, kDate, kLogical, kCurrency, kDateTime };

Kind KindOf(const FieldEntry& field) {
  switch (field.type) {
    case 'N':
    case 'F': return Kind::kNumber;
    case 'D': return field.width == 8 ? Kind::kDate : Kind::kText;
    case 'L': return field.width == 1 ? Kind::kLogical : Kind::kText;
    case 'M': return Kind::kMemo;
    default: return Kind::kText;
  }
}

// A value as expected or as a judge read it: text, or a number (a date as
// days from 1960, a truth value as 1 or 0), or missing.
struct Value {
  std::optional<std::string> text;
  std::optional<double> number;
};

std::optional<double> NumberOf(const std::string& stored) {
  const std::string text = Trim(stored);
  if (text.empty() || text.find_first_not_of("0123456789+-.eE") != std::string::npos) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (*end != '\0' || !std::isfinite(value)) return std::nullopt;
  return value;
}

// The first day the format holds, as days from 1960: SPSS and SAS from
// the Gregorian calendar's first day, Stata from 1 January 100, CSV from
// year 1.
double FirstDay(Format format) {
  return format == Format::kSav || format == Format::kXpt ? DaysSince1960(1582, 10, 15)
         : format == Format::kDta                         ? DaysSince1960(100, 1, 1)
                                                          : DaysSince1960(1, 1, 1);
}

// A day the format holds as a date.
std::optional<double> DateOf(const std::string& stored, Format format) {
  if (stored.size() != 8 || stored.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  const int year = std::stoi(stored.substr(0, 4));
  const int month = std::stoi(stored.substr(4, 2));
  const int day = std::stoi(stored.substr(6, 2));
  const std::chrono::year_month_day date{std::chrono::year(year) / month / day};
  if (year < 1 || !date.ok()) return std::nullopt;
  const double days = DaysSince1960(year, month, day);
  if (days < FirstDay(format)) return std::nullopt;
  return days;
}

std::optional<double> LogicalOf(const std::string& stored) {
  const std::string text = Trim(stored);
  if (text.empty()) return std::nullopt;
  if (std::strchr("TtYy", text[0])) return 1;
  if (std::strchr("FfNn", text[0])) return 0;
  return std::nullopt;
}

// The text of the memo at the block `stored` names, from the .DBT beside
// the database; nothing where there is none.
std::optional<std::string> MemoOf(const fs::path& database, const std::string& stored) {
  if (Trim(stored).empty()) return "";
  fs::path memo;
  for (const auto& entry : fs::directory_iterator(database.parent_path())) {
    const std::string name = entry.path().filename().string();
    if (strcasecmp(name.c_str(), (database.stem().string() + ".dbt").c_str()) == 0) memo = entry.path();
  }
  std::ifstream in(memo, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto block = NumberOf(stored);
  if (!block || *block < 1 || *block * 512 >= static_cast<double>(bytes.size())) return std::nullopt;
  const std::string text = bytes.substr(static_cast<std::size_t>(*block) * 512);
  return text.substr(0, text.find('\x1A'));
}

// A database the judges read: the code page named on the command line (the
// header's when empty), and whether deleted records are kept.
struct Judged {
  fs::path path;
  std::string encoding;
  bool keepDeleted = false;
  std::vector<std::string> asText;  // fields kept as text
};

struct Column {
  Kind kind;
  std::string ownName;  // the field's name, UTF-8
};

// The values every judge should read, column by column.
struct Expected {
  std::string name;  // the native file's, without its extension
  std::vector<Column> columns;
  std::vector<std::vector<Value>> values;  // per column, per row
};

// A text as a transport file holds it: 200 bytes at most, cut at a
// character's start.
std::string TransportCut(std::string text, Format format) {
  if (format == Format::kXpt && text.size() > 200) {
    std::size_t cut = 200;
    while ((static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text = TrimEnd(text.substr(0, cut));  // blanks at the end read as the padding they become
  }
  return text;
}

std::uint64_t LittleEndian(const std::string& bytes, std::size_t at, std::size_t size) {
  std::uint64_t value = 0;
  for (std::size_t i = size; i-- > 0;) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

std::uint64_t BigEndian(const std::string& bytes, std::size_t at, std::size_t size) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < size; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {(std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()};
}

// The file beside `database` with its stem and `extension`, in any letter case.
fs::path Beside(const fs::path& database, const std::string& extension) {
  for (const auto& entry : fs::directory_iterator(database.parent_path())) {
    const std::string name = entry.path().filename().string();
    if (strcasecmp(name.c_str(), (database.stem().string() + extension).c_str()) == 0) return entry.path();
  }
  return {};
}

// The other forms of the family, read here from the bytes alone: the
// header, the 32-byte field descriptors with Visual FoxPro's offsets and
// flags, the records the header counts, and the memo file beside.
struct FamilyField {
  std::string name;
  char type;
  std::size_t width;
  unsigned flags;
  std::size_t offset;  // in the record, after its flag byte
  int nullBit = -1;
  int lengthBit = -1;
};

struct FamilyTable {
  unsigned char version;
  unsigned char languageDriver;
  std::vector<FamilyField> fields;
  std::vector<std::string> records;
  const FamilyField* nullFlags = nullptr;
  std::string memo;  // the memo file's bytes
};

bool IsVisualFoxPro(unsigned char version) { return version >= 0x30 && version <= 0x32; }
// dBase 7: 48-byte descriptors after 68 bytes of header.
bool IsLevel7(unsigned char version) { return version == 0x04 || version == 0x8C; }

FamilyTable ReadFamilyTable(const fs::path& path) {
  const std::string bytes = FileBytes(path);
  FamilyTable table;
  table.version = static_cast<unsigned char>(bytes[0]);
  table.languageDriver = static_cast<unsigned char>(bytes[29]);
  const std::size_t count = LittleEndian(bytes, 4, 4);
  const std::size_t header = LittleEndian(bytes, 8, 2);
  const std::size_t length = LittleEndian(bytes, 10, 2);
  std::size_t offset = 1;
  const bool level7 = IsLevel7(table.version);
  const std::size_t size = level7 ? 48 : 32;
  for (std::size_t at = level7 ? 68 : 32; at + size <= header && bytes[at] != '\x0D'; at += size) {
    FamilyField field =
        level7
            ? FamilyField{bytes.substr(at, 32), bytes[at + 32], static_cast<unsigned char>(bytes[at + 33]), 0, offset}
            : FamilyField{bytes.substr(at, 11), bytes[at + 11], static_cast<unsigned char>(bytes[at + 16]),
                          static_cast<unsigned char>(bytes[at + 18]), offset};
    field.name.resize(std::min(field.name.size(), field.name.find('\0')));
    offset += field.width;
    table.fields.push_back(field);
  }
  // _NullFlags: a length bit for each varchar field, then a null bit for
  // each nullable one, in field order, bit 0 first.
  int bit = 0;
  for (FamilyField& field : table.fields) {
    if (field.type == '0') continue;
    if (IsVisualFoxPro(table.version) && (field.type == 'V' || field.type == 'Q')) field.lengthBit = bit++;
    if (IsVisualFoxPro(table.version) && (field.flags & 0x02)) field.nullBit = bit++;
  }
  for (const FamilyField& field : table.fields) {
    if (field.type == '0') table.nullFlags = &field;
  }
  for (std::size_t n = 0; n < count && header + (n + 1) * length <= bytes.size(); ++n) {
    table.records.push_back(bytes.substr(header + n * length, length));
  }
  const fs::path memo =
      table.version == 0xF5 || IsVisualFoxPro(table.version) ? Beside(path, ".fpt") : Beside(path, ".dbt");
  if (!memo.empty()) table.memo = FileBytes(memo);
  return table;
}

bool FlagSet(const FamilyTable& table, const std::string& record, int bit) {
  if (bit < 0 || !table.nullFlags) return false;
  const std::size_t at = table.nullFlags->offset + static_cast<std::size_t>(bit) / 8;
  return at < record.size() && (static_cast<unsigned char>(record[at]) >> (bit % 8) & 1);
}

// What a field of the family becomes in the native files; nothing for the
// fields left out: bytes that are no text, and _NullFlags.
std::optional<Kind> FamilyKindOfField(const FamilyField& field, unsigned char version) {
  const bool binary = (field.flags & 0x04) != 0;
  switch (field.type) {
    case 'C':
    case 'V': return binary ? std::nullopt : std::optional(Kind::kText);
    case 'M': return binary ? std::nullopt : std::optional(Kind::kMemo);
    case 'N':
    case 'F':
    case 'I':
    case '+':
    case 'O': return Kind::kNumber;
    case 'B': return IsVisualFoxPro(version) ? std::optional(Kind::kNumber) : std::nullopt;
    case 'D': return field.width == 8 ? Kind::kDate : Kind::kText;
    case 'L': return Kind::kLogical;
    case 'Y': return Kind::kCurrency;
    case 'T':
    case '@': return Kind::kDateTime;
    default: return std::nullopt;
  }
}

// A memo's text by its stored block number: digits, or in Visual FoxPro a
// 32-bit little-endian number. In an .FPT each memo is headed by its type
// and length, big-endian, in blocks of the size its header gives; in a
// dBase IV .DBT by FF FF 08 00 and its length, the head included; in a
// dBase III .DBT it runs to a 0x1A in blocks of 512.
std::optional<std::string> FamilyMemo(const FamilyTable& table, const std::string& stored) {
  std::size_t block = 0;
  if (IsVisualFoxPro(table.version) && stored.size() == 4) {
    block = LittleEndian(stored, 0, 4);
  } else {
    const auto number = NumberOf(stored);
    if (!Trim(stored).empty() && !number) return std::nullopt;
    block = number ? static_cast<std::size_t>(*number) : 0;
  }
  if (block == 0) return "";
  const std::string& memo = table.memo;
  const bool fpt = table.version == 0xF5 || IsVisualFoxPro(table.version);
  const std::size_t size = memo.size() < 22        ? 512
                           : fpt                   ? BigEndian(memo, 6, 2)
                           : table.version == 0x83 ? 512
                                                   : LittleEndian(memo, 20, 2);
  const std::size_t at = block * (size ? size : 512);
  if (at + 8 > memo.size()) return std::nullopt;
  if (fpt) return memo.substr(at + 8, BigEndian(memo, at + 4, 4));
  if (memo.compare(at, 4, std::string("\xFF\xFF\x08\x00", 4)) == 0)
    return memo.substr(at + 8, LittleEndian(memo, at + 4, 4) - 8);
  const std::string text = memo.substr(at);
  return text.substr(0, text.find('\x1A'));
}

constexpr std::int64_t kJulianDay1960 = 2436935;

// A T field: Julian day and milliseconds, as seconds from 1960; nothing
// before the first day the format holds.
std::optional<double> FamilyDateTime(const std::string& stored, Format format) {
  if (stored.find_first_not_of(std::string("\0 ", 2)) == std::string::npos) return std::nullopt;
  const auto day = static_cast<std::int64_t>(LittleEndian(stored, 0, 4));
  if (static_cast<double>(day - kJulianDay1960) < FirstDay(format)) return std::nullopt;
  return static_cast<double>((day - kJulianDay1960) * 86400) + static_cast<double>(LittleEndian(stored, 4, 4)) / 1000;
}

// dBase 7's sortable double: big-endian, the sign bit turned for a
// positive number, every bit for a negative one; all zero when empty.
std::optional<double> SortableDouble(const std::string& stored) {
  std::uint64_t bits = BigEndian(stored, 0, 8);
  if (bits == 0) return std::nullopt;
  bits = bits >> 63 ? bits & ~(std::uint64_t{1} << 63) : ~bits;
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// A @ field: milliseconds from the start of Julian day 0, as seconds from 1960.
std::optional<double> SortableDateTime(const std::string& stored, Format format) {
  const auto total = SortableDouble(stored);
  if (!total) return std::nullopt;
  const double seconds = *total / 1000 - static_cast<double>(kJulianDay1960) * 86400;
  if (seconds < FirstDay(format) * 86400) return std::nullopt;
  return seconds;
}

// A Y field's ten-thousandths as a decimal of four places.
std::string FamilyCurrency(const std::string& stored) {
  const auto amount = static_cast<std::int64_t>(LittleEndian(stored, 0, 8));
  const std::uint64_t magnitude =
      amount < 0 ? 0 - static_cast<std::uint64_t>(amount) : static_cast<std::uint64_t>(amount);
  char places[8];
  std::snprintf(places, sizeof places, "%04llu", static_cast<unsigned long long>(magnitude % 10000));
  return (amount < 0 ? "-" : "") + std::to_string(magnitude / 10000) + "." + places;
}

Value FamilyValue(const FamilyTable& table, const FamilyField& field, Kind kind, const std::string& record,
                  Format format, const std::string& code_page) {
  std::string stored = record.substr(field.offset, field.width);
  const bool null = FlagSet(table, record, field.nullBit);
  if (FlagSet(table, record, field.lengthBit)) stored.resize(static_cast<unsigned char>(stored.back()));
  if (null) return kind == Kind::kText || kind == Kind::kMemo ? Value{"", {}} : Value{};
  switch (kind) {
    case Kind::kText: return {TransportCut(TrimEnd(ToUtf8(stored, code_page)), format), {}};
    case Kind::kMemo:
      return {TransportCut(TrimEnd(ToUtf8(FamilyMemo(table, stored).value_or(""), code_page)), format), {}};
    case Kind::kDate: return {{}, DateOf(Trim(stored), format)};
    case Kind::kLogical: return {{}, LogicalOf(stored)};
    case Kind::kDateTime:
      return {{}, field.type == '@' ? SortableDateTime(stored, format) : FamilyDateTime(stored, format)};
    case Kind::kCurrency: {
      const std::string text = FamilyCurrency(stored);
      return format == Format::kCsv ? Value{text, {}} : Value{{}, std::strtod(text.c_str(), nullptr)};
    }
    case Kind::kNumber:
      if (field.type == 'O') return {{}, SortableDouble(stored)};
      if (IsLevel7(table.version) && (field.type == 'I' || field.type == '+')) {
        const auto bits = static_cast<std::uint32_t>(BigEndian(stored, 0, 4));
        if (bits == 0) return {};
        return {{}, static_cast<double>(static_cast<std::int32_t>(bits ^ 0x80000000u))};
      }
      if (field.type == 'I') return {{}, static_cast<double>(static_cast<std::int32_t>(LittleEndian(stored, 0, 4)))};
      if (field.type == 'B') {
        double value;
        std::memcpy(&value, stored.data(), sizeof value);
        return {{}, value};
      }
      return {{}, NumberOf(stored)};
    case Kind::kDeleted: break;
  }
  return {};
}

// The values a form of the family other than dBase III should arrive as.
void ExpectFamily(const Judged& judged, Format format, const std::string& code_page, Expected& expected) {
  const FamilyTable table = ReadFamilyTable(judged.path);
  std::vector<std::pair<const FamilyField*, Kind>> kept;
  for (const FamilyField& field : table.fields) {
    const auto kind = FamilyKindOfField(field, table.version);
    if (!kind) continue;
    kept.emplace_back(&field, *kind);
    expected.columns.push_back({*kind, ToUtf8(field.name, code_page)});
  }
  expected.values.resize(expected.columns.size());
  for (const std::string& record : table.records) {
    const bool deleted = record[0] != ' ';
    if (deleted && !judged.keepDeleted) continue;
    std::size_t c = 0;
    if (judged.keepDeleted) expected.values[c++].push_back({{}, deleted ? 1.0 : 0.0});
    for (const auto& [field, kind] : kept) {
      expected.values[c++].push_back(FamilyValue(table, *field, kind, record, format, code_page));
    }
  }
}

Expected ExpectedOf(const Judged& judged, Format format) {
  const std::string code_page = testing::BatchCodePageName(judged.path, judged.encoding);
  Expected expected;
  expected.name =
      judged.path.stem().string() + (judged.keepDeleted ? "-all" : "") + (judged.asText.empty() ? "" : "-text");
  if (judged.keepDeleted) expected.columns.push_back({Kind::kDeleted, "DELETED"});
  const unsigned char version = static_cast<unsigned char>(FileBytes(judged.path).at(0));
  if (version != 0x03 && version != 0x83) {
    ExpectFamily(judged, format, code_page, expected);
    return expected;
  }
  BlockFile file(judged.path.string(), 0);
  Database db;
  EXPECT_TRUE(LoadTable(file, db.state, db.fields));
  ComputeFieldLayout(db.state, db.fields);
  std::vector<const FieldEntry*> fields;
  for (const FieldEntry& field : db.fields) {
    if (field.width <= 0) continue;
    fields.push_back(&field);
    const bool text = std::find(judged.asText.begin(), judged.asText.end(), field.name) != judged.asText.end();
    expected.columns.push_back({text ? Kind::kText : KindOf(field), ToUtf8(TrimEnd(field.name), code_page)});
  }
  expected.values.resize(expected.columns.size());
  for (std::int64_t n = 1; n <= db.state.recordCount; ++n) {
    ReadRecord(file, db.state, n, db.record);
    const bool deleted = db.record.text[0] != ' ';
    if (deleted && !judged.keepDeleted) continue;
    std::size_t c = 0;
    if (judged.keepDeleted) expected.values[c++].push_back({{}, deleted ? 1.0 : 0.0});
    for (const FieldEntry* field : fields) {
      const std::string stored(db.record.Field(*field));
      Value value;
      switch (expected.columns[c].kind) {
        case Kind::kNumber: value.number = NumberOf(stored); break;
        case Kind::kDate: value.number = DateOf(Trim(stored), format); break;
        case Kind::kLogical: value.number = LogicalOf(stored); break;
        case Kind::kText:
        case Kind::kMemo: {
          const auto bytes = expected.columns[c].kind == Kind::kMemo ? MemoOf(judged.path, stored) : stored;
          // A missing memo is an empty string: string variables have no missing value.
          const bool number = field->type == 'N' || field->type == 'F';  // kept as text, without its leading blanks
          std::string text = number ? Trim(bytes.value_or("")) : TrimEnd(ToUtf8(bytes.value_or(""), code_page));
          value.text = TransportCut(text, format);
          break;
        }
        case Kind::kCurrency:
        case Kind::kDateTime:
        case Kind::kDeleted: break;  // no dBase III field is one
      }
      expected.values[c++].push_back(value);
    }
  }
  return expected;
}

// Values that trip readers up: numbers, dates and truth values that do not
// read, days before the Gregorian calendar and before year 100, blanks, quotes, commas, line ends, leading blanks, a PC
// character, NUL bytes, a deleted record, and a field named as the flag is.
void WriteOddities(const fs::path& path) {
  testing::DbfBuilder odd;
  odd.AddField("TEXT", 'C', 12);
  odd.AddField("AMOUNT", 'N', 9, 2);
  odd.AddField("DAY", 'D', 8);
  odd.AddField("OK", 'L', 1);
  odd.AddField("AND", 'C', 3);
  odd.AddField("DELETED", 'N', 2);
  odd.AddField("A LONG NAME", 'F', 12, 4);
  odd.AddRecord({"  lead", "-12.50", "19910228", "T", "x", "1", "1e3"});
  odd.AddRecord({"say \"hi\", ok", "abc", "19910231", "?", "#1", "", "-.5"});
  odd.AddRecord({"tab\there", "", "", "", "'q'", "", "*********"});
  odd.AddRecord({"caf\x82 \\", "1234", "2000022", "F", "", "", "0"}, true);
  odd.AddRecord({"", ".5", "abcdefgh", "y", "NA", "", ""});
  odd.AddRecord({"two\r\nlines", "*********", "00000000", "x", "a\x00", "", "+7"});
  odd.AddRecord({std::string("nul\0\0", 5), "1.", "15821015", "n", "", "", "1e400"});
  odd.AddRecord({"early", "", "15821014", "", "", "", ""});
  odd.AddRecord({"older", "", "00500101", "", "", "", ""});
  odd.WriteTo(path.string());
}

// A CP850 database with a memo file of odd memos: long, empty, past the
// end of the file, of a deleted record, and a block number that is not one.
void WriteMemos(const fs::path& folder) {
  testing::DbfBuilder notes;
  notes.AddField("TITLE", 'C', 10);
  notes.AddField("BODY", 'M', 10);
  notes.AddRecord(
      {"\x81"
       "ber",
       "1"});
  notes.AddRecord({"blank", ""});
  notes.AddRecord({"past", "900"});
  notes.AddRecord({"gone", "10"}, true);
  notes.AddRecord({"odd", "x1"});
  notes.AddRecord({"short", "11"});
  notes.version = 0x83;
  notes.languageDriver = 0x02;
  notes.WriteTo((folder / "MEMOS.DBF").string());
  std::string memo(512, '\0');
  auto add = [&](int block, const std::string& text) {
    memo.resize(static_cast<std::size_t>(block) * 512, '\0');
    memo += text + "\x1A\x1A";
  };
  // Over 2045 bytes, the longest fixed string of a Stata file, in 7 blocks.
  std::string long_text;
  for (int i = 0; i < 200; ++i) long_text += "line " + std::to_string(i) + " \x82t\x82\r\n";
  add(1, long_text);
  add(10, "of the deleted one");
  add(11, "M\x81nchen, \"quoted\"");
  memo.resize((memo.size() + 511) / 512 * 512, '\0');
  std::ofstream((folder / "memos.dbt").string(), std::ios::binary) << memo;
}

// Numbers on either side of the largest a transport file is written with.
void WriteLargeNumbers(const fs::path& path) {
  testing::DbfBuilder large;
  large.AddField("BIG", 'N', 12);
  large.AddField("SMALL", 'F', 10, 2);
  large.AddRecord({"9.04e74", "-1.5"});
  large.AddRecord({"-9.05e74", "1e-80"});
  large.AddRecord({"1e300", ""});
  large.WriteTo(path.string());
}

// The databases the judges read.
std::vector<Judged> JudgedDatabases(const fs::path& folder) {
  testing::WriteDemoDatabases(folder);
  WriteOddities(folder / "ODD.DBF");
  WriteMemos(folder);
  std::vector<Judged> databases{{folder / "ODD.DBF", "", false, {}},
                                {folder / "ODD.DBF", "", true, {}},
                                {folder / "MEMOS.DBF", "", false, {}},
                                {folder / "MEMOS.DBF", "", true, {}}};
  // SALES, of 300,000 records, would take the packages most of a minute.
  for (const std::string& name : testing::DemoDatabaseNames()) {
    if (name != "SALES.DBF") databases.push_back({folder / name, "", false, {}});
  }
  for (const fs::path& real : testing::RealDatabases(testing::RealSelection())) {
    // A table of no fields is refused; the refusal has its own test.
    if (real.filename() == "r-cran-sf-storms_xyz.dbf") continue;
    fs::copy_file(real, folder / real.filename());
    databases.push_back({folder / real.filename(), "", false, {}});
  }
  // The other forms of the family, made by other programs, with their memo files.
  for (const fs::path& made :
       testing::RealDatabases({"made-vfp.dbf", "made-foxpro.dbf", "made-dbase3.dbf", "made-dbase4.dbf"})) {
    for (const auto& entry : fs::directory_iterator(made.parent_path())) {
      const std::string extension = entry.path().extension().string();
      if (entry.path().stem() == made.stem() && extension != ".values") {
        fs::copy_file(entry.path(), folder / entry.path().filename());
      }
    }
    databases.push_back({folder / made.filename(), "", false, {}});
  }
  WriteLargeNumbers(folder / "LARGE.DBF");
  databases.push_back({folder / "LARGE.DBF", "", false, {}});
  WriteLevel7(folder / "LEVEL7.DBF");
  databases.push_back({folder / "LEVEL7.DBF", "", false, {}});
  WriteVisualFoxPro(folder);
  databases.push_back({folder / "FOXPRO.DBF", "", false, {}});
  databases.push_back({folder / "FOXPRO.DBF", "", true, {}});
  // Numbers of more digits than a double holds, as numbers and kept as text
  // with a date beside them.
  testing::DbfBuilder ids;
  ids.AddField("ID", 'N', 20);
  ids.AddField("PAY", 'N', 8, 2);
  ids.AddField("DAY", 'D', 8);
  ids.AddRecord({"12345678901234567890", " 1234.50", "19900225"});
  ids.AddRecord({"    9007199254740993", "", "15000101"});
  ids.AddRecord({"", "   -0.01", ""});
  ids.WriteTo((folder / "IDS.DBF").string());
  databases.push_back({folder / "IDS.DBF", "", false, {}});
  databases.push_back({folder / "IDS.DBF", "", false, {"ID", "DAY"}});
  // CP1252 with the bytes it leaves unmapped, and UTF-8 named on the command line.
  testing::DbfBuilder latin;
  latin.AddField("WORD", 'C', 10);
  latin.AddRecord({"caf\xE9"});
  latin.AddRecord({"\x80 \x81 \x9D"});
  latin.languageDriver = 0x57;
  latin.WriteTo((folder / "LATIN.DBF").string());
  databases.push_back({folder / "LATIN.DBF", "", false, {}});
  testing::DbfBuilder utf8;
  utf8.AddField("CITY", 'C', 12);
  utf8.AddField("POP", 'N', 8);
  utf8.AddRecord({"Z\xC3\xBCrich", "415367"});
  utf8.AddRecord({"\xE6\x9D\xB1\xE4\xBA\xAC", "13960000"});
  databases.push_back({folder / "UTF8.DBF", "UTF-8", false, {}});
  utf8.WriteTo((folder / "UTF8.DBF").string());
  return databases;
}

// Writes each database in `format`, as NAME.ext or NAME-all.ext.
std::vector<Expected> ExportAll(const std::vector<Judged>& databases, Format format) {
  std::vector<Expected> all;
  for (const Judged& judged : databases) {
    Expected expected = ExpectedOf(judged, format);
    EXPECT_FALSE(expected.columns.empty() || expected.values[0].empty()) << expected.name;
    std::vector<std::string> arguments = {"--" + Extension(format), judged.path.string(), "--output",
                                          expected.name + "." + Extension(format)};
    if (!judged.encoding.empty()) arguments.insert(arguments.end(), {"--encoding", judged.encoding});
    if (judged.keepDeleted) arguments.push_back("--deleted");
    for (const std::string& field : judged.asText) arguments.insert(arguments.end(), {"--as-text", field});
    const auto run = testing::RunTputil(arguments);
    EXPECT_EQ(run.status, 0) << expected.name << ": " << run.errors;
    all.push_back(std::move(expected));
  }
  return all;
}

// What a judge read from one file.
struct Read {
  std::vector<std::string> names;
  std::vector<std::string> labels;              // empty where the judge has none
  std::vector<std::vector<std::string>> cells;  // per column: "S" text, "N" number, "D" days from 1960, "\x01" missing
};

// Seconds from 1960 of a date-time as a judge gave it: R's POSIXct ("T",
// seconds from 1970), the package's own count ("N": SPSS seconds from 14
// October 1582, Stata milliseconds from 1960, SAS seconds from 1960), or
// text: ISO 8601, or MM/DD/YYYY HH:MM:SS as PSPP writes it.
Value DateTimeValue(char tag, const std::string& body, Format format) {
  const double number = std::strtod(body.c_str(), nullptr);
  if (tag == 'T') return {{}, number + DaysSince1960(1970, 1, 1) * 86400};
  if (tag == 'N') {
    if (format == Format::kSav) return {{}, number + DaysSince1960(1582, 10, 14) * 86400};
    return {{}, format == Format::kDta ? number / 1000 : number};
  }
  if (Trim(body).empty()) return {};
  static const std::regex iso(R"((\d{4})-(\d\d)-(\d\d)T(\d\d):(\d\d):(\d\d(\.\d+)?))");
  static const std::regex pspp(R"((\d\d)/(\d\d)/(\d{4}) (\d\d):(\d\d):(\d\d(\.\d+)?))");
  std::smatch part;
  double days = 0;
  if (std::regex_match(body, part, iso)) {
    days = DaysSince1960(std::stoi(part[1]), std::stoi(part[2]), std::stoi(part[3]));
  } else if (format != Format::kCsv && std::regex_match(body, part, pspp)) {
    days = DaysSince1960(std::stoi(part[3]), std::stoi(part[1]), std::stoi(part[2]));
  } else {
    return {"unreadable date-time " + body, {}};
  }
  return {{}, days * 86400 + std::stod(part[4]) * 3600 + std::stod(part[5]) * 60 + std::stod(part[6])};
}

// A judge's value in the terms of the column's kind. Text judges (CSV, and
// PSPP writing its values out) give every value as text.
Value ValueOf(const std::string& cell, Kind kind, Format format) {
  if (cell == "\x01")
    return {kind == Kind::kText || kind == Kind::kMemo ? std::optional<std::string>("") : std::nullopt, {}};
  const char tag = cell[0];
  const std::string body = cell.substr(1);
  switch (kind) {
    case Kind::kText:
    case Kind::kMemo: return {TrimEnd(body), {}};
    case Kind::kDate:
      if (tag == 'D') return {{}, std::strtod(body.c_str(), nullptr)};
      if (tag == 'N') {
        const double number = std::strtod(body.c_str(), nullptr);
        return {{}, format == Format::kSav ? SpssSecondsToDays1960(number) : number};
      }
      if (Trim(body).empty()) return {};
      if (body.size() == 10 && body[4] == '-')
        return {
            {},
            DaysSince1960(std::stoi(body.substr(0, 4)), std::stoi(body.substr(5, 2)), std::stoi(body.substr(8, 2)))};
      if (body.size() == 10 && body[2] == '/')
        return {
            {},
            DaysSince1960(std::stoi(body.substr(6, 4)), std::stoi(body.substr(0, 2)), std::stoi(body.substr(3, 2)))};
      return {"unreadable date " + body, {}};
    case Kind::kDateTime: return DateTimeValue(tag, body, format);
    case Kind::kCurrency:  // CSV holds the amount's own digits
      if (format == Format::kCsv) return Trim(body).empty() ? Value{} : Value{TrimEnd(body), {}};
      [[fallthrough]];
    case Kind::kLogical:
      if (body == "true") return {{}, 1.0};
      if (body == "false") return {{}, 0.0};
      [[fallthrough]];
    case Kind::kNumber:
    case Kind::kDeleted:
      if (Trim(body).empty()) return {};
      return {{}, std::strtod(body.c_str(), nullptr)};
  }
  return {};
}

// The largest number a transport file is written with: its IBM doubles
// reach 16^63, but ReadStat writes every number from 2^249 on as the
// largest of them, which foreign reads as 7.2e75 and haven as infinity.
constexpr double kLargestTransportNumber = 0x1.fffffffffffffp248;

bool SameNumber(double a, double b) { return std::fabs(a - b) <= 1e-13 * std::max(1.0, std::fabs(b)); }

// `without_cr` for a judge that reads a carriage return but loses it on
// the way out: PSPP writing its values, R's read.csv.
void Compare(const Expected& expected, const Read& read, Format format, bool without_cr = false) {
  SCOPED_TRACE(expected.name);
  ASSERT_EQ(read.cells.size(), expected.columns.size());
  for (std::size_t c = 0; c < expected.columns.size(); ++c) {
    const Column& column = expected.columns[c];
    ASSERT_EQ(read.cells[c].size(), expected.values[c].size()) << column.ownName;
    for (std::size_t r = 0; r < expected.values[c].size(); ++r) {
      const Value& want = expected.values[c][r];
      const Value got = ValueOf(read.cells[c][r], column.kind, format);
      const std::string where = column.ownName + " row " + std::to_string(r + 1);
      if (want.text) {
        std::string text = *want.text;
        if (without_cr) std::erase(text, '\r');
        EXPECT_EQ(got.text, text) << where;
      } else if (!want.number) {
        EXPECT_FALSE(got.number || got.text) << where << " got " << read.cells[c][r];
      } else if (format == Format::kXpt && column.kind != Kind::kDateTime &&
                 std::fabs(*want.number) > kLargestTransportNumber) {
        EXPECT_FALSE(got.number || got.text) << where << ", too large for the file, got " << read.cells[c][r];
      } else {
        ASSERT_TRUE(got.number) << where << " got " << read.cells[c][r];
        // Currency to the half of its fourth place (a double of 15 digits and
        // more may not hold it closer), a date-time to the millisecond.
        const double off = std::fabs(*got.number - *want.number);
        const bool same =
            column.kind == Kind::kCurrency
                ? off <= 0.5e-4 + 2 * (std::nextafter(std::fabs(*want.number), HUGE_VAL) - std::fabs(*want.number))
            : column.kind == Kind::kDateTime ? off <= 1e-4
                                             : SameNumber(*got.number, *want.number);
        EXPECT_TRUE(same) << where << " got " << *got.number << " want " << *want.number;
      }
    }
  }
}

// Names the format takes, each once; the field's own name as the label
// where the name had to change.
void CheckNames(const Expected& expected, const Read& read, Format format) {
  SCOPED_TRACE(expected.name);
  ASSERT_EQ(read.names.size(), expected.columns.size());
  std::set<std::string> seen;
  for (std::size_t c = 0; c < read.names.size(); ++c) {
    const std::string& name = read.names[c];
    EXPECT_TRUE(seen.insert(name).second) << name;
    const std::size_t longest = format == Format::kSav ? 64 : format == Format::kDta ? 32 : 8;
    if (format != Format::kCsv) {
      EXPECT_LE(name.size(), longest) << name;
    }
    if (format == Format::kXpt) {
      EXPECT_TRUE(std::regex_match(name, std::regex("[A-Z_][A-Z0-9_]*"))) << name;
    }
    if (read.labels.empty() || format == Format::kCsv) continue;
    const Column& column = expected.columns[c];
    EXPECT_EQ(read.labels[c], name == column.ownName ? "" : column.ownName) << name;
  }
}

std::string Unescaped(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char next = text[++i];
    out += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
  }
  return out;
}

// Each file of `all` read by R through `reader`, an expression of `f`,
// the path: R's own column names, labels and values, escaped, one a line.
std::vector<Read> ReadInR(const testing::TempDir& dir, const std::vector<Expected>& all, Format format,
                          const std::string& library, const std::string& reader) {
  std::string jobs;
  for (const Expected& expected : all) jobs += expected.name + "." + Extension(format) + "\n";
  dir.Write("jobs.txt", jobs);
  dir.Write("judge.R", "suppressMessages(library(" + library + "))\n" + R"(
esc <- function(s) gsub("\r", "\\r", gsub("\n", "\\n", gsub("\\", "\\\\", s, fixed = TRUE), fixed = TRUE), fixed = TRUE)
for (f in readLines("jobs.txt")) {
  d <- )" + reader + R"(
  con <- file(paste0(f, ".judged"), "wb")
  writeLines(as.character(ncol(d)), con)
  for (n in names(d)) {
    l <- attr(d[[n]], "label", exact = TRUE)
    writeLines(paste0(esc(n), "\t", if (is.null(l)) "" else esc(l)), con, useBytes = TRUE)
  }
  writeLines(as.character(nrow(d)), con)
  for (v in d) {
    s <- if (inherits(v, "Date")) paste0("D", as.numeric(v - as.Date("1960-01-01")))
         else if (inherits(v, "POSIXct")) paste0("T", sprintf("%.17g", as.numeric(v)))
         else if (is.character(v)) paste0("S", esc(v))
         else paste0("N", sprintf("%.17g", as.numeric(unclass(v))))
    s[is.na(v)] <- "\001"
    writeLines(s, con, useBytes = TRUE)
  }
  close(con)
}
)");
  const auto run = testing::RunCommand({"Rscript", "judge.R"}, {}, {{"LC_ALL", "C.UTF-8"}});
  EXPECT_EQ(run.status, 0) << run.errors;
  std::vector<Read> reads;
  for (const Expected& expected : all) {
    std::istringstream in(dir.Read(expected.name + "." + Extension(format) + ".judged"));
    Read read;
    std::string line;
    std::size_t columns = 0;
    std::size_t rows = 0;
    in >> columns;
    std::getline(in, line);
    for (std::size_t c = 0; c < columns && std::getline(in, line); ++c) {
      const auto tab = line.find('\t');
      read.names.push_back(Unescaped(line.substr(0, tab)));
      read.labels.push_back(Unescaped(line.substr(tab + 1)));
    }
    in >> rows;
    std::getline(in, line);
    read.cells.resize(columns);
    for (std::size_t c = 0; c < columns; ++c) {
      for (std::size_t r = 0; r < rows && std::getline(in, line); ++r) {
        read.cells[c].push_back(line == "\x01" ? line : Unescaped(line));
      }
    }
    reads.push_back(std::move(read));
  }
  return reads;
}

// A CSV file's header and its cells by column, each as text.
Read CsvRead(const std::string& bytes) {
  std::istringstream in(bytes);
  Read read;
  read.names = testing::CsvCells(in);
  read.cells.resize(read.names.size());
  for (auto row = testing::CsvCells(in); !row.empty(); row = testing::CsvCells(in)) {
    for (std::size_t c = 0; c < read.cells.size(); ++c) read.cells[c].push_back("S" + (c < row.size() ? row[c] : ""));
  }
  return read;
}

bool RHas(const std::string& library) {
  return testing::ProgramInstalled("Rscript") &&
         testing::RunCommand({"Rscript", "-e", "library(" + library + ")"}).status == 0;
}

// PSPP writes out the values of each file it opened with `open`, a
// command with FILE in it.
std::vector<Read> ReadInPspp(const testing::TempDir& dir, const std::vector<Expected>& all,
                             const std::function<std::string(const Expected&)>& open) {
  std::string syntax;
  for (const Expected& expected : all) {
    syntax += open(expected) + "SAVE TRANSLATE /OUTFILE='" + expected.name +
              ".judged' /TYPE=CSV /REPLACE"
              " /FIELDNAMES /CELLS=VALUES.\n";
  }
  dir.Write("judge.sps", syntax);
  const auto run = testing::RunCommand({"pspp", "judge.sps"}, {}, {{"LC_ALL", "C.UTF-8"}});
  EXPECT_EQ(run.output.find("error:"), std::string::npos) << run.output;
  std::vector<Read> reads;
  for (const Expected& expected : all) {
    reads.push_back(dir.Exists(expected.name + ".judged") ? CsvRead(dir.Read(expected.name + ".judged")) : Read{});
  }
  return reads;
}

struct RJudge {
  const char* library;
  const char* reader;
  bool labels = false;     // whether the judge gives each column's label
  bool withoutCr = false;  // whether the judge drops carriage returns from text
  bool segments = false;   // whether the judge gives a string of over 255 bytes as columns of 255
  double dateTimeShift = 0;  // seconds the judge adds to every date-time
};

// A string of over 255 bytes joined again from the columns of 255 bytes,
// named NAME, NAME1, ..., NAME9, NAMEA, NAMEB, ..., that foreign::read.spss
// makes of it.
void JoinSegments(const Expected& expected, Read& read) {
  for (std::size_t c = 0; c < expected.columns.size() && c < read.names.size(); ++c) {
    const Kind kind = expected.columns[c].kind;
    if (kind != Kind::kText && kind != Kind::kMemo) continue;
    for (int segment = 1; c + 1 < read.names.size() && read.names.size() > expected.columns.size() &&
                          read.names[c + 1] == read.names[c] + "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[segment % 36];
         ++segment) {
      for (std::size_t r = 0; r < read.cells[c].size(); ++r) {
        if (read.cells[c + 1][r] != "\x01") read.cells[c][r] += read.cells[c + 1][r].substr(1);
      }
      read.names.erase(read.names.begin() + static_cast<std::ptrdiff_t>(c) + 1);
      read.labels.erase(read.labels.begin() + static_cast<std::ptrdiff_t>(c) + 1);
      read.cells.erase(read.cells.begin() + static_cast<std::ptrdiff_t>(c) + 1);
    }
  }
}

void JudgeInR(const testing::TempDir& dir, const std::vector<Expected>& all, Format format, const RJudge& judge,
              bool& judged) {
  if (!RHas(judge.library)) return;
  judged = true;
  SCOPED_TRACE(judge.library);
  std::vector<Read> reads = ReadInR(dir, all, format, judge.library, judge.reader);
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (judge.segments) JoinSegments(all[i], reads[i]);
    for (std::size_t c = 0; c < all[i].columns.size() && c < reads[i].cells.size(); ++c) {
      if (all[i].columns[c].kind != Kind::kDateTime || judge.dateTimeShift == 0) continue;
      for (std::string& cell : reads[i].cells[c]) {
        if (cell[0] == 'T') cell = "T" + std::to_string(std::strtod(cell.c_str() + 1, nullptr) - judge.dateTimeShift);
      }
    }
    if (!judge.labels) reads[i].labels.clear();
    CheckNames(all[i], reads[i], format);
    Compare(all[i], reads[i], format, judge.withoutCr);
  }
}

// PSPP writes a date-time into CSV as MM/DD/YYYY HH:MM:SS, its fraction
// of a second dropped, whatever its format holds.
Expected WholeSeconds(Expected expected) {
  for (std::size_t c = 0; c < expected.columns.size(); ++c) {
    if (expected.columns[c].kind != Kind::kDateTime) continue;
    for (Value& value : expected.values[c]) {
      if (value.number) value.number = std::floor(*value.number);
    }
  }
  return expected;
}

TEST(NativeJudges, SavReadsRightInPsppAndInR) {
  testing::TempDir dir;
  const std::vector<Expected> all = ExportAll(JudgedDatabases(dir.path()), Format::kSav);
  bool judged = false;
  if (testing::ProgramInstalled("pspp")) {
    judged = true;
    const auto reads = ReadInPspp(dir, all, [](const Expected& e) { return "GET FILE='" + e.name + ".sav'.\n"; });
    for (std::size_t i = 0; i < all.size(); ++i) Compare(WholeSeconds(all[i]), reads[i], Format::kSav, true);
  }
  JudgeInR(
      dir, all, Format::kSav,
      {"foreign", "suppressWarnings(read.spss(f, to.data.frame = TRUE, use.value.labels = FALSE))", false, false, true},
      judged);
  JudgeInR(dir, all, Format::kSav, {"haven", "read_sav(f)", true}, judged);
  if (!judged) GTEST_SKIP() << "neither PSPP nor R is installed";
}

TEST(NativeJudges, DtaReadsRightInR) {
  testing::TempDir dir;
  const std::vector<Expected> all = ExportAll(JudgedDatabases(dir.path()), Format::kDta);
  bool judged = false;
  // readstata13 adds a tenth of a millisecond to every %tc value as it
  // turns it into R's date-time ((x + 0.1) / 1000 seconds).
  JudgeInR(dir, all, Format::kDta, {"readstata13", "read.dta13(f, convert.factors = FALSE)", false, false, false, 1e-4},
           judged);
  JudgeInR(dir, all, Format::kDta, {"haven", "read_dta(f)", true}, judged);
  if (!judged) GTEST_SKIP() << "R with readstata13 or haven is not installed";
}

TEST(NativeJudges, XptReadsRightInR) {
  testing::TempDir dir;
  const std::vector<Expected> all = ExportAll(JudgedDatabases(dir.path()), Format::kXpt);
  bool judged = false;
  JudgeInR(dir, all, Format::kXpt, {"foreign", "read.xport(f)"}, judged);
  JudgeInR(dir, all, Format::kXpt, {"haven", "read_xpt(f)", true}, judged);
  if (!judged) GTEST_SKIP() << "R with foreign or haven is not installed";
}

TEST(NativeJudges, ATransportFileSaysWhichNumbersItCannotHold) {
  testing::TempDir dir;
  WriteLargeNumbers(dir.path() / "LARGE.DBF");
  const auto run = testing::RunTputil({"--xpt", "LARGE.DBF"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.errors,
            "3 records written to LARGE.xpt, 0 deleted records left out; text read as CP437 (assumed)\n"
            "BIG: 2 numbers larger than the file holds, made missing\n");
  const auto other = testing::RunTputil({"--sav", "LARGE.DBF"});
  EXPECT_EQ(other.errors.find("larger"), std::string::npos) << other.errors;
}

TEST(NativeJudges, CsvReadsRightInRAndInPspp) {
  testing::TempDir dir;
  const std::vector<Expected> all = ExportAll(JudgedDatabases(dir.path()), Format::kCsv);
  bool judged = false;
  JudgeInR(dir, all, Format::kCsv,
           {"utils",
            "read.csv(f, colClasses = \"character\", na.strings = character(0), check.names = FALSE,"
            " encoding = \"UTF-8\")",
            false, true},
           judged);
  if (testing::ProgramInstalled("pspp")) {
    judged = true;
    // PSPP reads a line a record: it cannot take the text that holds a line
    // end, which RFC 4180 allows in quotes. Those files are left to R.
    std::vector<Expected> one_line;
    for (const Expected& expected : all) {
      const Read ours = CsvRead(dir.Read(expected.name + ".csv"));
      bool line_end = false;
      for (const auto& column : ours.cells) {
        for (const std::string& cell : column) line_end = line_end || cell.find_first_of("\r\n") != std::string::npos;
      }
      if (!line_end) one_line.push_back(expected);
    }
    EXPECT_GE(one_line.size(), all.size() / 2);
    const auto reads = ReadInPspp(dir, one_line, [&](const Expected& e) {
      const Read ours = CsvRead(dir.Read(e.name + ".csv"));
      std::string variables;
      for (std::size_t c = 0; c < ours.cells.size(); ++c) {
        std::size_t width = 1;
        for (const std::string& cell : ours.cells[c]) width = std::max(width, cell.size() - 1);
        variables += " V" + std::to_string(c + 1) + " A" + std::to_string(width);
      }
      return "GET DATA /TYPE=TXT /FILE='" + e.name +
             ".csv' /ENCODING='UTF-8' /ARRANGEMENT=DELIMITED"
             " /DELCASE=LINE /FIRSTCASE=2 /DELIMITERS=\",\" /QUALIFIER='\"' /VARIABLES=" +
             variables + ".\n";
    });
    for (std::size_t i = 0; i < one_line.size(); ++i) Compare(one_line[i], reads[i], Format::kCsv);
  }
  if (!judged) GTEST_SKIP() << "neither R nor PSPP is installed";
}

}  // namespace native_judges_test
}  // namespace tputil
