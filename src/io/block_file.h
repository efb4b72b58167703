// The database file, read only, as 32-byte blocks. The bytes come through a
// window of the file held in memory, so reading block after block costs no
// system call per block and memory stays bounded whatever the file's size.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "io/file_names.h"

namespace tputil {

class BlockFile {
 public:
  static constexpr int kBlockSize = 32;

  BlockFile(const std::string& name, int place, NameLookup lookup = NameLookup::kPc);
  ~BlockFile();
  BlockFile(const BlockFile&) = delete;
  BlockFile& operator=(const BlockFile&) = delete;

  std::int64_t size() const { return size_; }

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
  // Bytes from `offset`, as many of `length` as the file holds.
  std::string_view Window(std::int64_t offset, std::size_t length, int place);

  int fd_ = -1;
  std::string name_;
  std::int64_t size_ = 0;
  std::vector<char> window_;
  std::int64_t window_offset_ = 0;
  std::size_t window_size_ = 0;
};

}  // namespace tputil
