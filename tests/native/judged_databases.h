// Databases that the judges of the native files read, and the values
// expected of them, worked out from the stored bytes apart from the code
// that writes the files: text through the C library's converter, decimals
// from the stored digits, dates by the standard library's calendar.
#pragma once

#include <iconv.h>
#include <strings.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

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

}  // namespace tputil::judged
