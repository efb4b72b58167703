/*
 * Copies rows into one flat array of cells and their texts into blocks of memory, pointing each
 * cell at its copy. Clear rewinds to the first block, so later rows overwrite the old texts.
 */
#include "native/cell_rows.h"

#include <algorithm>
#include <cstring>

namespace tputil {
namespace {
constexpr std::size_t kBlockSize = 64 << 10;
constexpr std::size_t kAfter = 8;
}  // namespace

void CellRows::Add(std::span<const Cell> row) {
  if (columns_ == 0) columns_ = row.size();
  for (const Cell& cell : row) {
    Cell& kept = cells_.emplace_back(cell);
    if (!cell.text.empty()) kept.text = Keep(cell.text);
  }
}

void CellRows::Clear() {
  cells_.clear();
  block_ = 0;
  used_ = 0;
}

std::string_view CellRows::Keep(std::string_view text) {
  const std::size_t need = text.size() + kAfter;
  // Room too small for this text is passed over and stays unused until Clear.
  while (block_ < blocks_.size() && sizes_[block_] - used_ < need) {
    ++block_;
    used_ = 0;
  }
  if (block_ == blocks_.size()) {
    // A text longer than a usual block gets one of its own size, hence sizes_.
    const std::size_t size = std::max(kBlockSize, need);
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(size));
    sizes_.push_back(size);
  }
  char* const to = blocks_[block_].get() + used_;
  std::memcpy(to, text.data(), text.size());
  std::memset(to + text.size(), ' ', kAfter);
  used_ += need;
  return {to, text.size()};
}

}  // namespace tputil
