// Databases that the judges of the native files read, and the values
// expected of them, worked out from the stored bytes apart from the code
// that writes the files: text through the C library's converter, decimals
// from the stored digits, dates by the standard library's calendar.
#pragma once

#include <iconv.h>
#include <strings.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "dbf/header_layout.h"
#include "support/dbf_builder.h"

namespace tputil::judged {

namespace fs = std::filesystem;

inline std::string TrimEnd(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
  return text;
}

inline std::string Trim(const std::string& text) {
  const std::string end = TrimEnd(text);
  return end.substr(std::min(end.size(), end.find_first_not_of(' ')));
}

// `bytes` into UTF-8 by the C library, byte by byte for a code page of one
// byte a character, an unmapped byte as U+FFFD.
inline std::string ToUtf8(const std::string& bytes, const std::string& code_page) {
  iconv_t converter = ::iconv_open("UTF-8", code_page.c_str());
  auto convert = [&](const std::string& in_bytes) -> std::optional<std::string> {
    std::string out(in_bytes.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(in_bytes.data());
    std::size_t in_left = in_bytes.size();
    char* at = out.data();
    std::size_t out_left = out.size();
    const bool whole = ::iconv(converter, &in, &in_left, &at, &out_left) != static_cast<std::size_t>(-1);
    ::iconv(converter, nullptr, nullptr, nullptr, nullptr);
    if (!whole) return std::nullopt;
    out.resize(out.size() - out_left);
    return out;
  };
  std::string text;
  if (code_page == "UTF-8") {
    text = convert(bytes).value_or("");
  } else {
    for (char byte : bytes) text += convert(std::string(1, byte)).value_or("\xEF\xBF\xBD");
  }
  ::iconv_close(converter);
  return text;
}

// [+-] digits [. digits] as a decimal of `scale` places, "-0" as "0",
// rounded to them half away from zero; nothing when it has more digits
// than `precision`. Other forms go through a long double to plain digits.
inline std::optional<std::string> DecimalText(const std::string& text, int scale, int precision) {
  std::size_t at = 0;
  bool negative = false;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
  const std::size_t point = text.find('.', at);
  std::string whole = text.substr(at, point == std::string::npos ? std::string::npos : point - at);
  std::string places = point == std::string::npos ? "" : text.substr(point + 1);
  if ((whole + places).empty() || (whole + places).find_first_not_of("0123456789") != std::string::npos) {
    if (text.find_first_of("eE") == std::string::npos) return std::nullopt;
    char formatted[512];
    std::snprintf(formatted, sizeof formatted, "%.*Lf", scale + 12, std::strtold(text.c_str(), nullptr));
    return DecimalText(formatted, scale, precision);
  }
  const bool up = static_cast<int>(places.size()) > scale && places[static_cast<std::size_t>(scale)] >= '5';
  places.resize(static_cast<std::size_t>(scale), '0');
  std::string digits = "0" + whole + places;
  for (std::size_t i = digits.size(); up && i-- > 0;) {
    if (digits[i] < '9') {
      ++digits[i];
      break;
    }
    digits[i] = '0';
  }
  digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
  if (static_cast<int>(digits.size()) > precision) return std::nullopt;
  if (digits.empty()) return scale > 0 ? "0." + std::string(static_cast<std::size_t>(scale), '0') : "0";
  digits.insert(0,
                std::string(static_cast<std::size_t>(std::max(0, scale + 1 - static_cast<int>(digits.size()))), '0'));
  if (scale > 0) digits.insert(digits.size() - static_cast<std::size_t>(scale), ".");
  return (negative ? "-" : "") + digits;
}

inline std::optional<std::string> DateText(const std::string& stored) {
  const std::string text = Trim(stored);
  if (text.size() != 8 || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  const std::chrono::year_month_day day{std::chrono::year(std::stoi(text.substr(0, 4))) / std::stoi(text.substr(4, 2)) /
                                        std::stoi(text.substr(6, 2))};
  if (!day.ok() || static_cast<int>(day.year()) < 1) return std::nullopt;
  return text.substr(0, 4) + "-" + text.substr(4, 2) + "-" + text.substr(6, 2);
}

inline std::optional<std::string> MemoText(const fs::path& database, const std::string& stored,
                                           const std::string& code_page) {
  if (Trim(stored).empty()) return "";
  for (const auto& entry : fs::directory_iterator(database.parent_path())) {
    const std::string name = entry.path().filename().string();
    if (strcasecmp(name.c_str(), (database.stem().string() + ".dbt").c_str()) != 0) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string number = Trim(stored);
    if (number.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    const double block = std::strtod(number.c_str(), nullptr);
    if (block < 1 || block * 512 >= static_cast<double>(bytes.size())) return std::nullopt;
    const std::string text = bytes.substr(static_cast<std::size_t>(block) * 512);
    return TrimEnd(ToUtf8(text.substr(0, text.find('\x1A')), code_page));
  }
  return std::nullopt;
}

// Values that trip readers up: numbers that do not read, or have more
// places than their field, or 20 digits; dates that are no day; blanks,
// quotes, line ends, NUL bytes; a deleted record.
inline void WriteOddities(const fs::path& path) {
  testing::DbfBuilder odd;
  odd.AddField("TEXT", 'C', 12);
  odd.AddField("AMOUNT", 'N', 9, 2);
  odd.AddField("DAY", 'D', 8);
  odd.AddField("OK", 'L', 1);
  odd.AddField("ID", 'N', 20);
  odd.AddField("COUNT", 'N', 5);
  odd.AddField("BIG", 'N', 15);
  odd.AddField("A LONG NAME", 'F', 12, 4);
  odd.AddField("TEXT", 'C', 3);
  odd.AddRecord({"  lead", "-12.50", "19910228", "T", "12345678901234567890", "-7", "999999999999999", "1e3", "a"});
  odd.AddRecord({"say \"hi\", ok", "abc", "19910231", "?", "-9999999999999999999", "1.", "-1", "-.5", ""});
  odd.AddRecord({"tab\there", "", "", "", "", "", "", "*********", "\xE9"});
  odd.AddRecord({"caf\x82 \\", "1234", "2000022", "F", "1", "2.5", "0", "0", "b"}, true);
  odd.AddRecord({"", ".5", "abcdefgh", "y", "00000000000000000001", "1e2", "+123456789012", "", "c"});
  odd.AddRecord({"two\r\nlines", "*********", "00000000", "x", "99999999999999999999", "  12", "", "+7", "d"});
  odd.AddRecord({std::string("nul\0\0", 5), "1.234", "00010101", "n", "-0", "-0", "1e20", "1e400", ""});
  odd.WriteTo(path.string());
}

// A CP850 database with a memo file: long, empty, past the end, a number that is none.
inline void WriteMemos(const fs::path& folder) {
  testing::DbfBuilder notes;
  notes.AddField("TITLE", 'C', 10);
  notes.AddField("BODY", 'M', 10);
  notes.AddRecord(
      {"\x81"
       "ber",
       "1"});
  notes.AddRecord({"blank", ""});
  notes.AddRecord({"past", "900"});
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
  std::string long_text;
  for (int i = 0; i < 300; ++i) long_text += "line " + std::to_string(i) + " \x82t\x82\r\n";
  add(1, long_text);
  add(11, "M\x81nchen, \"quoted\"");
  memo.resize((memo.size() + 511) / 512 * 512, '\0');
  std::ofstream((folder / "memos.dbt").string(), std::ios::binary) << memo;
}

inline std::string Bytes(std::initializer_list<int> bytes) {
  std::string text;
  for (int byte : bytes) text += static_cast<char>(byte);
  return text;
}

template <typename Number>
inline std::string LittleEndianBytes(Number number) {
  std::string bytes(sizeof number, '\0');
  std::memcpy(bytes.data(), &number, sizeof number);
  return bytes;
}

// The Julian day number of a date, by the standard library's calendar.
inline std::int64_t JulianDay(int year, int month, int day) {
  using namespace std::chrono;
  const sys_days date{std::chrono::year(year) / month / day};
  return date.time_since_epoch().count() + 2440588;  // the day of 1 January 1970
}

// A T value: the Julian day of the date, and the milliseconds of the day.
inline std::string JulianBytes(int year, int month, int day, std::int32_t millisecond) {
  return LittleEndianBytes(static_cast<std::int32_t>(JulianDay(year, month, day))) + LittleEndianBytes(millisecond);
}

// A Visual FoxPro table of every kind that is no dBase III one, at their
// edges: the largest and smallest integers and amounts, a date-time a
// millisecond before midnight and one before 1583, a null in every
// nullable field, a varchar field of each length rule, the binary fields
// left out (a varbinary one taking a bit before the varchar's, a general,
// a binary character and a blob field), a memo in an .FPT, a deleted record.
inline void WriteVisualFoxPro(const fs::path& folder) {
  namespace flag = dbf_layout::field_flag;
  testing::DbfBuilder fox;
  fox.version = 0x30;
  fox.form = testing::DbfBuilder::Form::kVisual;
  fox.languageDriver = 0x03;
  fox.AddField("NAME", 'C', 6, 0, flag::kNullable);
  fox.AddField("COUNT", 'I', 4, 0, flag::kNullable);
  fox.AddField("PAY", 'Y', 8, 4, flag::kNullable);
  fox.AddField("SEEN", 'T', 8, 0, flag::kNullable);
  fox.AddField("SCORE", 'B', 8, 2);
  fox.AddField("BLOB", 'Q', 3);
  fox.AddField("CODE", 'V', 5, 0, flag::kNullable);
  fox.AddField("PHOTO", 'G', 4);
  fox.AddField("RAW", 'C', 3, 0, flag::kBinary);
  fox.AddField("NOTE", 'M', 4);
  fox.AddField("PICS", 'W', 4);
  fox.AddField("_NullFlags", '0', 1, 0, flag::kSystem);
  // The bits in field order: NAME 0, COUNT 1, PAY 2, SEEN 3, BLOB's length
  // 4, CODE's length 5 and null 6.
  auto add = [&](const std::string& head, std::int32_t count, std::int64_t pay, const std::string& seen, double score,
                 const std::string& code, std::int32_t note, int nulls) {
    fox.AddRawRecord(head + LittleEndianBytes(count) + LittleEndianBytes(pay) + seen + LittleEndianBytes(score) +
                     std::string("\xFF\0\x02", 3) + code + std::string(4, '\0') + "\x01\x80\xFF" +
                     LittleEndianBytes(note) + std::string(4, '\0') + static_cast<char>(nulls));
  };
  add(" Z\xFCrich", INT32_MAX, INT64_MAX, Bytes({0xfe, 0x6c, 0x25, 0, 0xd8, 0xf9, 0x7a, 0x03}), 12.5,
      std::string("ab\0\0\x02", 5), 1, 0x30);
  add(" Bob   ", INT32_MIN, -1, JulianBytes(1999, 12, 31, 86399999), -0.0, "12345", 0, 0);
  add(" Bob   ", 5, 5, JulianBytes(2000, 2, 29, 1), 1e-300, std::string(5, '\0'), 0, 0x5F);
  add(" four  ", 0, INT64_MIN, JulianBytes(1582, 12, 31, 0), 1e15 + 0.5, std::string(5, '\0'), 2, 0x20);
  add("*gone  ", 1, 10000, JulianBytes(1960, 1, 1, 0), -1e300, "gone!", 0, 0);
  fox.WriteTo((folder / "FOXPRO.DBF").string());
  std::string fpt(512, '\0');
  fpt[7] = 64;  // blocks of 64 bytes, big-endian
  const std::string memo = "fox memo, \"quoted\"\r\nM\xFCller";
  fpt += Bytes({0, 0, 0, 1, 0, 0, 0, static_cast<int>(memo.size())}) + memo;
  fpt.resize(128, '\0');
  fpt += Bytes({0, 0, 0, 1, 0, 0, 0, 0});
  std::ofstream((folder / "foxpro.fpt").string(), std::ios::binary) << fpt;
}

inline std::string BigEndianBytes(std::uint64_t bits, std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = size; i-- > 0; bits >>= 8) bytes[i] = static_cast<char>(bits & 0xFF);
  return bytes;
}

// dBase 7's sortable forms of an integer and a double.
inline std::string SortableInteger(std::int32_t value) {
  return BigEndianBytes(static_cast<std::uint32_t>(value) ^ 0x80000000u, 4);
}

inline std::string SortableDoubleBytes(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return BigEndianBytes(bits >> 63 ? ~bits : bits | std::uint64_t{1} << 63, 8);
}

// A dBase 7 table of its own kinds: integers, an autoincrement, a sortable
// double and a timestamp, at their edges and empty; the timestamps on
// either side of midnight, of 1970 and of 1583, and on a leap day.
inline void WriteLevel7(const fs::path& path) {
  testing::DbfBuilder seven;
  seven.version = 0x04;
  seven.form = testing::DbfBuilder::Form::kLevel7;
  seven.driverName = "DBWINUS0";
  seven.AddField("A NAME OF THIRTY-TWO LETTERS LONG", 'C', 6);
  seven.AddField("COUNT", 'I', 4);
  seven.AddField("AUTO", '+', 4);
  seven.AddField("SCORE", 'O', 8);
  seven.AddField("SEEN", '@', 8);
  auto stamp = [](int year, int month, int day, double millisecond) {
    return SortableDoubleBytes(static_cast<double>(JulianDay(year, month, day)) * 86400000 + millisecond);
  };
  seven.AddRawRecord(" first " + SortableInteger(INT32_MIN + 1) + SortableInteger(1) + SortableDoubleBytes(-2.5) +
                     stamp(2003, 4, 4, 58391000));
  seven.AddRawRecord(" last  " + SortableInteger(INT32_MAX) + SortableInteger(2) + SortableDoubleBytes(1e-300) +
                     stamp(1999, 12, 31, 86399999));
  seven.AddRawRecord(" empty " + std::string(4, '\0') + SortableInteger(3) + std::string(16, '\0'));
  seven.AddRawRecord(" early " + SortableInteger(-1) + SortableInteger(4) + SortableDoubleBytes(-0.0) +
                     stamp(1582, 12, 31, 0));
  seven.AddRawRecord(" leap  " + SortableInteger(0) + SortableInteger(5) + SortableDoubleBytes(1) +
                     stamp(2000, 2, 29, 1));
  seven.AddRawRecord(" epoch " + SortableInteger(1) + SortableInteger(6) + SortableDoubleBytes(2) +
                     stamp(1969, 12, 31, 86399999));
  seven.AddRawRecord(" old   " + SortableInteger(2) + SortableInteger(7) + SortableDoubleBytes(3) +
                     stamp(1066, 10, 14, 45296789));
  seven.WriteTo(path.string());
}

}  // namespace tputil::judged
