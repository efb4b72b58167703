#include "export/sdf_writer.h"

#include <algorithm>
#include <cstring>

#include "io/failure.h"
#include "dbf/table_reader.h"

namespace tputil {
namespace {

void WriteLine(TextOutputFile& sdf, std::string_view stored_record) {
  sdf.WriteRaw(stored_record.substr(1));
  sdf.WriteRaw("\r\n");
}

// Records side by side as stored, each written without its flag byte and
// with CR LF, straight into the file's buffer: one copy per record.
// `written` counts the records as they go into the buffer, and
// `written_so_far` is told after each buffer's worth: before a slow file can
// hold the writing up, the records so far are counted.
void WriteRun(TextOutputFile& sdf, std::string_view records, std::size_t width, std::int64_t& written,
              const std::function<void(std::int64_t)>& written_so_far) {
  const std::size_t line = width + 1;
  const std::size_t per_fill = TextOutputFile::kBufferSize / line;
  const char* from = records.data();
  for (std::size_t left = records.size() / width; left > 0;) {
    const std::size_t count = std::min(left, per_fill);
    char* to = sdf.Reserve(count * line);
    for (std::size_t i = 0; i < count; ++i, from += width, to += line) {
      std::memcpy(to, from + 1, width - 1);
      to[width - 1] = '\r';
      to[width] = '\n';
    }
    sdf.Commit(count * line);
    left -= count;
    written += static_cast<std::int64_t>(count);
    written_so_far(written);
  }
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
        written_so_far(++written);
      } else {
        WriteRun(sdf, run.bytes, static_cast<std::size_t>(state.recordWidth), written, written_so_far);
        ReadRecord(table, state, written, database.record);
      }
    }
  } catch (const Failure&) {
    if (written > 0) written_so_far(written);
    throw;
  }
}

}  // namespace tputil
