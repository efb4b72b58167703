// What a stored field means to a statistics package: text, a number, a date
// or a truth value, or missing, and when missing for a fault of the stored
// bytes, which fault. Blanks are plainly missing, no fault.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>

#include "dbf/database.h"

namespace tputil {

// How a field's values are taken. Date and logical fields of other widths
// than 8 and 1 are text, as are types dBase III does not have.
enum class ValueKind { kText, kMemo, kNumber, kDate, kLogical, kDateTime };

// Nothing for a field of no width, which holds no values.
std::optional<ValueKind> ValueKindOf(const FieldEntry& field);

// What is wrong with a stored value: why it is missing or changed, or what
// in it a reader should know of. Blanks are plainly missing, no fault.
enum class Fault {
  kNone,
  kNotANumber,
  kOverflow,    // all "*": a number too wide for its field
  kLongNumber,  // more significant digits than a double holds: rounded
  kTooLarge,    // a number larger than the output holds
  kNotADate,
  kEarlyDate,  // a day before the first an output holds as a date
  kNotALogical,
  kCarriageReturn,  // control bytes in text, which keeps them
  kLineFeed,
  kNul,
  kOtherControl,
  kInvalidByte,  // a byte the code page does not map
  kMemoMissing,  // the block a memo field names is not in the memo file
  kNoMemoFile,   // a memo field names a block, but there is no memo file
  kCut,          // a text longer than the output holds, cut to fit
};

inline constexpr std::size_t kFaultKinds = static_cast<std::size_t>(Fault::kCut) + 1;

// Which of the control-byte faults `byte` of a text is; kNone for a byte
// that is no control.
inline Fault ControlByteFault(unsigned char byte) {
  if (byte >= 0x20 && byte != 0x7F) return Fault::kNone;
  switch (byte) {
    case '\r': return Fault::kCarriageReturn;
    case '\n': return Fault::kLineFeed;
    case 0: return Fault::kNul;
    default: return Fault::kOtherControl;
  }
}

// The stored bytes without the blanks and NUL bytes that end them.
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

// Whether the number `text`, without blanks, has more than kExactDigits
// significant digits, those from its first digit that is not 0 to its last:
// a double then holds it only rounded.
bool IsLongNumber(std::string_view text);

// The value of [+-] digits [. digits] of at most kExactDigits digits,
// `places` of them after the point, read without checking its form again.
double ExactDecimalValue(std::string_view text, std::size_t places);
// The same from its digits read as one whole number, and its sign.
double ExactDecimalValue(std::uint64_t digits, std::size_t places, bool negative);

struct CivilDate {
  int year = 0;
  int month = 0;
  int day = 0;

  auto operator<=>(const CivilDate&) const = default;  // by year, then month, then day
};

struct DateValue {
  std::optional<CivilDate> value;
  Fault fault = Fault::kNone;
};

// YYYYMMDD of a real day of the Gregorian calendar, reckoned back before
// its start as well, from year 1 on. How far back a package's dates go is
// the package's business.
DateValue DateOf(std::string_view stored);

// The Gregorian calendar's first day, 15 October 1582.
inline constexpr CivilDate kGregorianStart{1582, 10, 15};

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
