// The PC's 16 text colours on a curses terminal. The PC numbers its colours
// blue-first (1 blue, 4 red), the terminal red-first (1 red, 4 blue), so
// every colour is translated; what a terminal with fewer colours can show
// is approximated with bold and reverse video.
#pragma once

namespace tputil {

enum class ColourDepth {
  kSixteen,     // 16 foregrounds on 8 backgrounds
  kEight,       // 8 colours: bright foregrounds become bold
  kMonochrome,  // no colour: a coloured background becomes reverse video
};

ColourDepth ChooseColourDepth(bool has_colours, int colours, int colour_pairs);

// The terminal's number for PC colour 0-15.
int TerminalColour(int pc_colour);

// How a cell with these PC colours is drawn: a colour pair (0, the
// terminal's default, on a monochrome terminal) and attributes.
struct CellStyle {
  int pair = 0;
  bool bold = false;
  bool reverse = false;
  bool operator==(const CellStyle&) const = default;
};

CellStyle StyleOf(int foreground, int background, ColourDepth depth);

// The colour pairs StyleOf uses are 1 to PairCount(depth); pair n is
// foreground n / 8 on background n % 8, in PC colours.
int PairCount(ColourDepth depth);

}  // namespace tputil
