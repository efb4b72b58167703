// What each thread of a walk in stretches keeps to make a native file's
// rows: cells of its own, for memos a reader of the memo file of its own,
// for a Parquet file a builder of row groups of its own; the faults each
// counts are added up once the walk is done.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dbf/memo_file.h"
#include "dbf/record_stretches.h"
#include "io/text_decoder.h"
#include "native/native_columns.h"
#include "native/parquet_row_group.h"
#include "native/record_cells.h"
#include "native/value_faults.h"

namespace tputil {

struct RowWorker {
  std::unique_ptr<MemoFile> ownMemo;  // for every thread but the first, which reads the one given
  std::unique_ptr<RecordCells> cells;
  std::vector<std::size_t> longest;  // the longest text of each column, as the walk that measures them finds it
  std::vector<std::string> memos;    // the memos of the record in hand, for that walk
  std::vector<char> text;            // a text's bytes as a C string, for the writing of a row
  std::unique_ptr<RowGroupBuilder> rowGroups;  // a Parquet file's, made by its writer's shape
};

// The workers `plan` needs, their cells made by `rules`. `memo`, which may
// be null, is the memo file: the first worker reads it, the others open
// the same file again with `layout`.
std::vector<RowWorker> MakeRowWorkers(const StretchPlan& plan, const std::vector<Column>& columns,
                                      const TextDecoder& decoder, MemoFile* memo, MemoLayout layout,
                                      const CellRules& rules);

// The faults the workers counted, column by column, all together.
std::vector<FaultCounts> CountedFaults(const std::vector<RowWorker>& workers);

// The longest text of each column any worker measured.
std::vector<std::size_t> LongestTexts(const std::vector<RowWorker>& workers);

}  // namespace tputil
