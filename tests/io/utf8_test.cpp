#include "io/utf8.h"

#include <gtest/gtest.h>

namespace tputil {
namespace {

TEST(Utf8, DecodesOnlyWellFormedSequences) {
  using Kind = Utf8Character::Kind;
  struct Case {
    std::string_view bytes;
    Kind kind;
    char32_t code;
    std::size_t length;
  } cases[] = {
      {"A", Kind::kWhole, U'A', 1},
      {"\xc3\xa9x", Kind::kWhole, U'\u00e9', 2},
      {"\xe2\x95\x94", Kind::kWhole, U'\u2554', 3},
      {"\xf0\x9f\x98\x80", Kind::kWhole, U'\U0001F600', 4},
      {"\xf4\x8f\xbf\xbf", Kind::kWhole, U'\U0010FFFF', 4},
      {"\xed\x9f\xbf", Kind::kWhole, U'\ud7ff', 3},  // just below the surrogates
      {"\xc3", Kind::kIncomplete, 0, 0},
      {"\xe2\x95", Kind::kIncomplete, 0, 0},
      {"\xf0\x9f\x98", Kind::kIncomplete, 0, 0},
      {"\x80", Kind::kInvalid, 0, 0},              // a continuation byte first
      {"\xc0\xaf", Kind::kInvalid, 0, 0},          // "/" written long
      {"\xc1\xbf", Kind::kInvalid, 0, 0},
      {"\xe0\x80\xaf", Kind::kInvalid, 0, 0},      // overlong, three bytes
      {"\xe0\x80", Kind::kInvalid, 0, 0},          // seen to be overlong before its end
      {"\xf0\x80\x80\xaf", Kind::kInvalid, 0, 0},  // overlong, four bytes
      {"\xed\xa0\x80", Kind::kInvalid, 0, 0},      // a surrogate
      {"\xf4\x90\x80\x80", Kind::kInvalid, 0, 0},  // past U+10FFFF
      {"\xf5\x80\x80\x80", Kind::kInvalid, 0, 0},
      {"\xff", Kind::kInvalid, 0, 0},
      {"\xc3z", Kind::kInvalid, 0, 0},             // cut short by a plain byte
      {"\xe2\x95z", Kind::kInvalid, 0, 0},
  };
  for (const Case& c : cases) {
    const Utf8Character got = DecodeUtf8Character(c.bytes);
    EXPECT_EQ(got.kind, c.kind) << ::testing::PrintToString(c.bytes);
    if (c.kind != Kind::kWhole) continue;
    EXPECT_EQ(got.code, c.code) << ::testing::PrintToString(c.bytes);
    EXPECT_EQ(got.length, c.length) << ::testing::PrintToString(c.bytes);
  }
}

TEST(Utf8, DecodesAWholeTextOrNothing) {
  EXPECT_EQ(DecodeUtf8("M\xc3\xbcller \xe2\x95\x94"), std::u32string(U"M\u00fcller \u2554"));
  EXPECT_EQ(DecodeUtf8(""), std::u32string());
  EXPECT_FALSE(DecodeUtf8("M\xc3\xbc\xc3"));  // ends inside a character
  EXPECT_FALSE(DecodeUtf8("R\x81.DBF"));
}

}  // namespace
}  // namespace tputil
