#include "console/terminal_colours.h"

#include <array>

namespace tputil {
namespace {

// PC black, blue, green, cyan, red, magenta, brown, light grey as the
// terminal's black, blue, green, cyan, red, magenta, yellow, white.
constexpr std::array<int, 8> kTerminalColour = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr int kBackgrounds = 8;

}  // namespace

ColourDepth ChooseColourDepth(bool has_colours, int colours, int colour_pairs) {
  if (!has_colours) return ColourDepth::kMonochrome;
  // Pair 0 is the terminal's own and cannot be set, hence one more than needed.
  if (colours >= 16 && colour_pairs > 16 * kBackgrounds) return ColourDepth::kSixteen;
  if (colours >= 8 && colour_pairs > 8 * kBackgrounds) return ColourDepth::kEight;
  return ColourDepth::kMonochrome;
}

int TerminalColour(int pc_colour) { return kTerminalColour[pc_colour & 7] + (pc_colour & 8); }

CellStyle StyleOf(int foreground, int background, ColourDepth depth) {
  switch (depth) {
    case ColourDepth::kSixteen:
      return {1 + foreground * kBackgrounds + background, false, false};
    case ColourDepth::kEight:
      return {1 + (foreground & 7) * kBackgrounds + background, foreground >= 8, false};
    case ColourDepth::kMonochrome:
      break;
  }
  return {0, foreground >= 8, background != 0};
}

}  // namespace tputil
