// How the colour numbers of the four-colour mode look: colour 0 is the
// chosen background (a PC colour 0-15), colours 1-3 come from one of two
// palettes, green, red and brown or cyan, magenta and white, all at the
// display's normal intensity.
#pragma once

#include <cstdint>

namespace tputil {

// The PC colour (0-15) that colour number `colour` (0-3) shows.
int PcColourOf(int colour, int background, int palette);

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  bool operator==(const Rgb&) const = default;
};

// The colour a PC colour number (0-15) stands for on a colour display.
Rgb RgbOf(int pc_colour);

// The same colour a little lighter, or darker when it is light already: a
// pattern on it that does not hide it.
Rgb ShadeOf(int pc_colour);

}  // namespace tputil
