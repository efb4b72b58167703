// The editor as a terminal drawn in cells shows it, read back from tmux
// with its colours: at 80x25, 160x50 and 320x100 every cell of a 40x30
// image is as wide and as high as every other and stands apart from its
// neighbours of the same colour, every move of the cross changes the
// picture, the cross shows with the colour of the cell under it, the frame
// of the actual-size image stays whole, and the words of the screen read
// as words.
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "console/grid_layout.h"
#include "graphics/graphics_colours.h"
#include "support/pane_walks.h"
#include "support/temp_dir.h"
#include "support/tmux_pane.h"
#include "terminal/terminal_output.h"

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
      } else if (glyph == " " || glyph == "\u253C" || glyph == "\u2540" || glyph == "\u2541") {
        // A cross's lines are thin: its cell shows the background.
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
constexpr int kBrown = 130;  // colour 3

// The colour number (1 or 2) a block shows, in either of its shades; 0 for
// any other colour.
int Paint(int colour) {
  if (colour == kGreen || colour == Nearest256(ShadeOf(2))) return 1;
  if (colour == kRed || colour == Nearest256(ShadeOf(4))) return 2;
  return 0;
}

// The runs of blocks of one colour along a line, with the colour number
// they show; blocks of other colours between them are skipped.
std::vector<std::pair<int, int>> Runs(const std::vector<int>& line) {
  std::vector<std::pair<int, int>> runs;
  int previous = -3;
  for (int colour : line) {
    if (Paint(colour) != 0) {
      if (colour == previous) {
        ++runs.back().second;
      } else {
        runs.emplace_back(Paint(colour), 1);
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
    for (int colour : candidate) coloured += Paint(colour) != 0;
    if (coloured > best_count) {
      best = candidate;
      best_count = coloured;
    }
  }
  return best;
}

// Two cells of colour 1, two of colour 2 and so on: each cell a run of its
// own, as long as every other.
void ExpectPairsOfEqualRuns(const std::vector<int>& line, std::size_t cells, const std::string& what) {
  const std::vector<std::pair<int, int>> runs = Runs(line);
  ASSERT_EQ(runs.size(), cells) << what;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(runs[i].first, i % 4 < 2 ? 1 : 2) << what << " cell " << i;
    EXPECT_EQ(runs[i].second, runs[0].second) << what << " cell " << i;
  }
}

// The frame of the actual-size image is whole: every block its outline
// passes through shows colour 3.
void ExpectPreviewFramed(const Blocks& blocks, int scale) {
  const int left = 259 / scale;
  const int right = 302 / scale;
  const int top = 1 / scale;
  const int bottom = 34 / scale;
  for (int x = left; x <= right; ++x) {
    EXPECT_EQ(blocks.at(x, top), kBrown) << "top, block " << x;
    EXPECT_EQ(blocks.at(x, bottom), kBrown) << "bottom, block " << x;
  }
  for (int y = top; y <= bottom; ++y) {
    EXPECT_EQ(blocks.at(left, y), kBrown) << "left, block " << y;
    EXPECT_EQ(blocks.at(right, y), kBrown) << "right, block " << y;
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

std::string Pair(int cell) { return cell % 4 < 2 ? "1" : "2"; }

// The top row, the left and the right column painted in pairs of colours
// 1 and 2, so that the actual-size image has its edges painted.
void PaintEdges(TmuxPane& pane) {
  pane.Press("Home");
  for (int column = 0; column < 40; ++column) {
    pane.Type(Pair(column));
    if (column < 39) pane.Press("Right");
  }
  for (const char* side : {"Home", "End"}) {
    pane.Press(side);
    for (int row = 1; row < 30; ++row) {
      pane.Press("Down");
      pane.Type(Pair(row));
    }
    pane.Press("PPage");
  }
}

// The blocks of the screen once a moment has passed with the menu line shown.
Blocks SettledBlocks(TmuxPane& pane) {
  EXPECT_TRUE(pane.WaitFor(testing::kImageEditorMenu)) << pane.Capture();
  ::usleep(300000);
  return Blocks(pane.Capture(true));
}

void PaintARowAndAColumn(int columns, int rows) {
  if (!TmuxPane::Available()) GTEST_SKIP() << "tmux is not installed";
  TempDir dir;
  TmuxPane pane(dir.path().string(), columns, rows);
  pane.Type("TPUTIL_GRAPHICS=cells " TPUTIL_BINARY "; echo exit=$?");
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
  PaintEdges(pane);
  // The cross in the middle, away from the painted cells.
  pane.Press("Home");
  for (int i = 0; i < 15; ++i) pane.Press("Down");
  for (int i = 0; i < 20; ++i) pane.Press("Right");
  const Blocks blocks = SettledBlocks(pane);
  const int halves = 2 * rows;
  // The preview at the top right is left out: it is drawn at actual size.
  const auto row_of = [&](const Blocks& of) {
    return Busiest(halves, [&](int y) {
      std::vector<int> line;
      for (int x = 0; x < columns * 4 / 5; ++x) line.push_back(of.at(x, y));
      return line;
    });
  };
  const std::vector<int> column = Busiest(columns * 4 / 5, [&](int x) {
    std::vector<int> line;
    for (int y = 0; y < halves; ++y) line.push_back(blocks.at(x, y));
    return line;
  });
  EXPECT_EQ(blocks.otherBackgrounds, 0);
  ExpectPairsOfEqualRuns(row_of(blocks), 40, "the top row");
  ExpectPairsOfEqualRuns(column, 30, "the left column");
  ExpectPreviewFramed(blocks, 320 / columns);

  // The cross on a painted cell: the cell shows its colour, and the cross
  // its own colour.
  pane.Press("Home");
  const std::string crossed = NextCapture(pane, pane.Capture(true));
  ExpectPairsOfEqualRuns(row_of(SettledBlocks(pane)), 40, "the top row under the cross");
  const std::string cross_colour = ";5;" + std::to_string(Nearest256(RgbOf(CrossColour(0, 0)))) + "m";
  EXPECT_NE(crossed.find(cross_colour), std::string::npos) << crossed;
  ASSERT_TRUE(testing::EndImageMakerAndProgram(pane));
}

TEST(ImageMakerCells, At80By25) { PaintARowAndAColumn(80, 25); }
TEST(ImageMakerCells, At160By50) { PaintARowAndAColumn(160, 50); }
TEST(ImageMakerCells, At320By100) { PaintARowAndAColumn(320, 100); }

}  // namespace
}  // namespace tputil
