#include "io/utf8.h"

namespace tputil {
namespace {

struct LeadByte {
  std::size_t length;  // 0: no sequence starts with this byte
  // The range the second byte must lie in: it is what rules out overlong
  // forms (after E0 and F0), surrogates (after ED) and values past U+10FFFF
  // (after F4).
  unsigned char second_low = 0x80;
  unsigned char second_high = 0xBF;
};

LeadByte Lead(unsigned char byte) {
  if (byte < 0x80) return {1};
  if (byte < 0xC2) return {0};
  if (byte < 0xE0) return {2};
  if (byte == 0xE0) return {3, 0xA0, 0xBF};
  if (byte == 0xED) return {3, 0x80, 0x9F};
  if (byte < 0xF0) return {3};
  if (byte == 0xF0) return {4, 0x90, 0xBF};
  if (byte < 0xF4) return {4};
  if (byte == 0xF4) return {4, 0x80, 0x8F};
  return {0};
}

}  // namespace

Utf8Character DecodeUtf8Character(std::string_view bytes) {
  const auto first = static_cast<unsigned char>(bytes.front());
  const LeadByte lead = Lead(first);
  if (lead.length == 0) return {Utf8Character::Kind::kInvalid};
  if (lead.length == 1) return {Utf8Character::Kind::kWhole, first, 1};
  char32_t code = first & (0x7F >> lead.length);
  for (std::size_t i = 1; i < lead.length; ++i) {
    if (i == bytes.size()) return {Utf8Character::Kind::kIncomplete};
    const auto next = static_cast<unsigned char>(bytes[i]);
    const unsigned char low = i == 1 ? lead.second_low : 0x80;
    const unsigned char high = i == 1 ? lead.second_high : 0xBF;
    if (next < low || next > high) return {Utf8Character::Kind::kInvalid};
    code = (code << 6) | (next & 0x3F);
  }
  return {Utf8Character::Kind::kWhole, code, lead.length};
}

std::optional<std::u32string> DecodeUtf8(std::string_view bytes) {
  std::u32string out;
  while (!bytes.empty()) {
    const Utf8Character character = DecodeUtf8Character(bytes);
    if (character.kind != Utf8Character::Kind::kWhole) return std::nullopt;
    out += character.code;
    bytes.remove_prefix(character.length);
  }
  return out;
}

}  // namespace tputil
