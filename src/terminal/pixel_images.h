// The two ways a terminal takes pictures: sixel images, placed at the
// terminal's cursor, and the images of the protocol that terminals answering
// its query speak, which can also overwrite a rectangle of an image already
// shown. Both are drawn from a PixelFrame at an integer scale: pixel (x, y)
// of the frame covers the terminal's pixels scale*x to scale*x + scale - 1.
#pragma once

#include <string>

#include "console/pixel_frame.h"

namespace tputil {

// A rectangle of the terminal's pixels, counted from the top left of the
// picture.
struct PixelRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const PixelRect&) const = default;
};

// A sixel image of `rect`, to be drawn with the terminal's cursor on the cell
// at the rectangle's top left. Only the colours used are defined, as colour
// registers numbered like the PC colours; pixels beyond the rectangle's last
// row in its last band of six are left as they were.
std::string SixelImage(const PixelFrame& frame, int scale, PixelRect rect);

// The whole frame as image 1, shown at the terminal's cursor, which stays.
std::string KittyImage(const PixelFrame& frame, int scale);
// `rect` of image 1 overwritten from the frame, in strips of one chunk each.
std::string KittyPatch(const PixelFrame& frame, int scale, PixelRect rect);
// Every image the program showed taken away.
std::string KittyDeleteAll();

}  // namespace tputil
