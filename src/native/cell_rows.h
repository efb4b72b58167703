// The rows of a stretch of records as cells, each cell's text held with
// them: rows made on one thread and written on another.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "native/native_columns.h"

namespace tputil {

class CellRows {
 public:
  // `row` copied in, its texts with it; every row has as many cells as the first.
  void Add(std::span<const Cell> row);
  std::size_t size() const { return columns_ == 0 ? 0 : cells_.size() / columns_; }
  // Row `i`'s cells, valid until Clear.
  std::span<const Cell> Row(std::size_t i) const { return {cells_.data() + i * columns_, columns_}; }
  // Empty, keeping its room.
  void Clear();

 private:
  // A copy of `text` with the 8 readable bytes after it that a cell's text has.
  std::string_view Keep(std::string_view text);

  std::size_t columns_ = 0;
  std::vector<Cell> cells_;
  // The texts, in blocks that never move once made, so the cells' views hold.
  std::vector<std::unique_ptr<char[]>> blocks_;
  std::vector<std::size_t> sizes_;
  std::size_t block_ = 0;  // the block being filled
  std::size_t used_ = 0;   // of it
};

}  // namespace tputil
