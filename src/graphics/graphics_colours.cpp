/*
 * A pixel's colour number goes through PcColourOf, with the screen's background and palette, to a
 * PC colour, and RgbOf or ShadeOf turns that into display levels. Each number is masked before it
 * picks a table entry, so a value out of range wraps round instead of reading past a table.
 */
#include "graphics/graphics_colours.h"

#include <array>

namespace tputil {
namespace {

// Indexed by palette, then by colour number less one, because colour 0 comes from the background.
constexpr std::array<std::array<int, 3>, 2> kPalettes = {{{2, 4, 6}, {3, 5, 7}}};

// Brown is the one colour whose green is not simply on or off.
constexpr std::array<Rgb, 16> kRgb = {{{0x00, 0x00, 0x00},
                                       {0x00, 0x00, 0xAA},
                                       {0x00, 0xAA, 0x00},
                                       {0x00, 0xAA, 0xAA},
                                       {0xAA, 0x00, 0x00},
                                       {0xAA, 0x00, 0xAA},
                                       {0xAA, 0x55, 0x00},
                                       {0xAA, 0xAA, 0xAA},
                                       {0x55, 0x55, 0x55},
                                       {0x55, 0x55, 0xFF},
                                       {0x55, 0xFF, 0x55},
                                       {0x55, 0xFF, 0xFF},
                                       {0xFF, 0x55, 0x55},
                                       {0xFF, 0x55, 0xFF},
                                       {0xFF, 0xFF, 0x55},
                                       {0xFF, 0xFF, 0xFF}}};

}  // namespace

int PcColourOf(int colour, int background, int palette) {
  colour &= 3;
  if (colour == 0) return background & 15;
  return kPalettes[static_cast<std::size_t>(palette & 1)][static_cast<std::size_t>(colour - 1)];
}

Rgb RgbOf(int pc_colour) { return kRgb[static_cast<std::size_t>(pc_colour & 15)]; }

Rgb ShadeOf(int pc_colour) {
  const Rgb rgb = RgbOf(pc_colour);
  // Light means a sum above 384. White, at 765, drops by a fifth to 204 a channel; black rises to
  // 51 a channel.
  const bool light = rgb.red + rgb.green + rgb.blue > 3 * 0x80;
  auto shade = [&](std::uint8_t level) {
    return static_cast<std::uint8_t>(light ? level - level / 5 : level + (0xFF - level) / 5);
  };
  return {shade(rgb.red), shade(rgb.green), shade(rgb.blue)};
}

}  // namespace tputil
