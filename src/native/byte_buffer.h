// Bytes gathered in memory through the calls an output file takes
// (WriteRaw, Reserve, Commit), so that a row can be formatted into either.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

namespace tputil {

class ByteBuffer {
 public:
  void WriteRaw(std::string_view bytes) {
    std::memcpy(Reserve(bytes.size()), bytes.data(), bytes.size());
    used_ += bytes.size();
  }
  // Room for `size` bytes at the end, which Commit then takes.
  char* Reserve(std::size_t size) {
    if (size > capacity_ - used_) Grow(size);
    return bytes_.get() + used_;
  }
  void Commit(std::size_t size) { used_ += size; }

  std::string_view view() const { return {bytes_.get(), used_}; }
  // Empty, keeping its room.
  void Clear() { used_ = 0; }

 private:
  void Grow(std::size_t size) {
    std::size_t capacity = capacity_ == 0 ? std::size_t{64} << 10 : capacity_ * 2;
    while (capacity - used_ < size) capacity *= 2;
    auto bytes = std::make_unique_for_overwrite<char[]>(capacity);
    if (used_ > 0) std::memcpy(bytes.get(), bytes_.get(), used_);
    bytes_ = std::move(bytes);
    capacity_ = capacity;
  }

  std::unique_ptr<char[]> bytes_;
  std::size_t used_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace tputil
