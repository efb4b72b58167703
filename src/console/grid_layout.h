// How a renderer coarser than the pixels draws the image editor's grid:
// every cell the same whole number of blocks each way, a block being one
// terminal column wide and one half-row high (square on a usual terminal),
// with lines one block wide between the cells where they fit. Where they do
// not, the cells touch and the empty ones show an even pattern instead.
#pragma once

#include "graphics/graphics_screen.h"

namespace tputil {

struct GridLayout {
  // The first block of the grid (its first line, or its first cell).
  int left = 0;
  int top = 0;
  int cell = 1;  // blocks per cell each way
  int line = 0;  // 1 with lines between the cells, 0 without
  int columns = 0;
  int rows = 0;
  // The free area the grid is centred in, in blocks (right and bottom exclusive).
  int areaLeft = 0;
  int areaTop = 0;
  int areaRight = 0;
  int areaBottom = 0;

  int pitch() const { return cell + line; }
  int CellLeft(int column) const { return left + line + column * pitch(); }
  int CellTop(int row) const { return top + line + row * pitch(); }
};

// The layout of `grid` in blocks of `scale` by `scale` pixels.
GridLayout LayOutGrid(const PixelGrid& grid, int scale);

// Where the cursor cross of cell (column, row) goes, so that the cell's
// colour shows with it. Where a terminal cell lies wholly inside the cell,
// the cross is a line-drawing cross on the cell's colour in the one nearest
// its middle. A cell one block high is half a terminal cell: the cross is
// such a glyph on its colour, its heavy arm towards the cell's half, over
// the other half too. A cell two blocks high across two terminal rows
// keeps its lower row of blocks and has its top row in the cross's colour.
// Either way the cross stays in one terminal row, so that a move redraws
// little.
struct CrossPlace {
  int column = 0;   // block column of the glyph, or of the first block
  int halfRow = 0;  // half-row of the glyph's cell (of the cell's own half), or of the blocks
  int blocks = 0;   // 0 for the glyph, else how many blocks from `column`
  bool halfCell = false;  // the glyph stands for the half `halfRow` of its terminal cell
};
CrossPlace PlaceCross(const GridLayout& layout, int column, int row);

// The PC colour the cross is drawn in: of the colours not shown by the
// four colour numbers, the one farthest from all of them.
int CrossColour(int background, int palette);

}  // namespace tputil
