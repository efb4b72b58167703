// The footer of a Parquet file: its FileMetaData in Thrift's compact
// protocol, with the schema, the row groups and their column chunks, the
// key-value metadata and the order each column's statistics sort in.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "native/parquet_column.h"
#include "native/parquet_types.h"

namespace tputil {

struct RowGroupFacts {
  std::int64_t rows = 0;
  std::int64_t fileOffset = 0;     // of its first page
  std::vector<ChunkFacts> chunks;  // offsets from the file's start
};

struct FileFacts {
  std::vector<std::string> names;
  std::vector<ParquetType> types;
  ParquetCompression codec = ParquetCompression::kZstd;
  std::vector<RowGroupFacts> rowGroups;
  std::vector<std::pair<std::string, std::string>> metadata;
};

std::string FileMetaDataBytes(const FileFacts& file);

}  // namespace tputil
