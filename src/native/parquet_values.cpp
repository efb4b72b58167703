#include "native/parquet_values.h"

#include <algorithm>

namespace tputil {
namespace {

constexpr int kMostDigits = 38;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// [+-] digits [. digits] of at most 18 digits and no more places than
// `scale`, as most numbers are stored, in 64 bits; nothing for another.
std::optional<Int128> ShortDecimal(std::string_view text, int scale, int precision) {
  static constexpr std::int64_t kPowers[] = {1,
                                             10,
                                             100,
                                             1000,
                                             10000,
                                             100000,
                                             1000000,
                                             10000000,
                                             100000000,
                                             1000000000,
                                             10000000000,
                                             100000000000,
                                             1000000000000,
                                             10000000000000,
                                             100000000000000,
                                             1000000000000000,
                                             10000000000000000,
                                             100000000000000000,
                                             1000000000000000000};
  constexpr int kShortDigits = 18;
  std::size_t at = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
  std::uint64_t value = 0;  // 19 digits fit, before the 19th is refused
  int digits = 0;
  int places = -1;  // none before a point
  bool any = false;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (IsDigit(c)) {
      any = true;
      value = value * 10 + (c - '0');
      if (value != 0) ++digits;
      places += places >= 0;
    } else if (c == '.' && places < 0) {
      places = 0;
    } else {
      return std::nullopt;
    }
    if (digits > kShortDigits) return std::nullopt;
  }
  if (!any) return std::nullopt;
  places = std::max(places, 0);
  if (places > scale || digits + scale - places > std::min(precision, kShortDigits)) return std::nullopt;
  const auto scaled = static_cast<std::int64_t>(value) * kPowers[scale - places];
  return text[0] == '-' ? -scaled : scaled;
}

// The significant digits of a number's text without the zeros that end
// them, which go into the power of ten instead, so no digit is lost to a
// double and no string is made.
struct Significand {
  Int128 value = 0;
  int significant = 0;  // digits in value
  long power = 0;       // of ten, for value's last digit with the zeros after it
  long zeros = 0;       // zeros after the last digit that is not one
};

// digits [. digits] from `at`, left past them; nothing without a digit or
// with more significant ones than a decimal holds.
std::optional<Significand> ReadSignificand(std::string_view text, std::size_t& at) {
  Significand number;
  bool any = false;
  bool point = false;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (!IsDigit(c)) break;
    any = true;
    if (point) --number.power;
    if (c == '0') {
      ++number.zeros;
      continue;
    }
    for (; number.zeros >= 0; --number.zeros) {
      if (number.value != 0 && ++number.significant > kMostDigits) return std::nullopt;
      number.value *= 10;
    }
    if (number.value == 0) number.significant = 1;
    number.value += c - '0';
    number.zeros = 0;
  }
  if (!any) return std::nullopt;
  return number;
}

// An exponent, e or E [+-] digits, from `at`, added to `power`; false for
// an e with no digits after it.
bool ReadExponent(std::string_view text, std::size_t& at, long& power) {
  if (at >= text.size() || (text[at] != 'e' && text[at] != 'E')) return true;
  ++at;
  bool down = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) down = text[at++] == '-';
  long exponent = 0;
  const std::size_t first = at;
  for (; at < text.size() && IsDigit(text[at]); ++at) exponent = std::min(exponent * 10 + (text[at] - '0'), 100000L);
  if (at == first) return false;
  power += down ? -exponent : exponent;
  return true;
}

// `value`, of `significant` digits, times ten to `shift`, rounded half up
// when the shift is down; nothing past `precision` digits.
std::optional<Int128> Shifted(Int128 value, int significant, long shift, int precision, bool* rounded) {
  if (shift < 0) {
    // The last significant digit is not 0: a shift down cuts it.
    *rounded = true;
    if (-shift > significant) return Int128{0};
    Int128 ten = 1;
    for (long i = 0; i < -shift; ++i) ten *= 10;
    const bool up = value % ten * 2 >= ten;
    value = value / ten + up;
    significant = 0;
    for (Int128 left = value; left != 0; left /= 10) ++significant;
    shift = 0;
  }
  if (significant + shift > precision || precision > kMostDigits) return std::nullopt;
  for (long i = 0; i < shift; ++i) value *= 10;
  return value;
}

}  // namespace

std::optional<Int128> UnscaledDecimal(std::string_view text, int scale, int precision, bool* rounded) {
  *rounded = false;
  if (const std::optional<Int128> value = ShortDecimal(text, scale, precision)) return value;
  std::size_t at = 0;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  std::optional<Significand> number = ReadSignificand(text, at);
  if (!number || !ReadExponent(text, at, number->power) || at != text.size()) return std::nullopt;
  if (number->value == 0) return Int128{0};
  const std::optional<Int128> value =
      Shifted(number->value, number->significant, number->power + number->zeros + scale, precision, rounded);
  if (!value) return std::nullopt;
  return negative ? -*value : *value;
}

void AppendBigEndian(std::string& out, Int128 value, int bytes) {
  for (int b = bytes - 1; b >= 0; --b) out += static_cast<char>(static_cast<std::uint8_t>(value >> (8 * b)));
}

}  // namespace tputil
