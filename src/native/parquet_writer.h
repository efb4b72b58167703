// A Parquet file of the rows: every column optional, a missing value a
// null; row groups of at most about 64 MB of encoded data, so that memory
// stays flat whatever the number of rows; pages of about 1 MB, compressed;
// the source database, its code page and its field names in the metadata.
// The rows come one at a time, or in whole row groups built apart (on
// threads of their own).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "io/text_files.h"
#include "native/native_writer.h"
#include "native/parquet_footer.h"
#include "native/parquet_row_group.h"

namespace tputil {

struct ParquetOptions {
  ParquetCompression compression = ParquetCompression::kZstd;
  std::string database;  // the source's name, for the metadata
  std::string codePage;
  // A row group goes out once its pages hold about this many bytes of
  // encoded data, before compression: what is held for it is no more.
  std::size_t rowGroupBytes = 64 << 20;
};

class ParquetWriter : public NativeWriter {
 public:
  // Writes the file's first bytes.
  ParquetWriter(TextOutputFile& out, const std::vector<Column>& columns, const ParquetOptions& options);

  // What every row group of the file shares, for builders of groups apart.
  const RowGroupShape& shape() const { return shape_; }

  // A row into the writer's own row group.
  void WriteRow(const std::vector<Cell>& cells) override;
  // Whole groups built apart, written after those before.
  void Append(const BuiltGroups& built);
  // Writes the last row group and the footer.
  void Finish() override;

  // Per column, the numbers rounded to the field's decimals, and those made
  // null for having more digits than the column's type holds.
  const std::vector<std::int64_t>& rounded() const { return rounded_; }
  const std::vector<std::int64_t>& tooWide() const { return tooWide_; }

 private:
  void Write(std::string_view bytes);

  TextOutputFile& out_;
  RowGroupShape shape_;
  std::unique_ptr<RowGroupBuilder> own_;  // for the rows written one at a time
  BuiltGroups ended_;                     // by own_
  FileFacts file_;
  std::int64_t offset_ = 0;  // bytes written so far
  std::vector<std::int64_t> rounded_;
  std::vector<std::int64_t> tooWide_;
};

}  // namespace tputil
