// Walking the records of the file from one record to the last, a read of
// the file at a time: the loop that the export and the report share.
#pragma once

#include <cstdint>
#include <string_view>

#include "io/block_file.h"
#include "dbf/database.h"
#include "dbf/table_reader.h"

namespace tputil {

// What a visit of some records says: how many of them it took (at least
// one), and whether the walk goes on after them.
struct RecordsTaken {
  std::int64_t count = 0;
  bool goOn = true;
};

// Records `first` to the record count, as stored, each with its flag:
// `visit(number, records)` is given the number of the first of them and
// recordWidth bytes a record, as many as one read of the file brings in, or
// a single record read on its own when it does not lie wholly inside one
// read. The current record is left as the last one taken; a record read on
// its own is current before its visit, one of a run only after it. False
// when a visit stopped the walk.
template <typename Visit>
bool ForEachRecordRun(BlockFile& file, const DatabaseState& state, CurrentRecord& record, std::int64_t first,
                      Visit&& visit) {
  const auto width = static_cast<std::size_t>(state.recordWidth);
  for (std::int64_t next = first; next <= state.recordCount;) {
    const RecordRun run = ReadRecordRun(file, state, next, state.recordCount - next + 1);
    if (run.count == 0) {
      // A record longer than a read, or one that runs past the end.
      ReadRecord(file, state, next, record);
      ++next;
      if (!visit(next - 1, std::string_view(record.text)).goOn) return false;
      continue;
    }
    const RecordsTaken taken = visit(next, run.bytes);
    next += taken.count;
    TakeAsCurrentRecord(next - 1, run.bytes.substr(static_cast<std::size_t>(taken.count - 1) * width, width), record);
    if (!taken.goOn) return false;
  }
  return true;
}

// `each(record)` for records 1 to the record count in order, as stored, each
// with its flag: the walk above a record at a time, for work that needs no
// current record. `each` may read other files, never this one.
template <typename Each>
void ForEachRecord(BlockFile& file, const DatabaseState& state, Each&& each) {
  CurrentRecord scratch;
  const auto width = static_cast<std::size_t>(state.recordWidth);
  ForEachRecordRun(file, state, scratch, 1, [&](std::int64_t, std::string_view records) {
    const std::size_t count = records.size() / width;
    for (std::size_t i = 0; i < count; ++i) each(records.substr(i * width, width));
    return RecordsTaken{static_cast<std::int64_t>(count), true};
  });
}

}  // namespace tputil
