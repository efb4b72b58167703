// A stretch of an output file from a fixed offset on, written through a
// buffer of its own, so that one pass can fill several stretches of one
// file at once, each in order.
#pragma once

#include <cstdint>
#include <memory>

#include "io/text_files.h"

namespace tputil {

class FileRegion {
 public:
  // `file` must be a regular file; `bufferSize` bounds what one Reserve takes.
  FileRegion(TextOutputFile& file, std::int64_t start, std::size_t bufferSize);

  // As TextOutputFile's: room for `size` bytes, flushing first when the
  // buffer lacks them; Commit takes the ones filled.
  char* Reserve(std::size_t size) {
    if (size > size_ - used_) Flush();
    return buffer_.get() + used_;
  }
  void Commit(std::size_t size) { used_ += size; }
  // A number that the owner gives what it has committed so far (the last
  // record written, say): once those bytes are in the file, flushedMark()
  // tells it.
  void Mark(std::int64_t mark) { mark_ = mark; }

  // Everything buffered goes to the file; a failure is raised as for
  // TextOutputFile, and what the buffer held is not written again.
  void Flush();

  std::int64_t start() const { return start_; }
  // Where the stretch ends so far, counting what is still buffered.
  std::int64_t end() const { return start_ + flushed_ + static_cast<std::int64_t>(used_); }
  // Where the bytes known to be in the file end, and the mark given with them.
  std::int64_t flushedEnd() const { return start_ + flushed_; }
  std::int64_t flushedMark() const { return flushedMark_; }

 private:
  TextOutputFile& file_;
  std::int64_t start_;
  std::size_t size_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  std::int64_t flushed_ = 0;
  std::int64_t mark_ = 0;
  std::int64_t flushedMark_ = 0;
};

}  // namespace tputil
