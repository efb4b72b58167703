/*
 * Feeds random texts to the readers that take eight bytes at a time and compares their answers
 * with plain searches or with the same work done in separate steps. The seeds are fixed, so a
 * failing round, named by its index i, comes up again on the next run. The first test mixes
 * arbitrary bytes; the second builds texts shaped like stored numbers.
 */
#include "io/byte_words.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "dbf/field_values.h"

namespace tputil {
namespace {

// Every test eight bytes at a time must say what a plain loop over the bytes
// says, whatever the bytes around them: blanks, NULs, the edges of printable
// ASCII and the bytes whose carries and borrows cross into a neighbour.
TEST(ByteWords, AgreeWithALoopOverTheBytes) {
  const char alphabet[] = {' ', '\0', 'a', '7',  '0',  '9',    '/',    ':',    '.',    '.',    '-',
                           '+', ',',  '"', '\r', '\n', '\x1F', '\x7E', '\x7F', '\x80', '\xFF', '\x21'};
  std::uint64_t seed = 99;
  // The draws below shift the result down because the low bits of such a generator repeat with
  // short periods. Overflow is meant: unsigned arithmetic wraps modulo 2^64.
  auto next = [&] { return seed = seed * 6364136223846793005u + 1442695040888963407u; };
  for (int i = 0; i < 100000; ++i) {
    std::string record;
    // The shift leaves 0 to 31, so the width is 1 to 30, from less than one eight-byte word to
    // almost four.
    const std::size_t width = 1 + (next() >> 59) % 30;
    for (std::size_t b = 0; b < width; ++b) record += alphabet[(next() >> 40) % sizeof alphabet];
    PaddedRecord padded(width);
    const std::string_view held = padded.Hold(record);
    // The slice may be empty but stays inside the record: width 10 and start 7 allow lengths 0 to
    // 3.
    const std::size_t start = (next() >> 40) % width;
    const std::size_t length = (next() >> 40) % (width - start + 1);
    const std::string_view bytes = held.substr(start, length);

    ASSERT_EQ(TrimmedLength(bytes), TrimEnd(bytes).size()) << i;
    const std::size_t first = bytes.find_first_not_of(' ');
    ASSERT_EQ(LeadingBlanks(bytes), first == std::string_view::npos ? bytes.size() : first) << i;
    const PlainText plain = PlainTextOf(bytes);
    const bool printable = std::all_of(bytes.begin(), bytes.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
    ASSERT_EQ(plain.plain, printable) << i;
    const bool signed_ = !bytes.empty() && (bytes[0] == '+' || bytes[0] == '-');
    // The limit of 16 counts the point but not the sign: -1234567890.12345 just fits.
    const bool decimal = NumberOfText(bytes).value &&
                         bytes.find_first_not_of("+-0123456789.") == std::string_view::npos &&
                         bytes.size() - signed_ <= 16;
    const PlainDecimal plainDecimal = PlainDecimalOf(bytes);
    ASSERT_EQ(plainDecimal.plain, decimal) << i;
    if (decimal) {
      // For -12.50 the point is at 3, so places are 6 - 3 - 1 = 2 and digits 6 - 1 - 1 = 4.
      const std::size_t point = bytes.find('.');
      ASSERT_EQ(plainDecimal.places, point == std::string_view::npos ? 0 : bytes.size() - point - 1) << i;
      ASSERT_EQ(plainDecimal.digits, bytes.size() - signed_ - (point != std::string_view::npos)) << i;
    }
    if (plain.plain) {
      ASSERT_EQ(plain.quoted, bytes.find_first_of(",\"") != std::string_view::npos) << i;
    }

    // The one-pass readings of a whole field agree with the steps above.
    const std::string_view trimmed = TrimEnd(bytes);
    const PrintableField field = PrintableFieldOf(bytes);
    // Judged on the whole slice, so an unprintable byte counts even where trimming would drop it.
    ASSERT_EQ(field.plain, printable) << i;
    if (field.plain) {
      ASSERT_EQ(field.length, trimmed.size()) << i;
      ASSERT_EQ(field.quoted, plain.quoted) << i;
    }
    const std::string_view number = trimmed.substr(LeadingBlanks(trimmed));
    const PlainDecimal expected = PlainDecimalOf(number);
    const StoredDecimal stored = StoredDecimalOf(bytes);
    ASSERT_EQ(stored.plain, expected.plain) << i;
    if (expected.plain) {
      // The start counts from the untrimmed slice: two blanks before -7.5 give start 2 and length
      // 4.
      ASSERT_EQ(bytes.substr(stored.start, stored.length), number) << i;
      ASSERT_EQ(stored.digits, expected.digits) << i;
      ASSERT_EQ(stored.places, expected.places) << i;
    }
  }
}

// Number fields as databases store them, some spoiled by a byte: the one
// pass agrees with trimming, skipping the blanks and PlainDecimalOf, short
// and long.
TEST(ByteWords, AStoredNumberReadsAsItsStepsSay) {
  // The length is given because a C string would end at the NUL after the blank. Nine also takes
  // in the literal's closing NUL, so NUL is drawn twice as often as the others.
  const std::string spoilers = std::string(" \0-+.a*e", 9);
  std::uint64_t seed = 7;
  auto next = [&](std::uint64_t below) {
    seed = seed * 6364136223846793005u + 1442695040888963407u;
    return (seed >> 33) % below;
  };
  for (int i = 0; i < 100000; ++i) {
    std::string field(next(6), ' ');
    if (next(3) == 0) field += "-+"[next(2)];
    for (std::uint64_t n = next(19); n > 0; --n) field += "0123456789."[next(11)];
    for (std::uint64_t n = next(5); n > 0; --n) field += next(2) ? ' ' : '\0';
    // An empty field has no byte to spoil, and next(0) would divide by zero.
    if (field.empty()) continue;
    if (next(4) == 0) field[next(field.size())] = spoilers[next(spoilers.size())];
    PaddedRecord padded(field.size());
    const std::string_view bytes = padded.Hold(field);

    const std::string_view trimmed = bytes.substr(0, TrimmedLength(bytes));
    const std::string_view number = trimmed.substr(LeadingBlanks(trimmed));
    const PlainDecimal expected = PlainDecimalOf(number);
    const StoredDecimal stored = StoredDecimalOf(bytes);
    ASSERT_EQ(stored.plain, expected.plain) << i << " [" << field << "]";
    if (!expected.plain) continue;
    ASSERT_EQ(bytes.substr(stored.start, stored.length), number) << i;
    ASSERT_EQ(stored.digits, expected.digits) << i;
    ASSERT_EQ(stored.places, expected.places) << i;
    // The value gathered during the pass, with the sign given apart, must equal the one read from
    // the text; longer numbers are compared by their counts alone.
    if (expected.digits <= kExactDigits) {
      ASSERT_EQ(ExactDecimalValue(stored.value, stored.places, number[0] == '-'),
                ExactDecimalValue(number, expected.places))
          << i;
    }
  }
}

}  // namespace
}  // namespace tputil
