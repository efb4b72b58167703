// The editor as a terminal drawn in cells shows it, read back from tmux
// with its colours: at 80x25, 160x50 and 320x100 every cell of a 40x30
// image is as wide and as high as every other, every move of the cross
// changes the picture, and the words of the screen read as words.
#include <gtest/gtest.h>

#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "support/pane_walks.h"
#include "support/temp_dir.h"
#include "support/tmux_pane.h"

namespace tputil {
namespace {

using testing::TempDir;
using testing::TmuxPane;

// The colour of every block of the pane (a column wide, a half-row high),
// from a capture with its SGR sequences: the 256-colour index, -1 for the
// terminal's default, -2 for a block under a character other than blocks.
struct Blocks {
  explicit Blocks(const std::string& capture) {
    int foreground = -1;
    int background = -1;
    std::vector<int> upper;
    std::vector<int> lower;
    auto end_row = [&] {
      colours.push_back(upper);
      colours.push_back(lower);
      upper.clear();
      lower.clear();
    };
    for (std::size_t i = 0; i < capture.size();) {
      const unsigned char byte = static_cast<unsigned char>(capture[i]);
      if (byte == 0x1b && i + 1 < capture.size() && capture[i + 1] == '[') {
        const std::size_t end = capture.find('m', i);
        std::vector<int> numbers;
        std::string number;
        for (char c : capture.substr(i + 2, end - i - 2) + ";") {
          if (c == ';') {
            numbers.push_back(number.empty() ? 0 : std::stoi(number));
            number.clear();
          } else {
            number += c;
          }
        }
        for (std::size_t n = 0; n < numbers.size(); ++n) {
          const int value = numbers[n];
          if (value == 0) foreground = background = -1;
          if (value == 39) foreground = -1;
          if (value == 49) background = -1;
          if ((value == 38 || value == 48) && n + 2 < numbers.size() && numbers[n + 1] == 5) {
            (value == 38 ? foreground : background) = numbers[n + 2];
            n += 2;
          }
        }
        i = end + 1;
        continue;
      }
      if (byte == '\n') {
        end_row();
        ++i;
        continue;
      }
      const std::size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
      const std::string glyph = capture.substr(i, length);
      i += length;
      if (glyph == "\u2580") {
        upper.push_back(foreground), lower.push_back(background);
      } else if (glyph == "\u2584") {
        upper.push_back(background), lower.push_back(foreground);
      } else if (glyph == "\u2588") {
        upper.push_back(foreground), lower.push_back(foreground);
        if (background != foreground) ++otherBackgrounds;
      } else if (glyph == " ") {
        upper.push_back(background), lower.push_back(background);
      } else {
        upper.push_back(-2), lower.push_back(-2);
      }
    }
    if (!upper.empty()) end_row();
  }
  int at(std::size_t x, std::size_t y) const {
    return y < colours.size() && x < colours[y].size() ? colours[y][x] : -1;
  }
  std::vector<std::vector<int>> colours;  // by half-row
  // Full blocks on a background of another colour, which shows as a
  // hairline where the font's block does not fill the cell.
  int otherBackgrounds = 0;
};

constexpr int kGreen = 34;  // colour 1 of palette 0
constexpr int kRed = 124;   // colour 2

// The lengths of the runs of green and red blocks along a line of blocks,
// colour by colour; blocks of other colours between them are skipped.
std::vector<std::pair<int, int>> Runs(const std::vector<int>& line) {
  std::vector<std::pair<int, int>> runs;
  int previous = -3;
  for (int colour : line) {
    if (colour == kGreen || colour == kRed) {
      if (colour == previous) {
        ++runs.back().second;
      } else {
        runs.emplace_back(colour, 1);
      }
    }
    previous = colour;
  }
  return runs;
}

// The row or column of blocks with the most green and red.
template <typename Line>
std::vector<int> Busiest(int count, Line line) {
  std::vector<int> best;
  std::size_t best_count = 0;
  for (int i = 0; i < count; ++i) {
    const std::vector<int> candidate = line(i);
    std::size_t coloured = 0;
    for (int colour : candidate) coloured += colour == kGreen || colour == kRed;
    if (coloured > best_count) {
      best = candidate;
      best_count = coloured;
    }
  }
  return best;
}

void ExpectAlternatingEqualRuns(const std::vector<int>& line, std::size_t cells, const std::string& what) {
  const std::vector<std::pair<int, int>> runs = Runs(line);
  ASSERT_EQ(runs.size(), cells) << what;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(runs[i].first, i % 2 == 0 ? kGreen : kRed) << what << " cell " << i;
    EXPECT_EQ(runs[i].second, runs[0].second) << what << " cell " << i;
  }
}

// The pane's capture once it differs from `before`.
std::string NextCapture(TmuxPane& pane, const std::string& before) {
  for (int attempt = 0; attempt < 200; ++attempt) {
    const std::string now = pane.Capture(true);
    if (now != before) return now;
    ::usleep(20000);
  }
  return before;
}

void PaintARowAndAColumn(int columns, int rows) {
  if (!TmuxPane::Available()) GTEST_SKIP() << "tmux is not installed";
  TempDir dir;
  TmuxPane pane(dir.path().string(), columns, rows);
  pane.Type("TPUTIL_GRAPHICS=cells " TPUTIL_BINARY);
  pane.Press("Enter");
  ASSERT_TRUE(testing::ReachMenuWithoutDatabase(pane));
  ASSERT_TRUE(testing::OpenNewImage(pane, "40", "30"));
  const std::string plain = pane.Capture();
  for (const char* words : {"Actual", "Size"}) EXPECT_NE(plain.find(words), std::string::npos) << plain;

  // Each of the first moves down changes the picture, also where two image
  // rows share a terminal row.
  std::string shown = pane.Capture(true);
  for (int move = 0; move < 4; ++move) {
    pane.Press("Down");
    const std::string next = NextCapture(pane, shown);
    ASSERT_NE(next, shown) << "Down " << move + 1;
    shown = next;
  }
  pane.Press("Home");
  for (int column = 0; column < 40; ++column) {
    pane.Type(column % 2 == 0 ? "1" : "2");
    if (column < 39) pane.Press("Right");
  }
  pane.Press("Home");
  for (int row = 1; row < 30; ++row) {
    pane.Press("Down");
    pane.Type(row % 2 == 0 ? "1" : "2");
  }
  // The cross away from the painted row and column.
  pane.Press("End");
  pane.Press("Up");
  ASSERT_TRUE(pane.WaitFor(testing::kImageEditorMenu)) << pane.Capture();
  ::usleep(300000);
  const Blocks blocks(pane.Capture(true));
  const int halves = 2 * rows;
  // The preview at the top right is left out: it is drawn at actual size.
  const std::vector<int> row = Busiest(halves, [&](int y) {
    std::vector<int> line;
    for (int x = 0; x < columns * 4 / 5; ++x) line.push_back(blocks.at(x, y));
    return line;
  });
  const std::vector<int> column = Busiest(columns * 4 / 5, [&](int x) {
    std::vector<int> line;
    for (int y = 0; y < halves; ++y) line.push_back(blocks.at(x, y));
    return line;
  });
  EXPECT_EQ(blocks.otherBackgrounds, 0);
  ExpectAlternatingEqualRuns(row, 40, "the top row");
  ExpectAlternatingEqualRuns(column, 30, "the left column");
  pane.Type("E");
  ASSERT_TRUE(pane.WaitFor("End Image (y/N)")) << pane.Capture();
  pane.Type("y");
  pane.Press("Enter");
  ASSERT_TRUE(pane.WaitFor("Enter choice :")) << pane.Capture();
  pane.Type("99");
  pane.Press("Enter");
}

TEST(ImageMakerCells, At80By25) { PaintARowAndAColumn(80, 25); }
TEST(ImageMakerCells, At160By50) { PaintARowAndAColumn(160, 50); }
TEST(ImageMakerCells, At320By100) { PaintARowAndAColumn(320, 100); }

}  // namespace
}  // namespace tputil
