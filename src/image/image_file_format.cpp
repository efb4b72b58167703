/*
 * Turns an image into lines of numbers and back. Both directions take count, width, height and
 * words in the same order, and the reader checks the first three together before it reserves room
 * or reads a word.
 */
#include "image/image_file_format.h"

#include <string>

#include "io/failure.h"
#include "io/numbers.h"
#include "image/places.h"

namespace tputil {
namespace {

// Text that is no number is turned away before it is converted, so a blank or stray line never
// counts as 0.
std::int16_t ReadNumber(TextInputFile& file) {
  const std::string item = file.ReadItem(places::kImageLoadRead);
  if (!IsNumber(item)) Raise(FailureCode::kTypeMismatch, places::kImageLoadRead);
  return ToInteger16(NumericValue(item), places::kImageLoadRead);
}

}  // namespace

void WriteImageFile(TextOutputFile& file, const ImageFile& image) {
  auto write = [&](int value) { file.WriteRaw(std::to_string(value) + "\r\n"); };
  write(static_cast<int>(image.words.size()));
  write(image.width);
  write(image.height);
  for (std::int16_t word : image.words) write(word);
}

ImageFile ReadImageFile(TextInputFile& file) {
  const int count = ReadNumber(file);
  ImageFile image;
  image.width = ReadNumber(file);
  image.height = ReadNumber(file);
  if (count < 0 || count > kImageBlockWords || image.width < kMinImageSide || image.width > kMaxImageWidth ||
      image.height < kMinImageSide || image.height > kMaxImageHeight) {
    Raise(FailureCode::kInvalidArgument, places::kImageLoadSize);
  }
  // A negative count would become a huge size in this cast, so the range check has to come first.
  image.words.reserve(static_cast<std::size_t>(count));
  for (int word = 0; word < count; ++word) image.words.push_back(ReadNumber(file));
  return image;
}

}  // namespace tputil
