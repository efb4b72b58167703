/*
 * Checks how the raw bytes of a field become typed values across the dBase family. FamilyKindOf
 * settles what a field holds from its type letter, width, flags and header form; the converters
 * then turn bytes into integers, doubles, amounts and date-times, with an empty optional where the
 * bytes hold no value. NullFlags works on a whole record instead, since the bits that mark nulls
 * and short text sit in a field of their own. The expected bytes are written out in hex, which
 * makes the byte order of each format visible.
 */
#include "dbf/family_values.h"

#include <gtest/gtest.h>

#include <string>

#include "dbf/header_layout.h"

namespace tputil {
namespace {

// Bytes written as hex pairs, "fe 6c 25 00".
std::string Hex(std::string_view text) {
  std::string bytes;
  // Steps over two digits and a space at a time; testing at + 1 lets the last pair stand without a
  // space after it.
  for (std::size_t at = 0; at + 1 < text.size(); at += 3) {
    bytes += static_cast<char>(std::stoi(std::string(text.substr(at, 2)), nullptr, 16));
  }
  return bytes;
}

TEST(FamilyValues, KindsOfEveryTypeOfTheFamily) {
  namespace flag = dbf_layout::field_flag;
  struct Case {
    char type;
    int width;
    unsigned flags;
    HeaderForm form;
    FamilyKind kind;
  };
  using enum HeaderForm;
  // The letter alone does not decide. B is a double in a Visual FoxPro table but a binary memo in
  // a plain one, the binary flag turns C text into bytes, and a width of 0 or an unknown letter
  // gives no kind.
  const Case cases[] = {
      {'C', 10, 0, kPlain, FamilyKind::kText},
      {'C', 10, flag::kBinary, kVisual, FamilyKind::kBinary},
      {'N', 5, 0, kPlain, FamilyKind::kNumber},
      {'F', 5, 0, kPlain, FamilyKind::kNumber},
      {'D', 8, 0, kPlain, FamilyKind::kDate},
      {'L', 1, 0, kPlain, FamilyKind::kLogical},
      {'M', 10, 0, kPlain, FamilyKind::kMemo},
      {'M', 4, flag::kBinary, kVisual, FamilyKind::kBinaryMemo},
      {'I', 4, 0, kVisual, FamilyKind::kInteger},
      {'+', 4, 0, kLevel7, FamilyKind::kInteger},
      {'B', 8, 0, kVisual, FamilyKind::kDouble},
      {'B', 10, 0, kPlain, FamilyKind::kBinaryMemo},
      {'O', 8, 0, kLevel7, FamilyKind::kDouble},
      {'Y', 8, 0, kVisual, FamilyKind::kCurrency},
      {'T', 8, 0, kVisual, FamilyKind::kDateTime},
      {'@', 8, 0, kLevel7, FamilyKind::kDateTime},
      {'V', 10, 0, kVisual, FamilyKind::kText},
      {'V', 10, flag::kBinary, kVisual, FamilyKind::kBinary},
      {'Q', 10, 0, kVisual, FamilyKind::kBinary},
      {'G', 4, 0, kVisual, FamilyKind::kBinaryMemo},
      {'W', 4, 0, kVisual, FamilyKind::kBinaryMemo},
      {'P', 10, 0, kPlain, FamilyKind::kBinaryMemo},
      {'0', 1, flag::kSystem, kVisual, FamilyKind::kNullFlags},
      {'C', 0, 0, kPlain, FamilyKind::kNone},
      {'X', 4, 0, kPlain, FamilyKind::kNone},
  };
  for (const Case& c : cases) {
    FieldEntry field;
    field.type = c.type;
    field.width = c.width;
    field.flags = c.flags;
    EXPECT_EQ(FamilyKindOf(field, c.form), c.kind) << c.type << c.width;
  }
}

TEST(FamilyValues, NumbersFromTheirBytes) {
  EXPECT_EQ(IntegerOf(Hex("07 00 00 00"), HeaderForm::kVisual), 7);
  EXPECT_EQ(IntegerOf(Hex("ff ff ff ff"), HeaderForm::kVisual), -1);
  EXPECT_EQ(IntegerOf(Hex("00 00 00 80"), HeaderForm::kVisual), -2147483648);
  // Level 7 stores the high byte first with the sign bit flipped, so 80 00 00 07 is 7 and 7f ff ff
  // ff is -1. Four zero bytes, which would be the lowest integer, mean blank instead.
  EXPECT_EQ(IntegerOf(Hex("80 00 00 07"), HeaderForm::kLevel7), 7);
  EXPECT_EQ(IntegerOf(Hex("7f ff ff ff"), HeaderForm::kLevel7), -1);
  EXPECT_EQ(IntegerOf(Hex("00 00 00 00"), HeaderForm::kLevel7), std::nullopt);
  EXPECT_EQ(IntegerOf("    ", HeaderForm::kVisual), std::nullopt);

  EXPECT_EQ(DoubleOf(Hex("00 00 00 00 00 00 29 40"), 'B'), 12.5);
  // Type O is also stored high byte first. A positive number has its sign bit flipped, so 40 29
  // becomes c0 29; a negative one has all its bits inverted, so c0 0a becomes 3f f5.
  EXPECT_EQ(DoubleOf(Hex("c0 29 00 00 00 00 00 00"), 'O'), 12.5);
  EXPECT_EQ(DoubleOf(Hex("3f f5 ff ff ff ff ff ff"), 'O'), -3.25);
  EXPECT_EQ(DoubleOf(Hex("00 00 00 00 00 00 f0 7f"), 'B'), std::nullopt);  // infinity

  // The amount is an integer in ten-thousandths: 10 27 is 0x2710, or 10000, which reads 1.0000.
  EXPECT_EQ(CurrencyOf(Hex("10 27 00 00 00 00 00 00")), 10000);
  // INT64_MIN is here because its positive counterpart does not fit in 64 bits, so its text cannot
  // come from simply negating the amount.
  const std::pair<std::int64_t, const char*> amounts[] = {
      {10000, "1.0000"},
      {-123456, "-12.3456"},
      {5, "0.0005"},
      {0, "0.0000"},
      {INT64_MIN, "-922337203685477.5808"},
      {INT64_MAX, "922337203685477.5807"},
  };
  for (const auto& [amount, text] : amounts) EXPECT_EQ(CurrencyText(amount), text);
}

TEST(FamilyValues, DateTimesFromTheirBytes) {
  // Two little-endian integers: the Julian day 0x256cfe = 2452734, then the milliseconds of the
  // day, 0x037af9d8 = 58391000, which is 16:13:11.
  const std::optional<DateTime> t = DateTimeOf(Hex("fe 6c 25 00 d8 f9 7a 03"), 'T');
  ASSERT_TRUE(t);
  EXPECT_EQ(IsoText(*t), "2003-04-04T16:13:11");
  EXPECT_EQ(SecondsSince1960(*t), 1365091991.0);
  // The same moment as one big-endian double with its sign bit flipped, counting milliseconds from
  // Julian day 0: 2452734 * 86400000 + 58391000.
  const std::optional<DateTime> at = DateTimeOf(Hex("c2 e8 17 93 4b 48 3b 00"), '@');
  ASSERT_TRUE(at);
  EXPECT_EQ(IsoText(*at), "2003-04-04T16:13:11");
  const std::optional<DateTime> ms = DateTimeOf(Hex("e2 84 25 00 01 00 00 00"), 'T');
  ASSERT_TRUE(ms);
  EXPECT_EQ(IsoText(*ms), "2020-01-01T00:00:00.001");
  // The last time is 86400000 milliseconds, a full day, and so the first count that is too large.
  for (const std::string& empty : {Hex("00 00 00 00 00 00 00 00"), std::string(8, ' '), Hex("01 00 00 00 00 00 00 00"),
                                   Hex("fe 6c 25 00 00 5c 26 05")}) {
    EXPECT_FALSE(DateTimeOf(empty, 'T'));  // empty, blank, before year 1, past the day's end
  }
  // The days around October 1582 follow each other without a gap: the Gregorian calendar is
  // carried back to year 1.
  const std::pair<std::int64_t, CivilDate> days[] = {
      {1721426, {1, 1, 1}},    {2299160, {1582, 10, 14}}, {2299161, {1582, 10, 15}}, {2299239, {1583, 1, 1}},
      {2436935, {1960, 1, 1}}, {2451604, {2000, 2, 29}},  {5373484, {9999, 12, 31}}};
  for (const auto& [day, date] : days) {
    const CivilDate got = DateOfJulianDay(day);
    EXPECT_EQ((std::tuple{got.year, got.month, got.day}), (std::tuple{date.year, date.month, date.day})) << day;
  }
  // Every day of years 1 to 9999 is the day the dates of D fields count.
  for (std::int64_t day = 1721426; day <= 5373484; ++day) {
    // 2436935 is the Julian day of 1 January 1960. The loop stops at the first mismatch, as one
    // wrong rule could otherwise report millions of days.
    if (DaysSince1960(DateOfJulianDay(day)) != day - 2436935) {
      ADD_FAILURE() << "Julian day " << day;
      break;
    }
  }
}

TEST(FamilyValues, NullFlagsMarkNullsAndTheLengthsOfVarcharFields) {
  namespace flag = dbf_layout::field_flag;
  FieldTable fields(4);
  // Bits are handed out in field order: a nullable V field takes one for its length and one for
  // null, other nullable fields take one, and CODE, not being nullable, takes none.
  fields[0] = {"NAME", 'V', 6, 0, 1, flag::kNullable};  // length bit 0, null bit 1
  fields[1] = {"AGE", 'I', 4, 0, 7, flag::kNullable};   // null bit 2
  fields[2] = {"CODE", 'C', 2, 0, 11, 0};
  fields[3] = {"_NullFlags", '0', 1, 0, 13, flag::kSystem};
  const NullFlags flags(fields);
  ASSERT_TRUE(flags.any());
  // Flag byte 0x01 sets NAME's length bit, so the last of its six bytes, 2, is the length and the
  // value is "ab".
  const std::string record = std::string(" ab\0\0\0\x02", 7) + std::string("\x05\0\0\0", 4) + "xy" + "\x01";
  EXPECT_EQ(flags.Value(record, 0), "ab");
  EXPECT_FALSE(flags.IsNull(record, 0));
  EXPECT_FALSE(flags.IsNull(record, 1));
  EXPECT_EQ(flags.Value(record, 2), "xy");

  // Flag byte 0x06 sets bits 1 and 2, the null bits of NAME and AGE.
  const std::string nulls = std::string(" abcdef", 7) + std::string("\0\0\0\0", 4) + "xy" + "\x06";
  EXPECT_EQ(flags.Value(nulls, 0), "abcdef");  // no length bit: the whole width
  EXPECT_TRUE(flags.IsNull(nulls, 0));
  EXPECT_TRUE(flags.IsNull(nulls, 1));
  EXPECT_FALSE(flags.IsNull(nulls, 2));
  EXPECT_FALSE(NullFlags(FieldTable(2)).any());
}

}  // namespace
}  // namespace tputil
