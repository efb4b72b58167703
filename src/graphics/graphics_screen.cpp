/*
 * Keeps the picture as colour numbers, with a stroke flag for each pixel and a character for each
 * text cell beside them. Lines, boxes, fills, blocks and glyphs reach the pixels through Put,
 * which clips, masks the colour, sets the flag and drops the character of the cell it touches.
 * Clear and ScrollUp rewrite the arrays as a whole and forget the mark and the grid, which would
 * no longer match the pixels. Changes raise the version that renderers compare.
 */
#include "graphics/graphics_screen.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "graphics/font8x8.h"

namespace tputil {

GraphicsScreen::GraphicsScreen() { Clear(); }

void GraphicsScreen::Clear() {
  pixels_.fill(0);
  stroke_.fill(0);
  text_.fill(' ');
  row_ = 1;
  column_ = 1;
  marked_ = false;
  grid_.reset();
  ++version_;
}

// Pixels hold colour numbers, so a change here recolours the whole picture without touching one of
// them.
void GraphicsScreen::SetColours(int background, int palette) {
  background_ = background & 15;
  palette_ = palette & 1;
  ++version_;
}

void GraphicsScreen::Put(int x, int y, int colour, bool stroke) {
  if (!OnScreen(x, y)) return;
  const int at = Index(x, y);
  pixels_[at] = static_cast<std::uint8_t>(colour & 3);
  stroke_[at] = stroke ? 1 : 0;
  // A character drawn over is no longer whole: the cell keeps its pixels only.
  text_[(y / kCellSize) * kTextColumns + x / kCellSize] = 0;
  ++version_;
}

void GraphicsScreen::SetPixel(int x, int y, int colour) { Put(x, y, colour, false); }

// A point off the screen reads as 0, the same as a pixel of colour 0.
int GraphicsScreen::Pixel(int x, int y) const { return OnScreen(x, y) ? pixels_[Index(x, y)] : 0; }

// Bresenham's line: dy is kept negative, and error decides whether a pass steps in x, in y or in
// both. Both ends are drawn, and equal ends give one pixel. From (0,0) to (3,1) error starts at 2
// and the pixels are (0,0), (1,0), (2,1) and (3,1).
void GraphicsScreen::Line(int x1, int y1, int x2, int y2, int colour) {
  const int dx = std::abs(x2 - x1);
  const int dy = -std::abs(y2 - y1);
  const int step_x = x1 < x2 ? 1 : -1;
  const int step_y = y1 < y2 ? 1 : -1;
  int error = dx + dy;
  for (int x = x1, y = y1;;) {
    Put(x, y, colour, true);
    if (x == x2 && y == y2) break;
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x += step_x;
    }
    if (twice <= dx) {
      error += dx;
      y += step_y;
    }
  }
}

void GraphicsScreen::Box(int x1, int y1, int x2, int y2, int colour) {
  Line(x1, y1, x2, y1, colour);
  Line(x1, y2, x2, y2, colour);
  Line(x1, y1, x1, y2, colour);
  Line(x2, y1, x2, y2, colour);
}

void GraphicsScreen::FilledBox(int x1, int y1, int x2, int y2, int colour) {
  // The corners may come in any order. Clipping before the loops keeps far-off corners cheap, and
  // a box wholly off the screen leaves an empty range.
  const int left = std::max(std::min(x1, x2), 0);
  const int right = std::min(std::max(x1, x2), kWidth - 1);
  const int top = std::max(std::min(y1, y2), 0);
  const int bottom = std::min(std::max(y1, y2), kHeight - 1);
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) Put(x, y, colour, false);
  }
}

void GraphicsScreen::FloodFill(int x, int y, int colour, int border) {
  // Stored pixels are 0 to 3, so an unmasked border such as 7 would match none of them.
  border &= 3;
  if (!OnScreen(x, y) || Pixel(x, y) == border) return;
  // Every pixel is visited once, so a fill colour already present inside
  // the border does not stop the fill or make it loop.
  std::vector<std::uint8_t> seen(pixels_.size(), 0);
  // An explicit stack instead of recursion, since one fill may cover all 64000 pixels.
  std::vector<std::pair<int, int>> pending{{x, y}};
  while (!pending.empty()) {
    auto [px, py] = pending.back();
    pending.pop_back();
    // Neighbouring runs push the same point more than once, so it is tested again when it is taken
    // off.
    if (!OnScreen(px, py) || seen[Index(px, py)] || Pixel(px, py) == border) continue;
    // The run of this row that the point belongs to, then the rows above and below.
    int left = px;
    while (left > 0 && !seen[Index(left - 1, py)] && Pixel(left - 1, py) != border) --left;
    int right = px;
    while (right < kWidth - 1 && !seen[Index(right + 1, py)] && Pixel(right + 1, py) != border) ++right;
    for (int fx = left; fx <= right; ++fx) {
      seen[Index(fx, py)] = 1;
      Put(fx, py, colour, false);
      pending.emplace_back(fx, py - 1);
      pending.emplace_back(fx, py + 1);
    }
  }
}

int GraphicsScreen::BlockWords(int width, int height) {
  // Rows are padded to whole bytes and the total to a whole word. A block of 5 by 3 takes 2 bytes
  // a row, 6 in all, so 3 words and the 2 leading ones make 5.
  const int row_bytes = (width + 3) / 4;
  return 2 + (row_bytes * height + 1) / 2;
}

