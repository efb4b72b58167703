// The bytes that draw frames of the graphics screen: curses has colour
// pairs for the text screen's colours only, and no 24-bit colour on a
// terminal whose description has 256, so half blocks on any background are
// written as escape sequences of their own, in the terminal's best colours.
#pragma once

#include <string>
#include <vector>

#include "console/frame_diff.h"
#include "graphics/graphics_colours.h"

namespace tputil {

enum class DirectColour {
  kTrueColour,  // 24-bit colour: the PC colours exactly
  k256,         // the nearest of the 256-colour cube and grey ramp
  k16,          // the terminal's own 16 colours (brown shows as its yellow)
  k8,           // its 8 colours only: a bright colour shows as its dark twin
};

// From the COLORTERM variable (may be null), the terminal's colour count and
// whether its description says it takes 24-bit colour (the RGB flag).
DirectColour ChooseDirectColour(const char* colorterm, int colours, bool rgb);

// The index (16-255) of the 256-colour cube or grey ramp nearest to `rgb`.
int Nearest256(Rgb rgb);

// Where a frame stands in a larger terminal: the rows above it and the
// columns left of it.
struct FrameOffset {
  int rows = 0;
  int columns = 0;
};

// The offset that centres a frame of `frame_rows` by `frame_columns` in a
// terminal of `lines` by `columns` (none where it does not fit).
FrameOffset CentredOffset(int frame_rows, int frame_columns, int lines, int columns);

// Whether the half block at (row, column) goes out as the lower half with
// its colours swapped. Fonts' block glyphs may leave a hairline free at the
// top or the bottom of the cell, where the background shows: the glyph is
// turned so that this edge is beside a neighbour of the background's
// colour, where it can be.
bool TurnedDown(const Frame& frame, int row, int column);

// The cells of `next` to draw over `last`: those changed, the half blocks
// above and below them that turn the other way now, and the cells beside a
// line-drawing glyph that went.
std::vector<CellRun> HalfBlockRuns(const Frame& last, const Frame& next);

// Draws `runs` of `frame`, then leaves the colours at the terminal's default.
// Every cell goes out on the background it shows, a half block turned as
// TurnedDown says.
std::string HalfBlockBytes(const std::vector<CellRun>& runs, const Frame& frame, DirectColour depth,
                           FrameOffset offset = {});

// Shows the terminal's cursor at the frame's cursor cell, or hides it;
// `shown_before`: it is showing already.
std::string CursorBytes(const Frame& frame, bool shown_before = false, FrameOffset offset = {});

}  // namespace tputil
