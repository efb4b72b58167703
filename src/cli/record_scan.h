// Every record of the database in order, as stored, read a run at a time.
#pragma once

#include <string_view>

#include "io/block_file.h"
#include "dbf/database.h"
#include "dbf/table_reader.h"

namespace tputil {

// `each(record)` for records 1 to recordCount, each with its deletion flag.
// A record that runs past the end of the file is an input-past-end failure.
template <typename Each>
void ScanRecords(BlockFile& file, const DatabaseState& state, Each&& each) {
  CurrentRecord single;
  const auto width = static_cast<std::size_t>(state.recordWidth);
  for (std::int64_t done = 0; done < state.recordCount;) {
    const RecordRun run = ReadRecordRun(file, state, done + 1, state.recordCount - done);
    if (run.count == 0) {
      ReadRecord(file, state, done + 1, single);
      each(std::string_view(single.text));
      ++done;
      continue;
    }
    // The run is valid until the next read, and `each` may read the memo
    // file, never the database.
    for (std::int64_t i = 0; i < run.count; ++i) each(run.bytes.substr(static_cast<std::size_t>(i) * width, width));
    done += run.count;
  }
}

}  // namespace tputil
