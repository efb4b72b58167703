#include "io/file_region.h"

#include "io/failure.h"

namespace tputil {

FileRegion::FileRegion(TextOutputFile& file, std::int64_t start, std::size_t bufferSize)
    : file_(file), start_(start), size_(bufferSize), buffer_(std::make_unique_for_overwrite<char[]>(bufferSize)) {}

void FileRegion::Flush() {
  if (used_ == 0) return;
  const std::size_t size = used_;
  used_ = 0;
  std::size_t landed = 0;
  try {
    file_.WriteAt(start_ + flushed_, std::string_view(buffer_.get(), size), &landed);
  } catch (const Failure&) {
    // A write that stopped part way, on a full disk say: back to the last
    // mark that it passed.
    std::size_t kept = 0;
    for (const Marked& marked : marks_) {
      if (marked.end > landed) break;
      kept = marked.end;
      flushedMark_ = marked.mark;
    }
    flushed_ += static_cast<std::int64_t>(kept);
    marks_.clear();
    throw;
  }
  flushed_ += static_cast<std::int64_t>(size);
  if (!marks_.empty()) flushedMark_ = marks_.back().mark;
  marks_.clear();
}

}  // namespace tputil
