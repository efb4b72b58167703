// The image maker's file dialogues: an image is saved from the screen, not
// from the cells, and loaded by drawing its block copy and reading the cells
// back from the screen.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"
#include "image/image_editor.h"
#include "image/image_file_format.h"
#include "io/recovery.h"

namespace tputil {

using ImageBlock = std::array<std::int16_t, kImageBlockWords>;

// The name followed by ".IMG" when it has no "."; otherwise as typed.
std::string ImageFileName(std::string_view name);

enum class SaveOutcome { kSaved, kCancelled };
enum class LoadOutcome { kLoaded, kCancelled };

SaveOutcome SaveImage(Console& console, ImageEditor& editor, ImageBlock& block);
LoadOutcome LoadImage(Console& console, RecoveryPoints& recovery, ImageEditor& editor, ImageBlock& block);
// The image files in the folder `default_path` names (written with its
// trailing "\\"; empty for the current folder).
void ListImageFiles(Console& console, RecoveryPoints& recovery, const std::string& default_path);

}  // namespace tputil
