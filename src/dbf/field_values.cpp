/*
 * Reads the text that dBase III style fields store and gives a value, a plain missing, or a
 * missing with its fault. NumberOf, DateOf and LogicalOf trim the bytes, treat what is then empty
 * as missing without fault, and check the form before they convert. Numbers take a quick exact
 * path when they have few digits and go through a strict form check and from_chars otherwise.
 * Dates are checked against the calendar, and DaysSince1960 turns them into day counts.
 */
#include "dbf/field_values.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "io/byte_words.h"

namespace tputil {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t Digits(std::string_view text, std::size_t at) {
  std::size_t end = at;
  while (end < text.size() && IsDigit(text[end])) ++end;
  return end - at;
}

// [+-] digits [. digits] [e [+-] digits], with a digit before or after the point.
bool IsNumberText(std::string_view text) {
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  const std::size_t whole = Digits(text, at);
  at += whole;
  std::size_t fraction = 0;
  if (at < text.size() && text[at] == '.') {
    fraction = Digits(text, ++at);
    at += fraction;
  }
  // "5." and ".5" pass; "." and a lone sign do not.
  if (whole + fraction == 0) return false;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    const std::size_t exponent = Digits(text, at);
    if (exponent == 0) return false;
    at += exponent;
  }
  // Nothing may be left over. This check also keeps out "inf" and "nan", which from_chars would
  // accept.
  return at == text.size();
}

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month indexes the table, so it must already be known to be 1 to 12.
  return kDays[month - 1] + (month == 2 && IsLeap(year));
}

int Number(std::string_view digits) {
  int value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

// [+-] digits [. digits] of at most kExactDigits digits; nothing for text of
// another form, which from_chars then reads.
std::optional<double> ShortDecimal(std::string_view text) {
  std::size_t at = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
  std::size_t digits = 0;
  std::size_t point = text.size();
  for (; at < text.size(); ++at) {
    if (IsDigit(text[at])) {
      ++digits;
    } else if (text[at] == '.' && point == text.size()) {
      point = at;
    } else {
      return std::nullopt;
    }
  }
  // Leading zeros count too, so a short value padded to 16 digits goes the longer way through
  // from_chars, with the same result.
  if (digits == 0 || digits > kExactDigits) return std::nullopt;
  // In "12.50" the point is at 2 of 5 characters, which leaves 5 - 2 - 1 = 2 places: 1250 / 100.
  return ExactDecimalValue(text, point == text.size() ? 0 : text.size() - point - 1);
}

}  // namespace

std::optional<ValueKind> ValueKindOf(const FieldEntry& field) {
  if (field.width <= 0) return std::nullopt;
  switch (field.type) {
    case 'N':
    case 'F': return ValueKind::kNumber;
    case 'D': return field.width == 8 ? ValueKind::kDate : ValueKind::kText;
    case 'L': return field.width == 1 ? ValueKind::kLogical : ValueKind::kText;
    case 'M': return ValueKind::kMemo;
    default: return ValueKind::kText;
  }
}

double ExactDecimalValue(std::string_view text, std::size_t places) {
  std::uint64_t digits = 0;
  for (const char c : text) {
    // The subtraction is unsigned, so the sign and the point, which lie below '0', wrap to huge
    // numbers and fail the test for a digit.
    const unsigned digit = static_cast<unsigned char>(c) - unsigned{'0'};
    digits = digit < 10 ? digits * 10 + digit : digits;  // the sign and the point left out
  }
  return ExactDecimalValue(digits, places, text[0] == '-');
}

double ExactDecimalValue(std::uint64_t digits, std::size_t places, bool negative) {
  static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  // Both operands are exact, so the single division rounds once. `places` indexes the table and
  // must not pass 15.
  const double value = static_cast<double>(digits) / kPowers[places];
  return negative ? -value : value;
}

bool IsLongNumber(std::string_view text) {
  text = text.substr(0, text.find_first_of("eE"));
  // Zeros at either end only set the scale: "0.00120" leaves the span "12". Zeros between count,
  // so "100.001" has six digits, the point being taken off below.
  const std::size_t first = text.find_first_of("123456789");
  if (first == std::string_view::npos) return false;
  const std::size_t last = text.find_last_of("123456789");
  const std::string_view span = text.substr(first, last - first + 1);
  return span.size() - (span.find('.') != std::string_view::npos) > kExactDigits;
}

