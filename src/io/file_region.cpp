#include "io/file_region.h"

namespace tputil {

FileRegion::FileRegion(TextOutputFile& file, std::int64_t start, std::size_t bufferSize)
    : file_(file), start_(start), size_(bufferSize), buffer_(std::make_unique_for_overwrite<char[]>(bufferSize)) {}

void FileRegion::Flush() {
  if (used_ == 0) return;
  const std::size_t size = used_;
  used_ = 0;
  file_.WriteAt(start_ + flushed_, std::string_view(buffer_.get(), size));
  flushed_ += static_cast<std::int64_t>(size);
  flushedMark_ = mark_;
}

}  // namespace tputil
