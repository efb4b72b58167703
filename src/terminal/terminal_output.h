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

// Draws `runs` of `frame`, then leaves the colours at the terminal's default.
// A half block may go out as the lower half with its colours swapped, where
// that sends fewer colours; every cell goes out on the background it shows.
std::string HalfBlockBytes(const std::vector<CellRun>& runs, const Frame& frame, DirectColour depth,
                           FrameOffset offset = {});

// Shows the terminal's cursor at the frame's cursor cell, or hides it;
// `shown_before`: it is showing already.
std::string CursorBytes(const Frame& frame, bool shown_before = false, FrameOffset offset = {});

}  // namespace tputil
