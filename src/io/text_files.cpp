/*
 * Reads text files through a buffer refilled by Fill and writes them through one emptied by Flush.
 * On the output side, Flush either writes on the calling thread through WriteOut or hands the full
 * buffer to a background job, whose result Collect picks up later. Both ways end in Took when the
 * bytes landed or KeepWholeLines when they did not, and these two keep the count of held bytes,
 * the open line's length and the marks. Calls that use the descriptor directly settle the write in
 * hand first, so no two writes overlap.
 */
#include "io/text_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <utility>

#include "io/background_job.h"
#include "io/failure.h"
#include "io/file_names.h"
#include "io/places.h"
#include "io/write_fully.h"

namespace tputil {
namespace {
constexpr int kCtrlZ = 26;
constexpr std::size_t kReadChunk = 64 * 1024;
}  // namespace

TextInputFile::TextInputFile(const std::string& name, int place) : name_(ResolvePath(name)) {
  if (name.empty()) Raise(FailureCode::kBadFileName, place);
  // Opening a FIFO waits for a writer unless O_NONBLOCK; reads wait as
  // usual, and one with no writer ends the file at once.
  fd_ = ::open(name_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0) RaiseErrno(errno, place, name_);
  const int flags = ::fcntl(fd_, F_GETFL);
  if (flags >= 0) ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
  buffer_.resize(kReadChunk);
}

TextInputFile::~TextInputFile() {
  if (fd_ >= 0) ::close(fd_);
}

// True when a byte is ready at at_. ended_ is tested before the buffer, so bytes left behind a
// Ctrl+Z are not given out, and after a read of 0 the file is not read again.
bool TextInputFile::Fill() {
  if (ended_) return false;
  if (at_ < size_) return true;
  for (;;) {
    ssize_t got = ::read(fd_, buffer_.data(), buffer_.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) RaiseErrno(errno, places::kReadLine, name_);
    at_ = 0;
    size_ = static_cast<std::size_t>(got);
    if (got == 0) ended_ = true;
    return got > 0;
  }
}

int TextInputFile::Peek() {
  if (!Fill()) return -1;
  // Through unsigned char, byte 0xFF comes out as 255 and can't be taken for the -1 that means the
  // end.
  int c = static_cast<unsigned char>(buffer_[at_]);
  if (c == kCtrlZ) {
    ended_ = true;
    return -1;
  }
  return c;
}

int TextInputFile::Next() {
  int c = Peek();
  if (c >= 0) ++at_;
  return c;
}

bool TextInputFile::AtEnd() { return Peek() < 0; }

// A line ends at LF, CR LF, a lone CR or the end of the input, so a last line without a line end
// is still returned. The LF after a CR is looked for with Peek, which refills the buffer, so a
// pair split between two reads still counts as one line end.
std::string TextInputFile::ReadLine(int place) {
  if (AtEnd()) Raise(FailureCode::kInputPastEnd, place, name_);
  std::string line;
  while (line.size() < kMaxLineLength) {
    const int c = Next();
    if (c < 0 || c == '\n') break;
    if (c == '\r') {
      if (Peek() == '\n') Next();
      break;
    }
    line += static_cast<char>(c);
  }
  return line;
}

// One comma after the item is consumed, while a blank or line end is left for the next call to
// skip. "12, 7" gives "12" and then "7"; ",5" gives an empty item first.
std::string TextInputFile::ReadItem(int place) {
  while (Peek() == ' ' || Peek() == '\t' || Peek() == '\r' || Peek() == '\n') Next();
  if (AtEnd()) Raise(FailureCode::kInputPastEnd, place, name_);
  std::string item;
  for (int c = Peek(); c >= 0 && c != ' ' && c != ',' && c != '\r' && c != '\n' && item.size() < kMaxLineLength;
       c = Peek()) {
    item += static_cast<char>(c);
    Next();
  }
  if (Peek() == ',') Next();
  return item;
}

TextOutputFile::TextOutputFile(const std::string& name, int place, NameLookup lookup)
    : name_(lookup == NameLookup::kExact ? name : ResolvePath(name)) {
  if (name.empty()) Raise(FailureCode::kBadFileName, place);
  // A FIFO nobody reads refuses a non-blocking open with ENXIO, a file that
  // cannot be opened, where a blocking one would wait for a reader that
  // never comes. The writes block as usual.
  fd_ = ::open(name_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd_ < 0) RaiseErrno(errno, place, name_);
  const int flags = ::fcntl(fd_, F_GETFL);
  if (flags >= 0) ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
  buffer_ = std::make_unique_for_overwrite<char[]>(kBufferSize);
}

// The descriptor is closed by Close or the destructor from here on. given_ starts at 0 wherever
// the descriptor's offset stands.
TextOutputFile::TextOutputFile(int fd, std::string name) : fd_(fd), name_(std::move(name)) {
  buffer_ = std::make_unique_for_overwrite<char[]>(kBufferSize);
}

TextOutputFile::~TextOutputFile() {
  // Reached only when the program unwinds past an open file; what can still
  // be written is written, a failure here has nobody left to report to.
  if (fd_ >= 0) {
    try {
      FlushAll();
    } catch (const Failure&) {
    }
    behind_.reset();
    ::close(fd_);
  }
}

void TextOutputFile::WriteBehind() {
  if (behind_ || fd_ < 0) return;
  // The same size as buffer_, because Flush swaps the two.
  writing_ = std::make_unique_for_overwrite<char[]>(kBufferSize);
  behind_ = std::make_unique<BackgroundJob>();
}

void TextOutputFile::Collect() {
  if (!inHand_) return;
  // Cleared before anything can raise, so a failed write is reported once and a later Close or
  // destructor does not collect it again.
  inHand_ = false;
  behind_->Wait();
  if (writingError_ != 0) {
    KeepWholeLines(writing_.get(), writingLanded_);
    RaiseErrno(writingError_, places::kWriteFile, name_);
  }
  Took(writing_.get(), writingSize_);
}

void TextOutputFile::FlushAll() {
  Flush();
  Collect();
}

// Bytes too long for the buffer's room come here. Those of a whole buffer or more skip it and are
// written from the caller's memory before returning, even with a background job.
void TextOutputFile::WriteRawSlow(std::string_view bytes) {
  Flush();
  if (bytes.size() >= kBufferSize) {
    WriteOut(bytes.data(), bytes.size());
    return;
  }
  std::memcpy(buffer_.get(), bytes.data(), bytes.size());
  used_ = bytes.size();
}

void TextOutputFile::WriteOut(const char* data, std::size_t size) {
  Collect();  // the bytes before these first
  std::size_t landed = 0;
  if (const int error = WriteFully(fd_, data, size, &landed)) {
    KeepWholeLines(data, landed);
    RaiseErrno(error, places::kWriteFile, name_);
  }
  Took(data, size);
}

void TextOutputFile::Took(const char* data, std::size_t size) {
  given_ += static_cast<std::int64_t>(size);
  const void* last = size > 0 ? ::memrchr(data, '\n', size) : nullptr;
  // The bytes after the last LF: for "ab\r\ncd" the LF is at index 3, so 6 - 3 - 1 = 2. With no LF
  // the open line just grows by `size`.
  openLine_ = last ? data + size - static_cast<const char*>(last) - 1 : openLine_ + static_cast<std::int64_t>(size);
  // Marks the file now holds are dropped and the last one remembered: with ends 40, 90 and 130 and
  // given_ at 100, the second becomes heldMark_ and the third waits.
  std::size_t held = 0;
  while (held < marks_.size() && marks_[held].end <= given_) heldMark_ = marks_[held++].mark;
  marks_.erase(marks_.begin(), marks_.begin() + static_cast<std::ptrdiff_t>(held));
}

void TextOutputFile::KeepWholeLines(const char* data, std::size_t landed) {
  failed_ = true;
  // The line the write stopped in is cut off: what the file took of it.
  const void* last = landed > 0 ? ::memrchr(data, '\n', landed) : nullptr;
  // The open line may have begun in an earlier write. With openLine_ 5 and 3 bytes landed without
  // an LF, partial is 8 and given_ falls by 5.
  const std::int64_t partial = last ? data + landed - static_cast<const char*>(last) - 1
                                    : openLine_ + static_cast<std::int64_t>(landed);
  given_ += static_cast<std::int64_t>(landed) - partial;
  openLine_ = 0;
  if (partial > 0 && IsRegularFile()) {
    // Best effort: a file that cannot be cut still counts whole lines only.
    const off_t at = ::lseek(fd_, 0, SEEK_CUR);
    // ftruncate does not move the offset, so it is set back too; otherwise a later write would
    // leave a gap of zeros.
    if (at >= partial && ::ftruncate(fd_, at - partial) == 0) ::lseek(fd_, at - partial, SEEK_SET);
  }
  std::size_t kept = 0;
  while (kept < marks_.size() && marks_[kept].end <= given_) heldMark_ = marks_[kept++].mark;
  marks_.clear();
}

void TextOutputFile::Flush() {
  if (used_ == 0 || fd_ < 0) return;
  const std::size_t size = used_;
  used_ = 0;  // never written twice, even in part
  if (behind_) {
    // The job reads writing_ and writingSize_, so the previous write must be over before either
    // changes.
    Collect();
    std::swap(buffer_, writing_);
    writingSize_ = size;
    behind_->Start([this] { writingError_ = WriteFully(fd_, writing_.get(), writingSize_, &writingLanded_); });
    inHand_ = true;
    return;
  }
  WriteOut(buffer_.get(), size);
}

bool TextOutputFile::IsRegularFile() const {
  struct stat status {};
  return fd_ >= 0 && ::fstat(fd_, &status) == 0 && S_ISREG(status.st_mode);
}

std::int64_t TextOutputFile::Position() {
  // Buffered bytes would still move the offset. On a pipe the lseek fails and is raised.
  FlushAll();
  const off_t at = ::lseek(fd_, 0, SEEK_CUR);
  if (at < 0) RaiseErrno(errno, places::kWriteFile, name_);
  return at;
}

void TextOutputFile::WriteAt(std::int64_t offset, std::string_view bytes, std::size_t* written) {
  std::size_t done_here = 0;
  // Counts straight into the caller's variable, so it is right even when a failure is raised
  // midway.
  std::size_t& done = written ? *written : done_here;
  done = 0;
  Collect();
  while (done < bytes.size()) {
    const ssize_t wrote = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, offset + static_cast<off_t>(done));
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0) RaiseErrno(errno, places::kWriteFile, name_);
    done += static_cast<std::size_t>(wrote);
  }
}

