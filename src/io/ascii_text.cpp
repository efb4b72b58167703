/*
 * Folds letter case and makes text printable one byte at a time, with results that are new
 * strings, so the caller's text is left as it was.
 */
#include "io/ascii_text.h"

namespace tputil {

std::string AsciiUpper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = AsciiUpper(c);
  return upper;
}

std::string AsciiLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = AsciiLower(c);
  return lower;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

std::string VisibleText(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string visible;
  visible.reserve(text.size());
  for (const char c : text) {
    // Without the cast a signed char past 127 would be negative and be escaped as a control byte.
    // Byte 0x1B comes out as \x1b.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      visible += "\\x";
      visible += kHex[byte >> 4];
      visible += kHex[byte & 0xF];
    } else {
      visible += c;
    }
  }
  return visible;
}

}  // namespace tputil
