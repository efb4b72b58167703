#include "io/cp437.h"

#include <gtest/gtest.h>

namespace tputil {
namespace {

TEST(Cp437, EveryByteButTheBlankComesBackFromItsGlyph) {
  for (int byte = 1; byte < 256; ++byte) {
    const char32_t glyph = Cp437ToUnicode(static_cast<std::uint8_t>(byte));
    EXPECT_EQ(Cp437FromUnicode(glyph), byte) << byte;
  }
  // Byte 0 shows as a blank, which is the space's glyph.
  EXPECT_EQ(Cp437FromUnicode(Cp437ToUnicode(0)), 32);
}

TEST(Cp437, CodePointsWithoutAGlyphHaveNoByte) {
  // Below, between and above the glyphs of the upper half.
  for (char32_t code_point :
       {U'\0', U'\x1f', U'\x7f', U'\x80', U'\u00a4', U'\u2303', U'\u266c', U'\ufffd', U'\U0010ffff'}) {
    EXPECT_EQ(Cp437FromUnicode(code_point), std::nullopt) << static_cast<std::uint32_t>(code_point);
  }
}

}  // namespace
}  // namespace tputil
