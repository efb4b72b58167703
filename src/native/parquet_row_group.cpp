/*
 * Gathers rows into one chunk per column and lays finished groups into a BuiltGroups, with the
 * facts the footer needs. Add ends a group by itself once enough encoded data is held; the caller
 * must call End for the rows left over. The chunks are reused from group to group.
 */
#include "native/parquet_row_group.h"

#include <algorithm>

namespace tputil {
namespace {

constexpr std::size_t kLargestPage = 1 << 20;
constexpr std::size_t kSmallestPage = 64 << 10;
// Rows between two looks at the row group's size.
constexpr std::int64_t kHeldEvery = 256;

}  // namespace

RowGroupShape ShapeOf(const std::vector<Column>& columns, ParquetCompression compression, std::size_t rowGroupBytes) {
  RowGroupShape shape;
  for (const Column& column : columns) shape.types.push_back(ParquetTypeOf(column));
  shape.compression = compression;
  shape.rowGroupBytes = rowGroupBytes;
  // A quarter of the group shared among the columns, within bounds: at 64 MiB, 10 columns would
  // give 1.6 MiB, cut to 1 MiB, and 100 give about 164 KiB.
  shape.pageBytes =
      std::clamp(rowGroupBytes / (4 * std::max<std::size_t>(columns.size(), 1)), kSmallestPage, kLargestPage);
  return shape;
}

void BuiltGroups::Clear() {
  bytes.Clear();
  groups.clear();
  std::fill(rounded.begin(), rounded.end(), 0);
  std::fill(tooWide.begin(), tooWide.end(), 0);
}

RowGroupBuilder::RowGroupBuilder(const RowGroupShape& shape)
    : compressor_(shape.compression), rowGroupBytes_(shape.rowGroupBytes) {
  for (const ParquetType& type : shape.types) {
    chunks_.push_back(std::make_unique<ColumnChunk>(type, compressor_, shape.pageBytes));
  }
}

void RowGroupBuilder::Add(const std::vector<Cell>& cells, BuiltGroups& to) {
  for (std::size_t i = 0; i < chunks_.size(); ++i) chunks_[i]->Add(cells[i]);
  // A group that reaches the bound between two looks takes up to 255 more rows before it ends
  // here.
  if (++rows_ % kHeldEvery != 0) return;
  std::size_t encoded = 0;
  for (const auto& chunk : chunks_) encoded += chunk->encoded();
  if (encoded >= rowGroupBytes_) End(to);
}

void RowGroupBuilder::End(BuiltGroups& to) {
  if (rows_ == 0) return;
  to.rounded.resize(chunks_.size());
  to.tooWide.resize(chunks_.size());
  RowGroupFacts group;
  group.rows = rows_;
  // Measured before this group's pages are appended, so it is where they start.
  group.fileOffset = static_cast<std::int64_t>(to.bytes.view().size());
  for (std::size_t i = 0; i < chunks_.size(); ++i) {
    ColumnChunk& chunk = *chunks_[i];
    group.chunks.push_back(chunk.Finish());
    for (const std::string* bytes : {&chunk.dictionaryPage(), &chunk.pages()}) {
      if (!bytes->empty()) to.bytes.WriteRaw(*bytes);
    }
    // Added, not assigned, because `to` may already hold earlier groups; read before Restart
    // readies the chunk.
    to.rounded[i] += chunk.rounded();
    to.tooWide[i] += chunk.tooWide();
    chunk.Restart();
  }
  to.groups.push_back(std::move(group));
  rows_ = 0;
}

}  // namespace tputil
