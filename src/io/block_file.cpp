/*
 * Serves byte ranges of a read-only file out of one window in memory. The public reads go through
 * Window, which answers from the bytes in hand or has Refill move the window. Refill first asks
 * TakeReadAhead for the bytes the background job brought, else reads them itself, and on a forward
 * walk has ReadAhead start the next job. That job writes only the read-ahead buffer, its size and
 * its error, which are looked at after Wait.
 */
#include "io/block_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "io/background_job.h"
#include "io/failure.h"
#include "io/file_names.h"

namespace tputil {
namespace {
constexpr std::size_t kWindowSize = 1 << 20;
// A walk of the records asks next for the record the window ends inside,
// which is shorter than this: those bytes are carried over to the front of
// the window read ahead.
constexpr std::size_t kCarried = 64 << 10;
}

BlockFile::BlockFile(const std::string& name, int place, NameLookup lookup)
    : name_(lookup == NameLookup::kExact ? name : ResolvePath(name)) {
  if (name.empty()) Raise(FailureCode::kBadFileName, place);
  // Without O_NONBLOCK, opening a FIFO waits for a writer that never comes.
  fd_ = ::open(name_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0) RaiseErrno(errno, place, name_);
  struct stat info;
  if (::fstat(fd_, &info) != 0) {
    // Closing may change errno, so the code of the failed fstat is kept first.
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

BlockFile::BlockFile(int fd, std::string name, std::int64_t size, bool readsAhead)
    : fd_(fd), name_(std::move(name)), size_(size), readsAhead_(readsAhead) {}

// The duplicate descriptor shares its file position with this one, but Fill reads with pread at
// offsets of its own, so two readers on two threads do not disturb each other.
std::unique_ptr<BlockFile> BlockFile::Another(int place) const {
  const int fd = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) RaiseErrno(errno, place, name_);
  return std::unique_ptr<BlockFile>(new BlockFile(fd, name_, size_, false));
}

BlockFile::~BlockFile() {
  reader_.reset();  // the read in hand ends before the file closes
  if (fd_ >= 0) ::close(fd_);
}

// A read may bring less than was asked, so it is repeated until the range is full, the file ends
// or a read fails. On failure the count still tells the bytes that came before it.
std::size_t BlockFile::Fill(char* to, std::size_t size, std::int64_t offset, int& error) const {
  error = 0;
  std::size_t filled = 0;
  while (filled < size) {
    const ssize_t got = ::pread(fd_, to + filled, size - filled, offset + static_cast<std::int64_t>(filled));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = errno;
      break;
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  return filled;
}

void BlockFile::Refill(std::int64_t offset, std::size_t length, int place) {
  const std::int64_t end = window_offset_ + static_cast<std::int64_t>(window_size_);
  // Worked out before TakeReadAhead, which moves the window this compares with.
  const bool walking = window_size_ > 0 && offset > window_offset_ && offset <= end &&
                       end - offset < static_cast<std::int64_t>(kCarried);
  int error = 0;
  if (!TakeReadAhead(offset, length, error)) {
    const std::size_t want = std::max(kWindowSize, length);
    if (window_.size() < want) window_.resize(want);
    window_at_ = 0;
    window_offset_ = offset;
    window_size_ = Fill(window_.data(), want, offset, error);
  }
  if (error != 0) {
    // An emptied window makes the next request read again instead of serving bytes from a failed
    // read.
    window_size_ = 0;
    RaiseErrno(error, place, name_);
  }
  if (walking && readsAhead_) ReadAhead();
}

bool BlockFile::TakeReadAhead(std::int64_t offset, std::size_t length, int& error) {
  if (ahead_offset_ < 0) return false;
  // Waited for even when the bytes turn out useless: the job may still be writing the buffer, and
  // the next Start demands it.
  reader_->Wait();
  const std::int64_t end = window_offset_ + static_cast<std::int64_t>(window_size_);
  const bool follows = ahead_offset_ == end && offset <= end && end - offset < static_cast<std::int64_t>(kCarried) &&
                       offset >= window_offset_ && length <= kWindowSize;
  ahead_offset_ = -1;
  if (!follows) return false;
  const auto carried = static_cast<std::size_t>(end - offset);
  // The unread tail goes right before the bytes read ahead, making one unbroken run. With the old
  // window ending at 2097076 and a record wanted at 2097000, 76 bytes are carried and the new
  // window begins at 65536 - 76 = 65460 in its buffer.
  char* const front = ahead_.data() + kCarried - carried;
  std::memcpy(front, window_.data() + window_at_ + (window_size_ - carried), carried);
  std::swap(window_, ahead_);
  window_at_ = kCarried - carried;
  window_offset_ = offset;
  window_size_ = carried + ahead_size_;
  // A read ahead that failed fails here, where the caller meets its bytes.
  error = ahead_error_;
  return true;
}

void BlockFile::ReadAhead() {
  const std::int64_t next = window_offset_ + static_cast<std::int64_t>(window_size_);
  if (next >= size_) return;
  if (!reader_) reader_ = std::make_unique<BackgroundJob>();
  // The swap may have left a buffer here without the room in front. No job is running now, so
  // resizing is harmless to it.
  if (ahead_.size() < kCarried + kWindowSize) ahead_.resize(kCarried + kWindowSize);
  ahead_offset_ = next;
  char* const to = ahead_.data() + kCarried;
  reader_->Start([this, to, next] { ahead_size_ = Fill(to, kWindowSize, next, ahead_error_); });
}

std::string_view BlockFile::Window(std::int64_t offset, std::size_t length, int place) {
  if (offset < 0 || offset >= size_) return {};
  length = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(length), size_ - offset));
  const bool inside = offset >= window_offset_ &&
                      offset + static_cast<std::int64_t>(length) <= window_offset_ + static_cast<std::int64_t>(window_size_);
  if (!inside) {
    Refill(offset, length, place);
    // The file may have shrunk since its size was taken.
    length = std::min(length, window_size_);
  }
  return {window_.data() + window_at_ + (offset - window_offset_), length};
}

std::string_view BlockFile::ReadBlock(std::int64_t number, int place) {
  if (number < 1) return {};
  return Window((number - 1) * kBlockSize, kBlockSize, place);
}

std::string_view BlockFile::ReadBytes(std::int64_t offset, std::size_t length, int place) {
  if (length == 0 && offset >= 0 && offset <= size_) return {};
  std::string_view bytes = Window(offset, length, place);
  // In a 40-byte file, 20 bytes from offset 30 come back as 10 and raise the failure.
  if (bytes.size() < length) Raise(FailureCode::kInputPastEnd, place, name_);
  return bytes;
}

std::string_view BlockFile::ReadSpan(std::int64_t offset, std::size_t length, int place) {
  return Window(offset, std::min(length, kWindowSize), place);
}

}  // namespace tputil
