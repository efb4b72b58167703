/*
 * Exercises a text screen of 25 rows by 80 columns, both counted from 1, through its cursor moves,
 * writes and read-back. Each test builds its own screen, so no cursor or colour carries over.
 */
#include "console/screen_model.h"

#include <gtest/gtest.h>

#include "io/failure.h"

namespace tputil {
namespace {

TEST(ScreenModel, WritesInTheCurrentColoursAndWrapsAtColumn80) {
  ScreenModel screen;
  screen.SetColours(kReverse);
  screen.Locate(3, 79);
  screen.Write("ab");
  EXPECT_EQ(screen.at(3, 79).character, 'a');
  EXPECT_EQ(screen.at(3, 80).background, 7);
  EXPECT_EQ(screen.row(), 4);
  EXPECT_EQ(screen.column(), 1);
}

TEST(ScreenModel, ALineEndOnTheBottomRowScrollsUp) {
  ScreenModel screen;
  screen.Locate(1, 1);
  screen.Write("top");
  screen.Locate(25, 1);
  screen.Write("bottom");
  screen.NewLine();
  // The scroll drops "top", moves "bottom" up to row 24 and leaves the cursor on row 25.
  EXPECT_EQ(screen.RowBytes(1), std::string(80, ' '));
  EXPECT_EQ(screen.RowBytes(24).substr(0, 6), "bottom");
  EXPECT_EQ(screen.row(), 25);
}

TEST(ScreenModel, RefusesPositionsOffTheScreen) {
  ScreenModel screen;
  for (auto [row, column] : {std::pair{0, 1}, {26, 1}, {1, 0}, {1, 81}}) {
    try {
      screen.Locate(row, column);
      ADD_FAILURE() << row << "," << column;
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.code(), 5);
    }
  }
}

TEST(ScreenModel, ShowsPcGlyphsAsUtf8) {
  ScreenModel screen;
  screen.Write(std::string("\x01\xC9\xCD\xBB \x82t\xE9", 8));
  const std::string text = screen.ToText();
  // The expected line has no padding, so ToText must leave out the blanks that fill the row to
  // column 80.
  EXPECT_EQ(text.substr(0, text.find('\n')), "☺╔═╗ étΘ");
}

TEST(ScreenModel, CentresATextWithHalvesRoundedToEven) {
  // (80 - length) / 2: 33.5 gives 34 and 32.5 gives 32.
  const std::pair<std::size_t, int> cases[] = {{0, 40}, {13, 34}, {15, 32}, {22 + 3, 28}, {79, 0}, {80, 0}, {82, -1}};
  // An overlong text is not clamped: 82 characters give -1.
  for (auto [length, column] : cases) EXPECT_EQ(CentredColumn(length), column) << length;
}

}  // namespace
}  // namespace tputil
