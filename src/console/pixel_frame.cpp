/*
 * Turns the four-colour graphics screen into PC colours through a small table, then draws the text
 * cursor over the copy, leaving the screen itself unchanged.
 */
#include "console/pixel_frame.h"

#include "graphics/graphics_colours.h"

namespace tputil {

PixelFrame CapturePixelFrame(const Display& display) {
  const GraphicsScreen& screen = display.graphics();
  std::uint8_t shown[4];
  for (int colour = 0; colour < 4; ++colour) {
    shown[colour] = static_cast<std::uint8_t>(PcColourOf(colour, screen.background(), screen.palette()));
  }
  PixelFrame frame;
  for (int y = 0; y < PixelFrame::kHeight; ++y) {
    for (int x = 0; x < PixelFrame::kWidth; ++x) frame.at(x, y) = shown[screen.Pixel(x, y)];
  }
  // A column past kTextColumns has no cell to underline.
  if (display.reading() && screen.column() <= GraphicsScreen::kTextColumns) {
    const int left = (screen.column() - 1) * GraphicsScreen::kCellSize;
    const int bottom = screen.row() * GraphicsScreen::kCellSize - 1;
    for (int x = left; x < left + GraphicsScreen::kCellSize; ++x) frame.at(x, bottom) = shown[GraphicsScreen::kTextColour];
  }
  return frame;
}

}  // namespace tputil
