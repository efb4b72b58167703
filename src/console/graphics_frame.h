// The graphics screen as a frame of terminal cells. Each cell is an upper
// half block: its foreground the upper block of pixels, its background the
// lower. At scale s a block is s by s pixels, so the frame is 320/s columns
// by 100/s rows: 320x100 at scale 1, 160x50 at 2, 80x25 at 4.
#pragma once

#include "console/display.h"
#include "console/frame_diff.h"

namespace tputil {

// The largest scale whose frame fits a terminal of that size; 0 when even
// the 80x25 frame does not.
int GraphicsScale(int columns, int rows);

// The colour number one block of s by s pixels at (x, y) is drawn in.
// Keeping everything a user needs when blocks hold several colours:
// - at scale 2, the lines and box outlines win over everything else, and
//   other colours over colour 0: every grid line stays and every cell keeps
//   blocks of its own;
// - at scale 4, a cell is a block and a half wide, so the colours of filled
//   areas and points win over thin strokes of fewer pixels, and of strokes
//   only those are kept that are not crowded: corners and crossings with none next to them
//   on the left or above, and straight pieces with no parallel stroke in
//   the neighbouring block. The editor's grid shows as a lattice of dots
//   where its lines cross, every third block each way.
int BlockColour(const GraphicsScreen& screen, int x, int y, int scale);

// The frame of the graphics screen at `scale` (1, 2 or 4). A declared grid
// is drawn in its free area with cells of one size (see grid_layout.h), its
// cross in a colour of its own, with the cursor's place on it but the
// cursor hidden. Text shows as
// characters: the words of a row side by side from the cell they start in,
// on the middle terminal row of their text row.
Frame CaptureGraphicsFrame(const Display& display, int scale);

}  // namespace tputil
