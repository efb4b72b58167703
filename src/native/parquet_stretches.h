// The rows of a Parquet file made on every core: the records walked in
// stretches (dbf/record_stretches.h), each stretch's rows built into whole
// row groups on its thread by that thread's own builder, and the groups
// appended to the file in record order on the calling thread. A stretch
// is one row group, or more where it holds more than the writer's bound,
// and every group begins anew, so the file is the same byte for byte
// whatever the number of threads, or with none.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "dbf/database.h"
#include "dbf/record_stretches.h"
#include "io/block_file.h"
#include "native/parquet_writer.h"
#include "native/row_workers.h"

namespace tputil {

struct ParquetRows {
  std::int64_t written = 0;
  std::int64_t leftOut = 0;  // deleted records, unless kept
};

// The records of `file` as `plan` cuts them, one worker for each of its
// threads (their cells make the rows), into `writer`, which is then ready
// to Finish. `progress` is told the rows written after each stretch.
ParquetRows WriteParquetInStretches(BlockFile& file, const DatabaseState& state, const StretchPlan& plan,
                                    std::vector<RowWorker>& workers, ParquetWriter& writer, bool keepDeleted,
                                    const std::function<void(std::int64_t written)>& progress);

}  // namespace tputil
