/*
 * Checks the number conversions in both directions: text to a double, a double to a 16 bit
 * integer, and integers to the text printed for them.
 */
#include "io/numbers.h"

#include <gtest/gtest.h>

#include "io/failure.h"

namespace tputil {
namespace {

TEST(NumericValue, TakesTheLeadingDecimalNumber) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"3", 3},      {" 3", 3},       {"3abc", 3},   {"2.5", 2.5}, {"-4", -4},   {"", 0},
      {"abc", 0},    {".5", 0.5},     {"1e3", 1000}, {"3e", 3},    {"  +7x", 7}, {"-", 0},
      {"12.5.3", 12.5},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(NumericValue(c.text), c.value) << c.text;
}

TEST(ToInteger16, RoundsHalvesToEven) {
  struct Case {
    double value;
    int expected;
  } cases[] = {{2.5, 2}, {3.5, 4}, {1.5, 2}, {-2.5, -2}, {2.4, 2}, {2.6, 3}, {32767.4, 32767}, {-32768, -32768}};
  for (const Case& c : cases) EXPECT_EQ(ToInteger16(c.value, 1), c.expected) << c.value;
}

TEST(ToInteger16, OverflowsOutsideSixteenBits) {
  for (double value : {32767.5, 32768.0, -32768.6, 1e10}) {
    try {
      ToInteger16(value, 77);
      FAIL() << value;
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.code(), 6);
      EXPECT_EQ(failure.place(), 77);
    }
  }
}

// NumberText leaves off the blank that IntegerItem puts after the digits. The last value needs
// more than 32 signed bits.
TEST(IntegerItem, HasSignPositionDigitsAndOneBlank) {
  EXPECT_EQ(IntegerItem(14), " 14 ");
  EXPECT_EQ(IntegerItem(0), " 0 ");
  EXPECT_EQ(IntegerItem(-7), "-7 ");
  EXPECT_EQ(NumberText(120), " 120");
  EXPECT_EQ(IntegerItem(4294967295LL), " 4294967295 ");
}

}  // namespace
}  // namespace tputil
