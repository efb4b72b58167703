// Image files (.IMG): 155 lines of CR LF text, each one whole number: the
// block word count (152), the image's width and height, then the 152 words
// of the block copy of the actual-size picture. Saved from the screen, not
// from the cells; loaded by drawing the block and reading the cells back
// from the screen.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/recovery.h"
#include "image/image_editor.h"

namespace tputil {

inline constexpr int kImageBlockWords = 153;
inline constexpr int kImageFileWords = 152;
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
