// Menu choice 5, the image maker: a new or an old image, its size, then the
// editing keys until the user ends, back on the cleared text screen.
#pragma once

#include "console/console.h"
#include "image/image_editor.h"
#include "image/image_files.h"
#include "io/recovery.h"
#include "io/settings.h"

namespace tputil {

// What the image maker keeps from one use to the next, until a restart.
struct ImageMakerState {
  ImageEditor editor;
  ImageBlock block{};
};

void ImageRoutine(Console& console, RecoveryPoints& recovery, const ProgramSettings& settings,
                  ImageMakerState& state);

}  // namespace tputil
