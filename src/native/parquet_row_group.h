// Whole row groups of a Parquet file built apart from the file, so that a
// thread of its own can build the groups of its rows: the rows' cells into
// column chunks and a compressor of the builder's own, each group's pages
// laid one after another with the facts the footer says of them. The file
// only appends the bytes and keeps the facts.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "native/byte_buffer.h"
#include "native/native_columns.h"
#include "native/parquet_column.h"
#include "native/parquet_compression.h"
#include "native/parquet_footer.h"
#include "native/parquet_types.h"

namespace tputil {

// What every row group of a file shares.
struct RowGroupShape {
  std::vector<ParquetType> types;  // of each column
  ParquetCompression compression = ParquetCompression::kZstd;
  std::size_t rowGroupBytes = 64 << 20;  // a group ends once it holds this much encoded data
  std::size_t pageBytes = 1 << 20;       // a page once its values take this much
};

// The shape of the row groups of `columns`, with pages small enough that
// the open pages of many columns fit a group.
RowGroupShape ShapeOf(const std::vector<Column>& columns, ParquetCompression compression, std::size_t rowGroupBytes);

// Whole row groups, as they go into the file.
struct BuiltGroups {
  ByteBuffer bytes;                   // the groups' pages, one group after another
  std::vector<RowGroupFacts> groups;  // each fileOffset from the start of `bytes`
  // Per column, of the groups' rows: numbers rounded to the field's
  // decimals, and numbers made null for having more digits than the type holds.
  std::vector<std::int64_t> rounded;
  std::vector<std::int64_t> tooWide;

  void Clear();
};

class RowGroupBuilder {
 public:
  explicit RowGroupBuilder(const RowGroupShape& shape);
  RowGroupBuilder(const RowGroupBuilder&) = delete;
  RowGroupBuilder& operator=(const RowGroupBuilder&) = delete;

  // One value per column into the open group; a group grown to the shape's
  // bound is ended into `to`.
  void Add(const std::vector<Cell>& cells, BuiltGroups& to);
  // Ends the open group into `to`, if it has rows. Each group begins anew
  // (its own dictionaries, its own choice of plain values), so what a group
  // holds depends on its rows alone.
  void End(BuiltGroups& to);

 private:
  PageCompressor compressor_;  // before the chunks, which use it
  std::vector<std::unique_ptr<ColumnChunk>> chunks_;
  std::int64_t rows_ = 0;  // of the open group
  std::size_t rowGroupBytes_;
};

}  // namespace tputil