NumberValue NumberOf(std::string_view stored) { return NumberOfText(Trimmed(stored)); }

NumberValue NumberOfText(std::string_view text) {
  if (text.empty()) return {};
  if (const auto value = ShortDecimal(text)) return {value, Fault::kNone};
  // Empty text would pass this test as well, which is why it is handled first.
  if (text.find_first_not_of('*') == std::string_view::npos) return {std::nullopt, Fault::kOverflow};
  if (!IsNumberText(text)) return {std::nullopt, Fault::kNotANumber};
  // from_chars takes no "+" and, for a number past the range of a double,
  // says so rather than giving infinity.
  const std::string_view unsigned_text = text[0] == '+' ? text.substr(1) : text;
  double value = 0;
  const auto [end, error] = std::from_chars(unsigned_text.data(), unsigned_text.data() + unsigned_text.size(), value);
  if (error != std::errc() || end != unsigned_text.data() + unsigned_text.size() || !std::isfinite(value)) {
    return {std::nullopt, Fault::kNotANumber};
  }
  return {value, Fault::kNone};
}

DateValue DateOf(std::string_view stored) {
  CivilDate date;
  // Only a field of exactly eight bytes, all digits, takes the quick way; a padded or wider one is
  // trimmed below. Both ways meet at the calendar check.
  if (const std::uint64_t word = stored.size() == 8 ? words::Load(stored.data()) : 0;
      words::DigitBytes(word) == words::kHighs) {
    // Most dates are eight digits, which need no trimming: byte k of the
    // word is digit k.
    const auto digit = [digits = word - words::kOnes * '0'](int k) {
      return static_cast<int>(digits >> (8 * k) & 0xFF);
    };
    date = {digit(0) * 1000 + digit(1) * 100 + digit(2) * 10 + digit(3), digit(4) * 10 + digit(5),
            digit(6) * 10 + digit(7)};
  } else {
    const std::string_view text = Trimmed(stored);
    if (text.empty()) return {};
    if (text.size() != 8 || Digits(text, 0) != 8) return {std::nullopt, Fault::kNotADate};
    date = {Number(text.substr(0, 4)), Number(text.substr(4, 2)), Number(text.substr(6, 2))};
  }
  // The month is tested before DaysInMonth uses it as an index. "00000000" fails here on its year
  // and is a fault, not a blank; 29 February passes for 2000 but not for 1900.
  if (date.year < 1 || date.month < 1 || date.month > 12 || date.day < 1 ||
      date.day > DaysInMonth(date.year, date.month)) {
    return {std::nullopt, Fault::kNotADate};
  }
  return {date, Fault::kNone};
}

int DaysSince1960(const CivilDate& date) {
  // Days from 1 March of year 0 of the proleptic Gregorian calendar, so that
  // the leap day falls at the end of a year.
  auto days_from_epoch = [](int year, int month, int day) {
    if (month <= 2) --year;
    const int era = year / 400;
    const int year_of_era = year - era * 400;
    // With months counted from March, (153 * m + 2) / 5 is the number of days before month m: 0
    // for March, 31 for April, 61 for May, 306 for January.
    const int day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    return era * 146097 + year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  };
  // 1 March 1960 is day 715875 and 1 January 1960 day 715815, so the result is 60. Years from 1 on
  // keep every division free of negative numbers.
  return days_from_epoch(date.year, date.month, date.day) - days_from_epoch(1960, 1, 1);
}

LogicalValue LogicalOf(std::string_view stored) {
  const std::string_view text = Trimmed(stored);
  if (text.empty() || text == "?") return {};
  // Only the first character decides; ValueKindOf takes an L field as logical at width 1 alone.
  switch (text[0]) {
    case 'T':
    case 't':
    case 'Y':
    case 'y': return {true, Fault::kNone};
    case 'F':
    case 'f':
    case 'N':
    case 'n': return {false, Fault::kNone};
    default: return {std::nullopt, Fault::kNotALogical};
  }
}

}  // namespace tputil
