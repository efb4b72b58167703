// A stored value as the integer a Parquet column of whole or decimal
// numbers keeps: the number's digits, read from its text and never through
// a double, so that a 20-digit identifier keeps every digit.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dbf/field_values.h"

namespace tputil {

__extension__ typedef __int128 Int128;

// The number of `text` ([+-] digits [. digits] [e [+-] digits], as a number
// cell holds it) times 10^scale, rounded half away from zero to a whole
// number (`*rounded` says whether that changed it); nothing when the text
// is no number or the result has more than `precision` digits.
//
// Real files hold numbers of more places than their field's decimals, as
// 2.035947E-01 in a field of 3 decimals: the field's own decimals are what
// the database means, and what a decimal column of them holds.
std::optional<Int128> UnscaledDecimal(std::string_view text, int scale, int precision, bool* rounded);

// `value` as `bytes` bytes of two's complement, the most significant first.
void AppendBigEndian(std::string& out, Int128 value, int bytes);

// Days from 1 January 1970, which Parquet dates count.
inline std::int32_t DaysSince1970(const CivilDate& date) { return DaysSince1960(date) - 3653; }

// Milliseconds from 1 January 1970 00:00 of the same clock, every day
// 86,400 seconds long, which Parquet timestamps count.
inline std::int64_t MillisecondsSince1970(const CivilDate& date, std::int64_t millisecond) {
  return std::int64_t{DaysSince1970(date)} * 86'400'000 + millisecond;
}

}  // namespace tputil
