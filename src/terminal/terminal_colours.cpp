#include "terminal/terminal_colours.h"

#include <array>

namespace tputil {
namespace {

// PC black, blue, green, cyan, red, magenta, brown, light grey as the
// terminal's black, blue, green, cyan, red, magenta, yellow, white.
constexpr std::array<int, 8> kTerminalColour = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr int kBackgrounds = 8;

// Pair 0 is the terminal's default colours and cannot be set, so a terminal
// of 8 colours and 64 pairs has one pair too few for every combination.
// Black on black goes without (and with eight colours dark grey on black,
// its bold form): it draws as light grey on black, which shows its blanks
// the same.
constexpr int kBlackOnBlack = 0;
constexpr int kGreyOnBlack = 7 * kBackgrounds;

int PairNumber(int foreground, int background) {
  const int pair = foreground * kBackgrounds + background;
  return pair == kBlackOnBlack ? kGreyOnBlack : pair;
}

}  // namespace

ColourDepth ChooseColourDepth(bool has_colours, int colours, int colour_pairs) {
  if (!has_colours) return ColourDepth::kMonochrome;
  if (colours >= 16 && colour_pairs > PairCount(ColourDepth::kSixteen)) return ColourDepth::kSixteen;
  if (colours >= 8 && colour_pairs > PairCount(ColourDepth::kEight)) return ColourDepth::kEight;
  return ColourDepth::kMonochrome;
}

int TerminalColour(int pc_colour) { return kTerminalColour[pc_colour & 7] + (pc_colour & 8); }

CellStyle StyleOf(int foreground, int background, ColourDepth depth) {
  switch (depth) {
    case ColourDepth::kSixteen:
      return {PairNumber(foreground, background), false, false};
    case ColourDepth::kEight:
      return {PairNumber(foreground & 7, background), foreground >= 8, false};
    case ColourDepth::kMonochrome:
      break;
  }
  return {0, foreground >= 8, background != 0};
}

int PairCount(ColourDepth depth) {
  switch (depth) {
    case ColourDepth::kSixteen:
      return 16 * kBackgrounds - 1;
    case ColourDepth::kEight:
      return 8 * kBackgrounds - 1;
    case ColourDepth::kMonochrome:
      break;
  }
  return 0;
}

}  // namespace tputil
