// The PC character set: the glyph of every byte as a Unicode code point.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tputil {

char32_t Cp437ToUnicode(std::uint8_t byte);
// The byte whose glyph is `code_point`, if the PC character set has one.
std::optional<std::uint8_t> Cp437FromUnicode(char32_t code_point);

void AppendUtf8(std::string& out, char32_t code_point);
std::string Cp437ToUtf8(std::string_view bytes);

}  // namespace tputil
