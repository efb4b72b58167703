#include "export/sdf_writer.h"

#include "console/failure.h"
#include "dbf/table_reader.h"

namespace tputil {
namespace {

void WriteLine(TextOutputFile& sdf, std::string_view stored_record) {
  sdf.WriteRaw(stored_record.substr(1));
  sdf.WriteRaw("\r\n");
}

}  // namespace

void WriteSdfRecords(BlockFile& table, Database& database, TextOutputFile& sdf,
                     const std::function<void(std::int64_t)>& written_so_far) {
  const DatabaseState& state = database.state;
  std::int64_t written = 0;
  try {
    while (written < state.recordCount) {
      const RecordRun run = ReadRecordRun(table, state, written + 1, state.recordCount - written);
      if (run.count == 0) {
        // A record longer than a read, or one that runs past the end.
        ReadRecord(table, state, written + 1, database.record);
        WriteLine(sdf, database.record.text);
        ++written;
      } else {
        const auto width = static_cast<std::size_t>(state.recordWidth);
        for (std::size_t at = 0; at < run.bytes.size(); at += width) {
          WriteLine(sdf, run.bytes.substr(at, width));
          ++written;
        }
        ReadRecord(table, state, written, database.record);
      }
      written_so_far(written);
    }
  } catch (const Failure&) {
    if (written > 0) written_so_far(written);
    throw;
  }
}

}  // namespace tputil