bool GraphicsScreen::GetBlock(int x1, int y1, int x2, int y2, std::span<std::int16_t> words) const {
  const int left = std::min(x1, x2);
  const int top = std::min(y1, y2);
  const int width = std::abs(x2 - x1) + 1;
  const int height = std::abs(y2 - y1) + 1;
  if (!OnScreen(left, top) || !OnScreen(left + width - 1, top + height - 1)) return false;
  const int needed = BlockWords(width, height);
  if (static_cast<int>(words.size()) < needed) return false;
  // The loop below only ORs bits in, so old contents must go first. Words beyond the needed count
  // stay as they were.
  std::fill(words.begin() + 2, words.begin() + needed, 0);
  words[0] = static_cast<std::int16_t>(2 * width);
  words[1] = static_cast<std::int16_t>(height);
  const int row_bytes = (width + 3) / 4;
  for (int r = 0; r < height; ++r) {
    for (int c = 0; c < width; ++c) {
      const int byte = r * row_bytes + c / 4;
      // Column 5 of the first row lies in byte 1 as its second pixel: 6 - 2 + 8 gives bits 12 and
      // 13 of the first data word. PutBlock must use the same formula.
      const int shift = 6 - 2 * (c % 4) + 8 * (byte % 2);
      auto& word = words[2 + byte / 2];
      word = static_cast<std::int16_t>(static_cast<std::uint16_t>(word) | (Pixel(left + c, top + r) << shift));
    }
  }
  return true;
}

bool GraphicsScreen::PutBlock(int x, int y, std::span<const std::int16_t> words) {
  if (words.size() < 2) return false;
  const int bits = words[0];
  const int height = words[1];
  // Two bits a pixel make an odd width in bits impossible. An all-zero array is refused here too.
  if (bits < 2 || bits % 2 != 0 || height < 1) return false;
  const int width = bits / 2;
  // Unlike the other drawing calls, a block is not clipped: it fits entirely or is not drawn.
  if (!OnScreen(x, y) || !OnScreen(x + width - 1, y + height - 1)) return false;
  if (static_cast<int>(words.size()) < BlockWords(width, height)) return false;
  const int row_bytes = (width + 3) / 4;
  for (int r = 0; r < height; ++r) {
    for (int c = 0; c < width; ++c) {
      const int byte = r * row_bytes + c / 4;
      const int shift = 6 - 2 * (c % 4) + 8 * (byte % 2);
      const auto word = static_cast<std::uint16_t>(words[2 + byte / 2]);
      Put(x + c, y + r, (word >> shift) & 3, false);
    }
  }
  return true;
}

void GraphicsScreen::Locate(int row, int column) {
  row_ = std::clamp(row, 1, kTextRows);
  column_ = std::clamp(column, 1, kTextColumns);
  ++version_;
}

void GraphicsScreen::DrawGlyph(int row, int column, std::uint8_t character) {
  const Glyph& glyph = GlyphOf(character);
  const int left = (column - 1) * kCellSize;
  const int top = (row - 1) * kCellSize;
  for (int gy = 0; gy < kCellSize; ++gy) {
    for (int gx = 0; gx < kCellSize; ++gx) {
      Put(left + gx, top + gy, (glyph[gy] >> (7 - gx)) & 1 ? kTextColour : 0, false);
    }
  }
  // Must follow the pixel loop, because each Put sets this cell's character to 0.
  text_[(row - 1) * kTextColumns + (column - 1)] = character;
}

void GraphicsScreen::Write(std::string_view bytes) {
  for (char byte : bytes) {
    DrawGlyph(row_, column_, static_cast<std::uint8_t>(byte));
    // The cursor moves on as soon as column 40 is filled, so a character written at row 25, column
    // 40 scrolls the screen at once.
    if (column_ == kTextColumns) {
      NewLine();
    } else {
      ++column_;
    }
  }
  ++version_;
}

void GraphicsScreen::NewLine() {
  column_ = 1;
  if (row_ == kTextRows) {
    ScrollUp();
  } else {
    ++row_;
  }
  ++version_;
}

void GraphicsScreen::ScrollUp() {
  constexpr int kRowPixels = kWidth * kCellSize;
  // The ranges overlap, which std::copy allows because the destination starts before the source.
  std::copy(pixels_.begin() + kRowPixels, pixels_.end(), pixels_.begin());
  std::fill(pixels_.end() - kRowPixels, pixels_.end(), 0);
  std::copy(stroke_.begin() + kRowPixels, stroke_.end(), stroke_.begin());
  std::fill(stroke_.end() - kRowPixels, stroke_.end(), 0);
  std::copy(text_.begin() + kTextColumns, text_.end(), text_.begin());
  std::fill(text_.end() - kTextColumns, text_.end(), ' ');
  marked_ = false;
  grid_.reset();
  ++scrolls_;
}

std::string GraphicsScreen::TextRowBytes(int row) const {
  std::string bytes(kTextColumns, ' ');
  for (int column = 1; column <= kTextColumns; ++column) {
    const std::uint8_t character = TextAt(row, column);
    if (character != 0) bytes[column - 1] = static_cast<char>(character);
  }
  return bytes;
}

std::string GraphicsScreen::PixelRows() const {
  std::string text;
  text.reserve(static_cast<std::size_t>((kWidth + 1) * kHeight));
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) text += static_cast<char>('0' + pixels_[Index(x, y)]);
    text += '\n';
  }
  return text;
}

void GraphicsScreen::SetMark(int x, int y) {
  marked_ = true;
  mark_x_ = x;
  mark_y_ = y;
  ++version_;
}

void GraphicsScreen::DeclareGrid(const PixelGrid& grid) {
  grid_ = grid;
  ++version_;
}

void GraphicsScreen::ClearMark() {
  // Only a mark that was really there counts as a change, so repeated calls cause no new frame.
  if (marked_) ++version_;
  marked_ = false;
}

}  // namespace tputil
