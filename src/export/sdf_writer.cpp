#include "export/sdf_writer.h"

#include <algorithm>
#include <cstring>

#include "io/failure.h"
#include "dbf/record_walk.h"

namespace tputil {
namespace {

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
  const auto width = static_cast<std::size_t>(database.state.recordWidth);
  std::int64_t written = 0;
  const std::int64_t before = sdf.held();
  try {
    ForEachRecordRun(table, database.state, database.record, 1, [&](std::int64_t, std::string_view records) {
      WriteRun(sdf, records, width, written, written_so_far);
      return RecordsTaken{static_cast<std::int64_t>(records.size() / width)};
    });
    // Flushed now rather than when the file is closed, so that the count
    // can still say what a failed last write left in the file.
    sdf.Flush();
  } catch (const Failure&) {
    // The lines still buffered go now, as far as they can: the count is
    // then of the lines the file holds, all of the same length.
    try {
      sdf.Flush();
    } catch (const Failure&) {
    }
    if (sdf.failed()) written = (sdf.held() - before) / static_cast<std::int64_t>(width + 1);
    if (written > 0 || sdf.failed()) written_so_far(written);
    throw;
  }
}

}  // namespace tputil
