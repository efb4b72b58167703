// Image files (.IMG): lines of CR LF text, each one whole number: the count
// of the words that follow (152 as saved), the image's width and height,
// then the words of the graphics screen's block copy of the picture at
// actual size. Written and read here without prompts or screen, so the
// format can be tried on its own.
#pragma once

#include <cstdint>
#include <vector>

#include "io/text_files.h"

namespace tputil {

// What the editor can show, and so all that a file may hold.
inline constexpr int kMinImageSide = 2;
inline constexpr int kMaxImageWidth = 40;
inline constexpr int kMaxImageHeight = 30;
// A block copy of the largest picture: its width, its height, then two
// bits a pixel, a word for every eight pixels of a row.
inline constexpr int kImageBlockWords = 153;
// A saved file holds all but the block copy's last word.
inline constexpr int kImageFileWords = 152;

struct ImageFile {
  int width = 0;
  int height = 0;
  std::vector<std::int16_t> words;
};

void WriteImageFile(TextOutputFile& file, const ImageFile& image);

// The image in `file`. Anything but a whole number in the range of a word
// where a number belongs is a type mismatch; more words than a block copy
// holds, or a size the editor cannot show, is an invalid argument.
ImageFile ReadImageFile(TextInputFile& file);

}  // namespace tputil
