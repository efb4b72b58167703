/*
 * Checks the in-memory graphics screen of 320 by 200 pixels in four colours: drawing, clipping,
 * filling, saving and restoring blocks, and text in cells of 8 by 8 pixels. The tests draw on a
 * new GraphicsScreen and read it back with Pixel, Rows or PixelRows, so expected pictures appear
 * as rows of digits. Pixels count from 0, text rows and columns from 1. Pixels and characters are
 * two records of one screen, and the text test shows how drawing changes both. The last tests
 * check the font and the translation of colours to PC colours.
 */
#include "graphics/graphics_screen.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "graphics/font8x8.h"
#include "graphics/graphics_colours.h"

namespace tputil {
namespace {

// The pixels of a rectangle, row by row, as digits.
std::vector<std::string> Rows(const GraphicsScreen& screen, int left, int top, int right, int bottom) {
  // Both corners belong to the rectangle, so 0 to 6 gives seven digits. Colours run from 0 to 3
  // and take one digit each.
  std::vector<std::string> rows;
  for (int y = top; y <= bottom; ++y) {
    std::string row;
    for (int x = left; x <= right; ++x) row += static_cast<char>('0' + screen.Pixel(x, y));
    rows.push_back(row);
  }
  return rows;
}

TEST(GraphicsScreen, DrawsLinesBoxesAndFilledBoxes) {
  GraphicsScreen screen;
  screen.Line(1, 1, 5, 1, 3);
  screen.Line(1, 2, 1, 4, 2);
  screen.Line(3, 3, 5, 5, 1);
  EXPECT_EQ(Rows(screen, 0, 0, 6, 5), (std::vector<std::string>{"0000000", "0333330", "0200000", "0201000",
                                                                  "0200100", "0000010"}));
  GraphicsScreen box;
  // Colour comes last in the call, after the two corners. The filled box, drawn second, replaces
  // the blank inside: 6 modulo 4 is colour 2.
  box.Box(5, 4, 1, 1, 3);  // corners in any order
  box.FilledBox(2, 2, 4, 3, 6);  // colour numbers are taken modulo 4
  EXPECT_EQ(Rows(box, 0, 0, 6, 5), (std::vector<std::string>{"0000000", "0333330", "0322230", "0322230",
                                                               "0333330", "0000000"}));
  // An outline counts as a stroke, the filled area does not, although both are drawn pixels.
  EXPECT_TRUE(box.IsStroke(1, 1));
  EXPECT_FALSE(box.IsStroke(2, 2));
}

TEST(GraphicsScreen, ClipsWhatFallsOffTheScreen) {
  GraphicsScreen screen;
  // Only the part from (0,0) to (1,1) lies on the screen. Shapes are cut at the edge and the rest
  // is dropped without an error; reading a pixel outside gives 0.
  screen.FilledBox(-5, -5, 1, 1, 2);
  screen.Line(318, 199, 330, 199, 1);
  screen.SetPixel(320, 0, 3);
  EXPECT_EQ(screen.Pixel(0, 0), 2);
  EXPECT_EQ(screen.Pixel(1, 1), 2);
  EXPECT_EQ(screen.Pixel(319, 199), 1);
  EXPECT_EQ(screen.Pixel(320, 0), 0);
  EXPECT_EQ(screen.Pixel(-1, 0), 0);
}

TEST(GraphicsScreen, FloodFillStopsAtTheBorderColourOnly) {
  GraphicsScreen screen;
  screen.Box(0, 0, 6, 4, 3);
  screen.SetPixel(2, 2, 1);  // another colour inside is filled over
  screen.SetPixel(4, 2, 2);  // so is the fill colour itself
  // The arguments are the start, the fill colour 2 and the border colour 3. The fill has to run on
  // through pixels already in colour 2, otherwise the one at (4,2) could leave gaps behind it.
  screen.FloodFill(1, 1, 2, 3);
  EXPECT_EQ(Rows(screen, 0, 0, 7, 5), (std::vector<std::string>{"33333330", "32222230", "32222230", "32222230",
                                                                  "33333330", "00000000"}));
  // A fill from a border pixel, or from outside a closed border, leaves the inside alone.
  screen.FloodFill(0, 0, 1, 3);
  EXPECT_EQ(screen.Pixel(1, 1), 2);
  // This fill spreads over the outside, as pixel (7,0) shows, and halts at the closed box.
  screen.FloodFill(10, 10, 1, 3);
  EXPECT_EQ(screen.Pixel(1, 1), 2);
  EXPECT_EQ(screen.Pixel(7, 0), 1);
}

TEST(GraphicsScreen, BlockOfTwoByTwoPixels) {
  GraphicsScreen screen;
  screen.SetPixel(280, 17, 1);
  screen.SetPixel(281, 17, 2);
  screen.SetPixel(280, 18, 3);
  std::array<std::int16_t, 153> block{};
  block.fill(99);
  ASSERT_TRUE(screen.GetBlock(280, 17, 281, 18, block));
  // Word 0 is the width in bits, two pixels of two bits each, and word 1 the height in rows.
  EXPECT_EQ(block[0], 4);
  EXPECT_EQ(block[1], 2);
  // Each row starts on a new byte with its leftmost pixel in the highest bits. Colours 1 and 2
  // give 01100000, or 96; colours 3 and 0 give 11000000, or 192. The first byte is the low half of
  // the word: 96 + 192 * 256 = 49248, which is -16288 as a signed 16-bit number.
  EXPECT_EQ(block[2], -16288);  // bytes 96 and 192
  EXPECT_EQ(block[3], 99);      // past the block's words nothing is written

  GraphicsScreen other;
  other.FilledBox(0, 0, 10, 10, 3);
  ASSERT_TRUE(other.PutBlock(5, 6, block));
  // The block replaces what it covers: its pixel of colour 0 appears as 0 inside the area of 3s.
  EXPECT_EQ(Rows(other, 4, 5, 7, 8), (std::vector<std::string>{"3333", "3123", "3303", "3333"}));
}

TEST(GraphicsScreen, BlockRoundTripOfEveryWidth) {
  for (int width = 1; width <= 40; ++width) {
    GraphicsScreen screen;
    for (int y = 0; y < 30; ++y) {
      for (int x = 0; x < width; ++x) screen.SetPixel(100 + x, 50 + y, (x * 7 + y * 3) % 4);
    }
    std::array<std::int16_t, 153> block{};
    ASSERT_TRUE(screen.GetBlock(100, 50, 100 + width - 1, 79, block)) << width;
    // Four pixels fit in a byte and a row is rounded up to whole bytes. Width 5 takes 2 bytes a
    // row, 60 for 30 rows, so 30 words and the 2 of the header make 32. Width 40 needs 152, which
    // still fits the array of 153.
    EXPECT_EQ(GraphicsScreen::BlockWords(width, 30), 2 + ((width + 3) / 4 * 30 + 1) / 2);
    GraphicsScreen copy;
    ASSERT_TRUE(copy.PutBlock(100, 50, block));
    // The whole screens are compared, so padding bits at the end of a row must not paint pixels
    // beside the block.
    EXPECT_EQ(copy.PixelRows(), screen.PixelRows()) << width;
  }
}

TEST(GraphicsScreen, RefusesBlocksThatDoNotFit) {
  GraphicsScreen screen;
  std::array<std::int16_t, 153> block{};
  EXPECT_FALSE(screen.GetBlock(300, 0, 320, 5, block));  // off the screen
  std::array<std::int16_t, 4> small{};
  EXPECT_FALSE(screen.GetBlock(0, 0, 39, 29, small));  // too few words
  struct Case {
    std::int16_t bits, height;
    int x, y;
  };
  // In order: no width, an odd number of bits, a negative width, no height, one column too far
  // right, one row too low, more words than the array has (40 by 31 pixels need 157), and a width
  // far beyond the screen.
  for (const Case& refused : {Case{0, 2, 0, 0}, Case{3, 2, 0, 0}, Case{-4, 2, 0, 0}, Case{4, 0, 0, 0},
                              Case{4, 2, 319, 0}, Case{4, 2, 0, 199}, Case{80, 31, 0, 0}, Case{30000, 2, 0, 0}}) {
    block[0] = refused.bits;
    block[1] = refused.height;
    EXPECT_FALSE(screen.PutBlock(refused.x, refused.y, block)) << refused.bits << " " << refused.height;
  }
  EXPECT_EQ(screen.PixelRows(), GraphicsScreen().PixelRows());
}

TEST(GraphicsScreen, TextIsDrawnIntoTheCells) {
  GraphicsScreen screen;
  screen.Locate(24, 40);
  screen.Write("AB");  // B wraps to row 25
  EXPECT_EQ(screen.TextAt(24, 40), 'A');
  EXPECT_EQ(screen.TextAt(25, 1), 'B');
  const Glyph& a = GlyphOf('A');
  for (int gy = 0; gy < 8; ++gy) {
    for (int gx = 0; gx < 8; ++gx) {
      // Cell (24,40) starts at pixel (312,184), since cells count from 1 and are 8 pixels wide.
      // The highest bit of a glyph row is its leftmost pixel; set bits are drawn in colour 3.
      EXPECT_EQ(screen.Pixel(39 * 8 + gx, 23 * 8 + gy), (a[gy] >> (7 - gx)) & 1 ? 3 : 0);
    }
  }
  // A line end on row 25 moves pixels and text up one row of cells.
  screen.NewLine();
  EXPECT_EQ(screen.row(), 25);
  EXPECT_EQ(screen.TextAt(23, 40), 'A');
  EXPECT_EQ(screen.TextRowBytes(24), "B" + std::string(39, ' '));
  EXPECT_EQ(screen.Pixel(39 * 8 + 1, 22 * 8 + 1), 3);
  // Drawing over a character leaves its pixels, not the character.
  screen.SetPixel(39 * 8, 22 * 8, 1);
  // A cell whose character was drawn over reports 0, and the row read as text has a blank there.
  EXPECT_EQ(screen.TextAt(23, 40), 0);
  EXPECT_EQ(screen.TextRowBytes(23), std::string(40, ' '));
}

TEST(GraphicsScreen, EveryPrintableCharacterAndTheArrowsHaveGlyphs) {
  // Code 200 has no glyph of its own, so its result is what the characters below must differ from.
  const Glyph& none = GlyphOf(200);
  // Codes 24 to 27 are the arrows. Codes 28 to 31 are passed over, and so is the space, whose
  // glyph is blank by nature.
  for (int code = 24; code <= 126; ++code) {
    if (code >= 28 && code < 32) continue;
    if (code == ' ') continue;
    const Glyph& glyph = GlyphOf(static_cast<std::uint8_t>(code));
    EXPECT_NE(glyph, none) << code;
    EXPECT_NE(glyph, Glyph{}) << code;
  }
  // No two characters look the same.
  for (int a = 33; a <= 126; ++a) {
    for (int b = a + 1; b <= 126; ++b) EXPECT_NE(GlyphOf(a), GlyphOf(b)) << char(a) << char(b);
  }
}

TEST(GraphicsColours, PalettesAndBackground) {
  struct Case {
    int colour, background, palette, pc;
  };
  // Colour 0 shows the background in either palette. The others come to twice the colour plus the
  // palette number: colour 2 is 4 in palette 0 and 5 in palette 1.
  for (const Case& c : {Case{0, 0, 0, 0}, Case{0, 9, 1, 9}, Case{1, 0, 0, 2}, Case{2, 0, 0, 4}, Case{3, 0, 0, 6},
                        Case{1, 5, 1, 3}, Case{2, 5, 1, 5}, Case{3, 5, 1, 7}}) {
    EXPECT_EQ(PcColourOf(c.colour, c.background, c.palette), c.pc);
  }
  // PC colour 6 is brown, with half the green that a dark yellow would have.
  EXPECT_EQ(RgbOf(6), (Rgb{0xAA, 0x55, 0x00}));
}

}  // namespace
}  // namespace tputil
