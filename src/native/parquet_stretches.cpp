#include "native/parquet_stretches.h"

#include <memory>
#include <string_view>
#include <system_error>

#include "io/background_job.h"
#include "native/parquet_row_group.h"

namespace tputil {
namespace {

// What a stretch gives back: its whole row groups, and its rows counted.
struct ParquetStretch {
  BuiltGroups groups;
  ParquetRows rows;
  void Clear() {
    groups.Clear();
    rows = {};
  }
};

// The builders' buffers given back to the system side by side, a thread
// for each: the kernel takes about a millisecond to take back a thread's
// few megabytes, which one after another would add up to a tenth of the
// run. A thread that cannot start leaves its builder to the caller.
void ReleaseSideBySide(std::vector<RowWorker>& workers) {
  if (workers.size() < 2) return;
  std::vector<std::unique_ptr<BackgroundJob>> jobs;
  try {
    for (RowWorker& worker : workers) {
      jobs.push_back(std::make_unique<BackgroundJob>());
      jobs.back()->Start([&worker] { worker.rowGroups.reset(); });
    }
  } catch (const std::system_error&) {
  }
  for (const auto& job : jobs) job->Wait();
}

}  // namespace

ParquetRows WriteParquetInStretches(BlockFile& file, const DatabaseState& state, const StretchPlan& plan,
                                    std::vector<RowWorker>& workers, ParquetWriter& writer, bool keepDeleted,
                                    const std::function<void(std::int64_t written)>& progress) {
  for (RowWorker& worker : workers) worker.rowGroups = std::make_unique<RowGroupBuilder>(writer.shape());
  ParquetRows all;
  WalkInStretches<ParquetStretch>(
      file, state, plan, workers,
      [keepDeleted](RowWorker& worker, ParquetStretch& stretch, std::string_view record) {
        if (!keepDeleted && record[0] != ' ') {
          ++stretch.rows.leftOut;
          return;
        }
        worker.rowGroups->Add(worker.cells->Cells(record), stretch.groups);
        ++stretch.rows.written;
      },
      [](RowWorker& worker, ParquetStretch& stretch) { worker.rowGroups->End(stretch.groups); },
      [&](ParquetStretch& stretch) {
        writer.Append(stretch.groups);
        all.written += stretch.rows.written;
        all.leftOut += stretch.rows.leftOut;
        progress(all.written);
      });
  ReleaseSideBySide(workers);
  return all;
}

}  // namespace tputil
