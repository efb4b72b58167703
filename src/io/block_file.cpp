#include "io/block_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "io/failure.h"
#include "io/file_names.h"

namespace tputil {
namespace {
constexpr std::size_t kWindowSize = 1 << 20;
}

BlockFile::BlockFile(const std::string& name, int place, NameLookup lookup)
    : name_(lookup == NameLookup::kExact ? name : ResolvePath(name)) {
  if (name.empty()) Raise(FailureCode::kBadFileName, place);
  // Without O_NONBLOCK, opening a FIFO waits for a writer that never comes.
  fd_ = ::open(name_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0) RaiseErrno(errno, place, name_);
  struct stat info;
  if (::fstat(fd_, &info) != 0) {
    int error = errno;
    ::close(fd_);
    fd_ = -1;
    RaiseErrno(error, place, name_);
  }
  // Only a regular file has blocks to read: a FIFO, a device or a folder
  // reads as an empty file, which no reader takes for a database.
  size_ = S_ISREG(info.st_mode) ? static_cast<std::int64_t>(info.st_size) : 0;
  ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
}

BlockFile::~BlockFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::string_view BlockFile::Window(std::int64_t offset, std::size_t length, int place) {
  if (offset < 0 || offset >= size_) return {};
  length = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(length), size_ - offset));
  const bool inside = offset >= window_offset_ &&
                      offset + static_cast<std::int64_t>(length) <= window_offset_ + static_cast<std::int64_t>(window_size_);
  if (!inside) {
    const std::size_t want = std::max(kWindowSize, length);
    if (window_.size() < want) window_.resize(want);
    std::size_t filled = 0;
    while (filled < want) {
      ssize_t got = ::pread(fd_, window_.data() + filled, want - filled, offset + static_cast<std::int64_t>(filled));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        window_size_ = 0;
        RaiseErrno(errno, place, name_);
      }
      if (got == 0) break;
      filled += static_cast<std::size_t>(got);
    }
    window_offset_ = offset;
    window_size_ = filled;
    length = std::min(length, filled);
  }
  return {window_.data() + (offset - window_offset_), length};
}

std::string_view BlockFile::ReadBlock(std::int64_t number, int place) {
  if (number < 1) return {};
  return Window((number - 1) * kBlockSize, kBlockSize, place);
}

std::string_view BlockFile::ReadBytes(std::int64_t offset, std::size_t length, int place) {
  if (length == 0 && offset >= 0 && offset <= size_) return {};
  std::string_view bytes = Window(offset, length, place);
  if (bytes.size() < length) Raise(FailureCode::kInputPastEnd, place);
  return bytes;
}

std::string_view BlockFile::ReadSpan(std::int64_t offset, std::size_t length, int place) {
  return Window(offset, std::min(length, kWindowSize), place);
}

}  // namespace tputil
