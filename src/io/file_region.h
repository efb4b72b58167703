// A stretch of an output file from a fixed offset on, written through a
// buffer of its own, so that one pass can fill several stretches of one
// file at once, each in order.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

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
  // Marks the end of what is committed so far (a whole line, say) with a
  // number (its record's): flushedEnd() and flushedMark() tell the last
  // mark that reached the file.
  void Mark(std::int64_t mark) { marks_.push_back({used_, mark}); }

  // Everything buffered goes to the file; a failure is raised as for
  // TextOutputFile, what the buffer held is not written again, and of what
  // reached the file before it only what ends at a mark counts.
  void Flush();

  std::int64_t start() const { return start_; }
  // Where the stretch ends so far, counting what is still buffered.
  std::int64_t end() const { return start_ + flushed_ + static_cast<std::int64_t>(used_); }
  // Where what is known to be in the file ends, and the last mark in it.
  std::int64_t flushedEnd() const { return start_ + flushed_; }
  std::int64_t flushedMark() const { return flushedMark_; }

 private:
  TextOutputFile& file_;
  std::int64_t start_;
  std::size_t size_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  std::int64_t flushed_ = 0;
  struct Marked {
    std::size_t end;  // in the buffer
    std::int64_t mark;
  };
  std::vector<Marked> marks_;
  std::int64_t flushedMark_ = 0;
};

}  // namespace tputil
