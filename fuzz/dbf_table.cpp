// The header, the field table and every record of a database file, read by
// the same calls the program makes, from a file holding the input.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "io/block_file.h"
#include "io/failure.h"
#include "dbf/table_reader.h"

namespace {

constexpr int kPlace = 1;
// Enough records to reach every path of the reader, few enough to stay fast.
constexpr std::int64_t kMostRecords = 256;

void ReadEverything(tputil::BlockFile& file) {
  tputil::DatabaseState state;
  tputil::FieldTable fields;
  if (!tputil::LoadTable(file, state, fields)) return;
  if (state.fieldCount != static_cast<int>(fields.size())) std::abort();
  tputil::ComputeFieldLayout(state, fields);
  const std::int64_t last = std::min(state.recordCount, kMostRecords);
  tputil::CurrentRecord record;
  for (std::int64_t number = 1; number <= last; ++number) {
    try {
      tputil::ReadRecord(file, state, number, record);
    } catch (const tputil::Failure&) {
      break;
    }
    if (static_cast<std::int64_t>(record.text.size()) != state.recordWidth) std::abort();
    for (const tputil::FieldEntry& field : fields) {
      if (static_cast<int>(record.Field(field).size()) != field.width) std::abort();
    }
  }
  // The fast path must agree with the record-at-a-time one.
  std::int64_t first = 1;
  while (first <= last) {
    tputil::RecordRun run = tputil::ReadRecordRun(file, state, first, last - first + 1);
    if (run.count == 0) break;
    if (static_cast<std::int64_t>(run.bytes.size()) != run.count * state.recordWidth) std::abort();
    tputil::ReadRecord(file, state, first, record);
    if (run.bytes.substr(0, record.text.size()) != record.text) std::abort();
    first += run.count;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int fd = ::memfd_create("table", 0);
  if (fd < 0) std::abort();
  if (::write(fd, data, size) != static_cast<ssize_t>(size)) std::abort();
  try {
    tputil::BlockFile file("/proc/self/fd/" + std::to_string(fd), kPlace);
    ReadEverything(file);
  } catch (const tputil::Failure&) {
  }
  ::close(fd);
  return 0;
}