void TextOutputFile::WriteAt(std::int64_t offset, std::span<const std::string_view> pieces, std::size_t* written) {
  std::size_t done_here = 0;
  std::size_t& done = written ? *written : done_here;
  done = 0;
  Collect();
  std::vector<iovec> vectors;
  std::size_t first = 0;  // the first piece not wholly written
  std::size_t into = 0;   // and its bytes that are
  // Moves first and into past `bytes` written bytes. For pieces of 3, 0 and 5 bytes with 4
  // written, it stops at the third piece with into at 1.
  const auto skipWritten = [&](std::size_t bytes) {
    for (; first < pieces.size(); ++first, into = 0) {
      const std::size_t rest = pieces[first].size() - into;
      if (bytes < rest) {
        into += bytes;
        return;
      }
      bytes -= rest;
    }
  };
  // Passes leading empty pieces; a call given only empty ones would write 0 and be taken for a
  // full disk. When all are empty, nothing is written.
  skipWritten(0);
  while (first < pieces.size()) {
    vectors.clear();
    // One call takes at most IOV_MAX pieces; the rest go in the next round.
    for (std::size_t i = first; i < pieces.size() && vectors.size() < IOV_MAX; ++i) {
      const std::size_t skip = i == first ? into : 0;
      vectors.push_back({const_cast<char*>(pieces[i].data()) + skip, pieces[i].size() - skip});
    }
    const ssize_t wrote =
        ::pwritev(fd_, vectors.data(), static_cast<int>(vectors.size()), offset + static_cast<off_t>(done));
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0) RaiseErrno(errno, places::kWriteFile, name_);
    // A regular file takes at least a byte of what it is given, or says why not.
    if (wrote == 0) RaiseErrno(ENOSPC, places::kWriteFile, name_);
    done += static_cast<std::size_t>(wrote);
    skipWritten(static_cast<std::size_t>(wrote));
  }
}

