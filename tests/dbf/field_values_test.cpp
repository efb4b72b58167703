// The value rules of the native files: what a stored number, date, truth
// value and text become, and which faults are told apart from blanks.
#include "dbf/field_values.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>

#include "dbf/code_page.h"
#include "io/text_decoder.h"

namespace tputil {
namespace field_values_test {

TEST(FieldValues, NumbersBlanksStarsAndTextThatIsNoNumber) {
  struct Case {
    std::string stored;
    std::optional<double> value;
    Fault fault;
  };
  // Blank, overflowing and malformed fields all lack a value, so the fault is what tells them
  // apart. Stars mean overflow only when they fill the field: "**1" is no number. Zero bytes at
  // the end are dropped like padding, and forms a general parser might take, such as "inf", "0x1A"
  // or an exponent out of range, are refused.
  const Case cases[] = {
      {"  12.50", 12.5, Fault::kNone},
      {"-3", -3, Fault::kNone},
      {"+4.", 4, Fault::kNone},
      {"   .5", 0.5, Fault::kNone},
      {"1.5E+03", 1500, Fault::kNone},
      {std::string("42\0\0", 4), 42, Fault::kNone},
      {"       ", std::nullopt, Fault::kNone},
      {"", std::nullopt, Fault::kNone},
      {"*****", std::nullopt, Fault::kOverflow},
      {"abc", std::nullopt, Fault::kNotANumber},
      {"1,5", std::nullopt, Fault::kNotANumber},
      {"1 2", std::nullopt, Fault::kNotANumber},
      {".", std::nullopt, Fault::kNotANumber},
      {"-", std::nullopt, Fault::kNotANumber},
      {"1e", std::nullopt, Fault::kNotANumber},
      {"0x1A", std::nullopt, Fault::kNotANumber},
      {"inf", std::nullopt, Fault::kNotANumber},
      {"1e999", std::nullopt, Fault::kNotANumber},
      {"**1", std::nullopt, Fault::kNotANumber},
  };
  for (const Case& c : cases) {
    const NumberValue number = NumberOf(std::string_view(c.stored));
    EXPECT_EQ(number.value, c.value) << '"' << c.stored << '"';
    EXPECT_EQ(number.fault, c.fault) << '"' << c.stored << '"';
  }
}

// Short decimals are read without from_chars: each must be the very double
// from_chars reads, up to 15 digits and at the edges of every scale.
TEST(FieldValues, ShortDecimalsReadAsFromCharsReadsThem) {
  // A fixed seed makes each run test the same texts, so a failure can be repeated. The unsigned
  // arithmetic below wraps around, which C++ defines.
  std::uint64_t seed = 12345;
  auto next = [&] { return seed = seed * 6364136223846793005u + 1442695040888963407u; };
  for (int i = 0; i < 200000; ++i) {
    // Gives 1 to 16 digits, one more than the 15 of the short path, so both sides of that limit
    // are tried.
    const int digits = 1 + static_cast<int>(next() >> 60) % 16;
    std::string text = next() & 1 ? "-" : "";
    for (int d = 0; d < digits; ++d) text += static_cast<char>('0' + (next() >> 33) % 10);
    // The number of digits after the point, from none to all of them: "-1234" with 2 becomes
    // "-12.34", and the ends give "1234." and ".1234".
    const int point = static_cast<int>((next() >> 40) % static_cast<std::uint64_t>(digits + 1));
    text.insert(text.size() - static_cast<std::size_t>(point), ".");
    double expected = 0;
    // The minus is skipped here and applied afterwards, so from_chars sees only digits and the
    // point.
    std::from_chars(text.data() + (text[0] == '-'), text.data() + text.size(), expected);
    if (text[0] == '-') expected = -expected;
    const NumberValue number = NumberOf(std::string_view(text));
    ASSERT_TRUE(number.value) << text;
    // Compares exactly, with no tolerance, since a last bit that differs is the error being looked
    // for. ASSERT ends the test at the first mismatch instead of going through all 200000.
    ASSERT_EQ(*number.value, expected) << text;
  }
}

// Significant digits run from the first that is not 0 to the last: zeros
// before or after them, the sign, the point and an exponent do not count.
TEST(FieldValues, LongNumbersHaveMoreSignificantDigitsThanADoubleHolds) {
  // The limit lies between 15 digits and 16. 9007199254740993 is 2 to the 53rd plus 1, the first
  // whole number a double cannot hold, while 10000000000000000000 has only one significant digit
  // and is not long.
  const std::pair<const char*, bool> cases[] = {
      {"123456789012345", false},
      {"1234567890123456", true},
      {"-9007199254740993", true},
      {"000000000000000000012", false},
      {"1.23456789012345000000", false},
      {"0.0000000000000000001", false},
      {"10000000000000000000", false},
      {"1234567890.123456", true},
      {"1.234567890123456E+03", true},
      {"1.5E+300", false},
      {"0", false},
      {"-.000", false},
  };
  for (const auto& [text, long_number] : cases) {
    EXPECT_EQ(IsLongNumber(text), long_number) << text;
  }
}

TEST(FieldValues, DatesAreRealDaysFromYear1AndCountFrom1960) {
  struct Case {
    std::string stored;
    std::optional<int> days;  // since 1 January 1960
    Fault fault;
  };
  // The days on both sides of 15 October 1582 differ by one, so no days are skipped there. Spaces
  // are a blank without a fault, but eight zeros are a bad date. A space after eight digits is
  // accepted; in place of the eighth digit it is not. 2000 is a leap year and 1900 is not.
  const Case cases[] = {
      {"19600101", 0, Fault::kNone},
      {"19591231", -1, Fault::kNone},
      {"20000229", 14669, Fault::kNone},
      {"19900225", 11013, Fault::kNone},
      {"15830101", -137696, Fault::kNone},
      {"15821231", -137697, Fault::kNone},
      {"15821015", -137774, Fault::kNone},
      {"15821014", -137775, Fault::kNone},
      {"00010101", -715509, Fault::kNone},
      {"00000101", std::nullopt, Fault::kNotADate},
      {"        ", std::nullopt, Fault::kNone},
      {"00000000", std::nullopt, Fault::kNotADate},
      {"19901301", std::nullopt, Fault::kNotADate},
      {"19900230", std::nullopt, Fault::kNotADate},
      {"19000229", std::nullopt, Fault::kNotADate},
      {"1990022", std::nullopt, Fault::kNotADate},
      {"1990-2-5", std::nullopt, Fault::kNotADate},
      {"1990:2/5", std::nullopt, Fault::kNotADate},
      {"1990022 ", std::nullopt, Fault::kNotADate},
      {"19900225 ", 11013, Fault::kNone},
  };
  for (const Case& c : cases) {
    const DateValue date = DateOf(std::string_view(c.stored));
    EXPECT_EQ(date.fault, c.fault) << c.stored;
    // Stops the test if only one side has a value, so the expected count can be read below once
    // the date is known to be there.
    ASSERT_EQ(date.value.has_value(), c.days.has_value()) << c.stored;
    if (date.value) {
      EXPECT_EQ(DaysSince1960(*date.value), *c.days) << c.stored;
    }
  }
}

TEST(FieldValues, TruthValues) {
  for (const char* stored : {"T", "t", "Y", "y"}) {
    EXPECT_EQ(LogicalOf(stored).value, true) << stored;
  }
  for (const char* stored : {"F", "f", "N", "n"}) {
    EXPECT_EQ(LogicalOf(stored).value, false) << stored;
  }
  // A space and a question mark both stand for a value not filled in, which is no fault; another
  // letter, like the x below, is one.
  for (const char* stored : {" ", "?"}) {
    EXPECT_EQ(LogicalOf(stored).value, std::nullopt) << stored;
    EXPECT_EQ(LogicalOf(stored).fault, Fault::kNone) << stored;
  }
  EXPECT_EQ(LogicalOf("x").fault, Fault::kNotALogical);
}

TEST(FieldValues, TextIntoUtf8FromEachKindOfCodePage) {
  struct Case {
    const char* page;
    std::string stored;
    std::string utf8;
    std::int64_t invalid;
  };
  // Each byte that cannot be decoded becomes U+FFFD, the bytes EF BF BD, and adds one to the
  // count, so a character cut after two bytes counts 2. In CP932 two bytes make one character. A
  // zero byte is left out of the text and is not counted as invalid.
  const Case cases[] = {
      {"CP437", "caf\x82 \xC9\xCD", "caf\xC3\xA9 \xE2\x95\x94\xE2\x95\x90", 0},
      {"CP850", "\x9D\xD5", "\xC3\x98\xC4\xB1", 0},
      {"CP1252", "\x80 \x81", "\xE2\x82\xAC \xEF\xBF\xBD", 1},
      {"UTF-8", "Z\xC3\xBCrich \xFF!", "Z\xC3\xBCrich \xEF\xBF\xBD!", 1},
      {"UTF-8", "cut \xE6\x9D", "cut \xEF\xBF\xBD\xEF\xBF\xBD", 2},
      {"CP932", "\x93\x8C\x8B\x9E", "\xE6\x9D\xB1\xE4\xBA\xAC", 0},
      {"CP437", std::string("a\0b", 3), "ab", 0},
  };
  for (const Case& c : cases) {
    const TextDecoder decoder(CodePageNamed(c.page).name);
    ASSERT_TRUE(decoder.valid()) << c.page;
    std::string out;
    EXPECT_EQ(decoder.Decode(c.stored, out), c.invalid) << c.page << " " << c.stored;
    EXPECT_EQ(out, c.utf8) << c.page << " " << c.stored;
    // The length worked out ahead has to match the text really produced, replacement characters
    // and dropped zero bytes included.
    EXPECT_EQ(decoder.DecodedLength(c.stored), c.utf8.size()) << c.page << " " << c.stored;
  }
  // An unknown page name still yields a decoder object; valid() is how a caller learns that it
  // cannot be used.
  EXPECT_FALSE(TextDecoder(CodePageNamed("no-such-page").name).valid());
}

}  // namespace field_values_test
}  // namespace tputil
