// What a stored field means to a statistics package: text, a number, a date
// or a truth value, or missing, and when missing for a fault of the stored
// bytes, which fault. Blanks are plainly missing, no fault.
#pragma once

#include <optional>
#include <string_view>

#include "dbf/database.h"

namespace tputil {

// How a field's values are taken. Date and logical fields of other widths
// than 8 and 1 are text, as are types dBase III does not have.
enum class ValueKind { kText, kMemo, kNumber, kDate, kLogical };

// Nothing for a field of no width, which holds no values.
std::optional<ValueKind> ValueKindOf(const FieldEntry& field);

// Why a value that was stored is missing.
enum class Fault { kNone, kNotANumber, kOverflow, kNotADate, kNotALogical };

// The stored bytes without the blanks and NUL bytes that end them. Inline:
// the native files run it on every value.
inline std::string_view TrimEnd(std::string_view stored) {
  std::size_t end = stored.size();
  while (end > 0 && (stored[end - 1] == ' ' || stored[end - 1] == '\0')) --end;
  return stored.substr(0, end);
}

// Also without the blanks that lead them.
inline std::string_view Trimmed(std::string_view stored) {
  std::string_view text = TrimEnd(stored);
  std::size_t first = 0;
  while (first < text.size() && text[first] == ' ') ++first;
  return text.substr(first);
}

struct NumberValue {
  std::optional<double> value;
  Fault fault = Fault::kNone;
};

// Blanks around the number are ignored; all "*" is a number too wide for
// its field.
NumberValue NumberOf(std::string_view stored);
// The same for text already without the blanks around it.
NumberValue NumberOfText(std::string_view text);

// Whole numbers of up to 15 digits, and the powers of ten up to 10^15, are
// doubles exactly: their quotient is then the double nearest the decimal.
inline constexpr std::size_t kExactDigits = 15;

// The value of [+-] digits [. digits] of at most kExactDigits digits,
// `places` of them after the point, read without checking its form again.
double ExactDecimalValue(std::string_view text, std::size_t places);

struct CivilDate {
  int year = 0;
  int month = 0;
  int day = 0;
};

struct DateValue {
  std::optional<CivilDate> value;
  Fault fault = Fault::kNone;
};

// YYYYMMDD of a real day of the Gregorian calendar, from 1583 on: the
// packages count their dates from days of 1582 and cannot go before them.
DateValue DateOf(std::string_view stored);

// Days from 1 January 1960, the day the packages of the SAS and Stata kind
// count from.
int DaysSince1960(const CivilDate& date);

struct LogicalValue {
  std::optional<bool> value;
  Fault fault = Fault::kNone;
};

// T t Y y true, F f N n false; blank or "?" (unknown) missing.
LogicalValue LogicalOf(std::string_view stored);

}  // namespace tputil