void TextOutputFile::CutAt(std::int64_t size) {
  FlushAll();
  // The next byte starts at `size`, so a failed write must not cut back into what lies before it.
  openLine_ = 0;
  if (::ftruncate(fd_, size) != 0) RaiseErrno(errno, places::kWriteFile, name_);
  SeekTo(size);
}

void TextOutputFile::SeekTo(std::int64_t offset) {
  FlushAll();
  if (::lseek(fd_, offset, SEEK_SET) < 0) RaiseErrno(errno, places::kWriteFile, name_);
}

void TextOutputFile::Sync() {
  if (fd_ < 0) return;
  FlushAll();
  // A pipe or a device keeps nothing to sync, and says so with EINVAL.
  if (::fsync(fd_) != 0 && errno != EINVAL) RaiseErrno(errno, places::kWriteFile, name_);
}

void TextOutputFile::Close() {
  if (fd_ < 0) return;
  const int fd = fd_;
  try {
    FlushAll();
  } catch (const Failure&) {
    // The job goes before the descriptor it writes to, and fd_ is cleared so that neither the
    // destructor nor a second Close closes that number again.
    behind_.reset();
    fd_ = -1;
    ::close(fd);
    throw;
  }
  behind_.reset();
  fd_ = -1;
  // On Linux the descriptor is released even when close reports EINTR, so that is no failure and
  // close is not repeated.
  if (::close(fd) != 0 && errno != EINTR) RaiseErrno(errno, places::kCloseFile, name_);
}

}  // namespace tputil
