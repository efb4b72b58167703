/*
 * Turns successive frames of the picture into byte strings for the terminal, which the caller has
 * to write out. DrawWhole sends everything and keeps the frame in last_; DrawChanges compares the
 * next frame with that copy, so a whole drawing has to come first. ChangedAreas finds the
 * differences as rectangles of whole character cells, and DrawArea encodes each one for the
 * protocol chosen at construction.
 */
#include "terminal/pixel_renderer.h"

#include <algorithm>

namespace tputil {
namespace {

// Unchanged cells between two changed ones of a cell row that are sent
// along with them: one image costs more than a few cells of pixels.
constexpr int kJoinedGap = 2;

struct CellSpan {
  int row = 0;
  int first = 0;
  int last = 0;
};

void AppendCursorMove(std::string& out, int row, int column) {
  out += "\x1b[";
  out += std::to_string(row);
  out += ';';
  out += std::to_string(column);
  out += 'H';
}

}  // namespace

// Both divisions round down and the smaller one wins: 1000 by 700 pixels without limits gives
// min(3, 3) = 3, while a max_width of 800 brings it down to 2.
int PixelScale(int width, int height, int max_width, int max_height) {
  if (max_width > 0) width = std::min(width, max_width);
  if (max_height > 0) height = std::min(height, max_height);
  return std::max(0, std::min(width / PixelFrame::kWidth, height / PixelFrame::kHeight));
}

PixelRenderer::PixelRenderer(PixelProtocol protocol, int cell_width, int cell_height, int scale)
    : protocol_(protocol), cell_width_(cell_width), cell_height_(cell_height), scale_(scale) {}

std::string PixelRenderer::DrawWhole(const PixelFrame& frame) {
  last_ = frame;
  // Hides the cursor and sends it to the top left, since both kinds of image are placed at the
  // cursor.
  std::string out = "\x1b[?25l\x1b[H";
  if (protocol_ == PixelProtocol::kKitty) return out + KittyImage(frame, scale_);
  return out + SixelImage(frame, scale_, {0, 0, PixelFrame::kWidth * scale_, PixelFrame::kHeight * scale_});
}

std::string PixelRenderer::DrawChanges(const PixelFrame& frame) {
  const std::vector<PixelRect> areas = ChangedAreas(last_, frame);
  // A change of most of the picture, such as a full redraw, goes as one
  // image: fewer bytes than many pieces, and one picture for the terminal
  // to keep.
  long changed = 0;
  for (const PixelRect& rect : areas) changed += static_cast<long>(rect.width) * rect.height;
  // The areas never overlap, so their sum counts no pixel twice; exactly half the picture still
  // goes out as pieces.
  if (changed * 2 > static_cast<long>(PixelFrame::kWidth * scale_) * PixelFrame::kHeight * scale_) return DrawWhole(frame);
  std::string out;
  for (const PixelRect& rect : areas) out += DrawArea(frame, rect);
  last_ = frame;
  return out;
}

std::string PixelRenderer::Leave() const {
  return protocol_ == PixelProtocol::kKitty ? KittyDeleteAll() : std::string();
}

std::string PixelRenderer::DrawArea(const PixelFrame& frame, PixelRect rect) const {
  if (protocol_ == PixelProtocol::kKitty) return KittyPatch(frame, scale_, rect);
  std::string out;
  // Areas start on cell boundaries, so the divisions are exact; the terminal counts rows and
  // columns from 1.
  AppendCursorMove(out, rect.top / cell_height_ + 1, rect.left / cell_width_ + 1);
  return out + SixelImage(frame, scale_, rect);
}

std::vector<PixelRect> PixelRenderer::ChangedAreas(const PixelFrame& last, const PixelFrame& next) const {
  const int width = PixelFrame::kWidth * scale_;
  const int height = PixelFrame::kHeight * scale_;
  // Rounded up, so that a cell the picture covers only in part has a flag too.
  const int columns = (width + cell_width_ - 1) / cell_width_;
  const int rows = (height + cell_height_ - 1) / cell_height_;
  std::vector<char> changed(static_cast<std::size_t>(columns * rows), 0);
  for (int y = 0; y < PixelFrame::kHeight; ++y) {
    for (int x = 0; x < PixelFrame::kWidth; ++x) {
      if (last.at(x, y) == next.at(x, y)) continue;
      // A scaled pixel can straddle cells: at scale 3 with cells 16 high, y = 5 covers 15 to 17
      // and marks rows 0 and 1.
      for (int row = y * scale_ / cell_height_; row <= ((y + 1) * scale_ - 1) / cell_height_; ++row) {
        for (int column = x * scale_ / cell_width_; column <= ((x + 1) * scale_ - 1) / cell_width_; ++column) {
          changed[static_cast<std::size_t>(row * columns + column)] = 1;
        }
      }
    }
  }
  // Runs of changed cells in each cell row, then runs of equal span on
  // consecutive rows joined into one rectangle.
  std::vector<CellSpan> spans;
  for (int row = 0; row < rows; ++row) {
    int first = -1;
    int last_changed = -1;
    // Runs one column past the end to close a span still open there. Changes in columns 4 and 7
    // share a span; 4 and 8 make two.
    for (int column = 0; column <= columns; ++column) {
      const bool is_changed = column < columns && changed[static_cast<std::size_t>(row * columns + column)] != 0;
      if (is_changed) {
        if (first < 0) first = column;
        last_changed = column;
      } else if (first >= 0 && (column == columns || column - last_changed > kJoinedGap)) {
        spans.push_back({row, first, last_changed});
        first = -1;
      }
    }
  }
  std::vector<PixelRect> areas;
  std::vector<int> area_last_row;
  for (const CellSpan& span : spans) {
    const int left = span.first * cell_width_;
    const int right = std::min(width, (span.last + 1) * cell_width_);
    bool joined = false;
    for (std::size_t i = 0; i < areas.size(); ++i) {
      // Spans come in row order, so an area can grow only from the row directly above.
      if (area_last_row[i] == span.row - 1 && areas[i].left == left && areas[i].left + areas[i].width == right) {
        areas[i].height = std::min(height, (span.row + 1) * cell_height_) - areas[i].top;
        area_last_row[i] = span.row;
        joined = true;
        break;
      }
    }
    if (joined) continue;
    const int top = span.row * cell_height_;
    areas.push_back({left, top, right - left, std::min(height, top + cell_height_) - top});
    area_last_row.push_back(span.row);
  }
  return areas;
}

}  // namespace tputil
