// The database file, read only, as 32-byte blocks. The bytes come through a
// window of the file held in memory, so reading block after block costs no
// system call per block and memory stays bounded whatever the file's size.
// Once the file is read window after window, the next window is read ahead
// by a thread of its own while the caller works through the one in hand.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "io/file_names.h"

namespace tputil {

class BackgroundJob;

class BlockFile {
 public:
  static constexpr int kBlockSize = 32;

  BlockFile(const std::string& name, int place, NameLookup lookup = NameLookup::kPc);
  ~BlockFile();
  BlockFile(const BlockFile&) = delete;
  BlockFile& operator=(const BlockFile&) = delete;

  // Another reader of the same open file, with a window of its own, for
  // reading a stretch of it on another thread. It reads nothing ahead: it
  // is meant for a pass that does little with the bytes, which would only
  // wait for the thread reading ahead.
  std::unique_ptr<BlockFile> Another(int place) const;

  std::int64_t size() const { return size_; }
  // The file's name as opened, which its failures carry.
  const std::string& name() const { return name_; }

  // Block `number` (from 1): file bytes 32(number - 1) to 32 number - 1.
  // Shorter than 32 bytes at the end of the file, empty past it.
  std::string_view ReadBlock(std::int64_t number, int place);

  // `length` bytes from file byte `offset` (from 0), valid until the next
  // read. A range that does not lie wholly inside the file is an
  // input-past-end failure.
  std::string_view ReadBytes(std::int64_t offset, std::size_t length, int place);

  // Up to `length` bytes from file byte `offset`, valid until the next read:
  // as many as the file holds there, but no more than one window, so that a
  // long stretch of the file is read piece by piece. Empty past the end.
  std::string_view ReadSpan(std::int64_t offset, std::size_t length, int place);

 private:
  BlockFile(int fd, std::string name, std::int64_t size, bool readsAhead);

  // Bytes from `offset`, as many of `length` as the file holds.
  std::string_view Window(std::int64_t offset, std::size_t length, int place);
  // The window moved to start at `offset`, from the read ahead when it
  // brought what follows the window in hand.
  void Refill(std::int64_t offset, std::size_t length, int place);
  bool TakeReadAhead(std::int64_t offset, std::size_t length, int& error);
  // Starts reading the bytes after the window, when the file goes on.
  void ReadAhead();
  // Up to `size` bytes at `offset` into `to`: how many, and in `error` the
  // errno of a failed read (0 when none).
  std::size_t Fill(char* to, std::size_t size, std::int64_t offset, int& error) const;

  int fd_ = -1;
  std::string name_;
  std::int64_t size_ = 0;
  std::vector<char> window_;
  std::size_t window_at_ = 0;  // where in window_ the window begins
  std::int64_t window_offset_ = 0;
  std::size_t window_size_ = 0;

  bool readsAhead_ = true;
  std::unique_ptr<BackgroundJob> reader_;  // started when the walk starts
  std::vector<char> ahead_;                // what it reads, after room for what is carried over
  std::int64_t ahead_offset_ = -1;         // from where; -1 when nothing is read ahead
  std::size_t ahead_size_ = 0;
  int ahead_error_ = 0;
};

}  // namespace tputil
