/*
 * Fits the image editor's grid into the free area in whole blocks, then places and colours the
 * cursor cross. LayOutGrid comes first, since PlaceCross works from the cell size and origin it
 * settled. CrossColour needs only the background and palette.
 */
#include "console/grid_layout.h"

#include <algorithm>

#include "graphics/graphics_colours.h"

namespace tputil {
namespace {

// Cells larger than this make a small image no clearer, only the moves of
// the cross longer to draw.
constexpr int kLargestCell = 12;

int Distance(Rgb a, Rgb b) {
  const int dr = a.red - b.red;
  const int dg = a.green - b.green;
  const int db = a.blue - b.blue;
  return dr * dr + dg * dg + db * db;
}

}  // namespace

GridLayout LayOutGrid(const PixelGrid& grid, int scale) {
  GridLayout layout;
  layout.columns = std::max(grid.columns, 1);
  layout.rows = std::max(grid.rows, 1);
  // Near edges round up and far edges down, so only blocks wholly inside count: pixels 3 to 50 at
  // scale 4 give blocks 1 to 12.
  layout.areaLeft = (grid.areaLeft + scale - 1) / scale;
  layout.areaTop = (grid.areaTop + scale - 1) / scale;
  layout.areaRight = grid.areaRight / scale;
  layout.areaBottom = grid.areaBottom / scale;
  const int width = layout.areaRight - layout.areaLeft;
  const int height = layout.areaBottom - layout.areaTop;
  // Lined cells need columns * (cell + 1) + 1 blocks: 50 blocks for 8 columns give 49 / 8 - 1 = 5,
  // filling 49.
  const int lined = std::min((width - 1) / layout.columns, (height - 1) / layout.rows) - 1;
  if (lined >= 1) {
    layout.line = 1;
    layout.cell = std::min(lined, kLargestCell);
  } else {
    layout.line = 0;
    layout.cell = std::max(std::min(width / layout.columns, height / layout.rows), 1);
  }
  const int grid_width = layout.columns * layout.pitch() + layout.line;
  const int grid_height = layout.rows * layout.pitch() + layout.line;
  layout.left = layout.areaLeft + std::max(width - grid_width, 0) / 2;
  layout.top = layout.areaTop + std::max(height - grid_height, 0) / 2;
  return layout;
}

CrossPlace PlaceCross(const GridLayout& layout, int column, int row) {
  const int left = layout.CellLeft(column);
  const int top = layout.CellTop(row);
  if (layout.cell == 1) return {left, top, 0, true};
  // Even half-rows begin a terminal row, so from an odd top the cell spans two.
  if (layout.cell == 2) return top % 2 == 0 ? CrossPlace{left, top, 0} : CrossPlace{left, top, 2};
  const int middle = top + (layout.cell - 1) / 2;
  int upper = middle - middle % 2;
  if (upper < top) upper += 2;
  return {left + (layout.cell - 1) / 2, upper, 0};
}

int CrossColour(int background, int palette) {
  int shown[4];
  for (int colour = 0; colour < 4; ++colour) shown[colour] = PcColourOf(colour, background, palette);
  int best = 15;
  int best_distance = -1;
  for (int candidate = 15; candidate >= 0; --candidate) {
    int nearest = -1;
    for (int colour : shown) {
      const int distance = Distance(RgbOf(candidate), RgbOf(colour));
      if (nearest < 0 || distance < nearest) nearest = distance;
    }
    // Strictly greater, so on a tie the higher colour number, tried first, stays.
    if (nearest > best_distance) {
      best = candidate;
      best_distance = nearest;
    }
  }
  return best;
}

}  // namespace tputil
