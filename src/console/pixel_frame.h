// The graphics screen as a terminal that shows pixels draws it: every one
// of its 320x200 pixels in the PC colour it shows.
#pragma once

#include <cstdint>
#include <vector>

#include "console/display.h"
#include "graphics/graphics_screen.h"

namespace tputil {

struct PixelFrame {
  static constexpr int kWidth = GraphicsScreen::kWidth;
  static constexpr int kHeight = GraphicsScreen::kHeight;
  // PC colours 0-15, row by row from the top left.
  std::vector<std::uint8_t> colours = std::vector<std::uint8_t>(kWidth * kHeight);

  std::uint8_t at(int x, int y) const { return colours[static_cast<std::size_t>(y * kWidth + x)]; }
  std::uint8_t& at(int x, int y) { return colours[static_cast<std::size_t>(y * kWidth + x)]; }
  bool operator==(const PixelFrame&) const = default;
};

// While a line is read the text cursor shows as a line along the bottom of
// its character cell, in the text's colour; the editor's cross is in the
// pixels already.
PixelFrame CapturePixelFrame(const Display& display);

}  // namespace tputil
