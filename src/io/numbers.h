// The number rules every answer and every printed number follows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tputil {

// The leading decimal number of `text` (blanks skipped; an optional sign,
// digits, a decimal point and an exponent), 0 when there is none.
double NumericValue(std::string_view text);

// Whether `text`, blanks around it dropped, is one number and nothing else:
// an optional sign, digits with at most one decimal point, an optional
// exponent.
bool IsNumber(std::string_view text);

// `value` rounded to the nearest whole number, halves to even, as stored
// into a signed 16-bit integer; outside -32768..32767 an overflow failure.
std::int16_t ToInteger16(double value, int place);
// The same rounding, reporting instead of raising: false when out of range.
bool FitsInteger16(double value, std::int16_t& result);

// The sign position and the digits: " 5", "-5", " 0".
std::string NumberText(std::int64_t value);
// The integer item: the sign position, the digits and one blank: " 5 ".
std::string IntegerItem(std::int64_t value);

}  // namespace tputil
