/*
 * Reads numbers from text and writes them back. NumericValue takes the longest number at the start
 * of the text and ignores the rest, while IsNumber accepts only text that is a number as a whole,
 * so "12a" is 12 to the first and refused by the second. ToInteger16 raises overflow where
 * FitsInteger16 returns false.
 */
#include "io/numbers.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "io/ascii_text.h"
#include "io/failure.h"

namespace tputil {

double NumericValue(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  // Only checked characters are copied, so strtod never sees forms such as "inf" or "0x10"; the
  // latter gives 0.
  std::string number;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) number += text[i++];
  bool digits = false;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
    number += text[i++];
    digits = true;
  }
  if (i < text.size() && text[i] == '.') {
    number += text[i++];
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
      number += text[i++];
      digits = true;
    }
  }
  if (!digits) return 0.0;
  // An exponent counts only when digits follow it: "3e" is 3.
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
    std::size_t j = i + 1;
    // The letter is always written as "e", since strtod does not know "d": "1.5D2" gives 150.
    std::string exponent = "e";
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponent += text[j++];
    if (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) {
      while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) exponent += text[j++];
      number += exponent;
    }
  }
  return std::strtod(number.c_str(), nullptr);
}

bool FitsInteger16(double value, std::int16_t& result) {
  if (!std::isfinite(value)) return false;
  double rounded = std::nearbyint(value);  // the default rounding mode: halves to even
  // Checked before the cast, which is undefined out of range. 32767.5 rounds to 32768 and is
  // refused; -32768.5 rounds to -32768 and fits.
  if (rounded < -32768.0 || rounded > 32767.0) return false;
  result = static_cast<std::int16_t>(rounded);
  return true;
}

std::int16_t ToInteger16(double value, int place) {
  std::int16_t result = 0;
  if (!FitsInteger16(value, result)) Raise(FailureCode::kOverflow, place);
  return result;
}

std::string NumberText(std::int64_t value) {
  // Negating as unsigned also works for the lowest value, whose positive counterpart does not fit
  // in int64_t.
  if (value < 0) return "-" + std::to_string(-static_cast<std::uint64_t>(value));
  return " " + std::to_string(value);
}

std::string IntegerItem(std::int64_t value) { return NumberText(value) + ' '; }

bool IsNumber(std::string_view text) {
  text = TrimBlanks(text);
  if (text.empty()) return false;
  std::size_t at = 0;
  auto digits = [&] {
    const std::size_t start = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    return at - start;
  };
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  std::size_t count = digits();
  if (at < text.size() && text[at] == '.') {
    ++at;
    count += digits();
  }
  // Digits on either side of the point are enough: "5." and ".5" pass, "." does not.
  if (count == 0) return false;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E' || text[at] == 'd' || text[at] == 'D')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    if (digits() == 0) return false;
  }
  return at == text.size();
}

}  // namespace tputil
