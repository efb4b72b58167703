// A Parquet file of the rows: every column optional, a missing value a
// null; row groups of about 64 MB of encoded data, so that memory stays
// flat whatever the number of rows; pages of about 1 MB, compressed; the
// source database, its code page and its field names in the metadata.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "io/text_files.h"
#include "native/native_writer.h"
#include "native/parquet_column.h"
#include "native/parquet_compression.h"
#include "native/parquet_footer.h"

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

  void WriteRow(const std::vector<Cell>& cells) override;
  // Writes the last row group and the footer.
  void Finish() override;

  // Per column, the numbers rounded to the field's decimals, and those made
  // null for having more digits than the column's type holds.
  std::vector<std::int64_t> rounded() const;
  std::vector<std::int64_t> tooWide() const;

 private:
  void EndRowGroup();
  void Write(std::string_view bytes);

  TextOutputFile& out_;
  PageCompressor compressor_;
  std::vector<std::unique_ptr<ColumnChunk>> chunks_;
  FileFacts file_;
  std::int64_t offset_ = 0;  // bytes written so far
  std::int64_t groupRows_ = 0;
  std::size_t rowGroupBytes_;
};

}  // namespace tputil
