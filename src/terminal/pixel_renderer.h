// The graphics screen drawn in the terminal's own pixels: the 320x200
// picture at an integer scale from the terminal's top left, and afterwards
// only the character cells whose pixels changed, as small images over it.
#pragma once

#include <string>
#include <vector>

#include "console/pixel_frame.h"
#include "terminal/pixel_images.h"

namespace tputil {

enum class PixelProtocol { kSixel, kKitty };

// The largest scale at which the picture fits `width` by `height` pixels and
// the largest image the terminal takes (0: no limit known); 0 when even
// scale 1 does not fit.
int PixelScale(int width, int height, int max_width, int max_height);

class PixelRenderer {
 public:
  PixelRenderer(PixelProtocol protocol, int cell_width, int cell_height, int scale);

  int scale() const { return scale_; }

  // The whole picture, for a terminal that shows none of it.
  std::string DrawWhole(const PixelFrame& frame);
  // What changed since the last frame drawn.
  std::string DrawChanges(const PixelFrame& frame);
  // Takes the pictures away, before the text screen is drawn over them.
  std::string Leave() const;

  // The rectangles of whole character cells that hold every pixel differing
  // between the frames, clipped to the picture.
  std::vector<PixelRect> ChangedAreas(const PixelFrame& last, const PixelFrame& next) const;

 private:
  std::string DrawArea(const PixelFrame& frame, PixelRect rect) const;

  PixelProtocol protocol_;
  int cell_width_;
  int cell_height_;
  int scale_;
  PixelFrame last_;
};

}  // namespace tputil
