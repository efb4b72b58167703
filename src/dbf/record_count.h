// Counting the records that a test takes, with the file cut into stretches
// that threads of their own read side by side: a pass that only counts goes
// as fast as the file can be read, and several readers read it faster than
// one.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <string_view>
#include <vector>

#include "io/background_job.h"
#include "io/block_file.h"
#include "dbf/database.h"
#include "dbf/places.h"
#include "dbf/record_walk.h"

namespace tputil {

// What a count's visit makes of a record.
enum class CountVisit { kTake, kPass, kStop };

// How many stretches a count of `records` records of `width` bytes is cut
// into: one for a file read in a moment, else one a processor, up to a few.
int CountingStretches(std::int64_t records, std::int64_t width);

// Of records first to last (each as stored, its flag first), how many
// `takes` takes, counted into `count`; false when a visit said stop.
template <typename Visit>
bool CountRecordsOf(BlockFile& file, const DatabaseState& state, CurrentRecord& record, std::int64_t first,
                    std::int64_t last, std::int64_t& count, Visit& visit) {
  DatabaseState stretch = state;
  stretch.recordCount = last;
  const auto width = static_cast<std::size_t>(state.recordWidth);
  return ForEachRecordRun(file, stretch, record, first, [&](std::int64_t, std::string_view run) {
    const auto records = static_cast<std::int64_t>(run.size() / width);
    for (std::int64_t i = 0; i < records; ++i) {
      switch (visit(run.substr(static_cast<std::size_t>(i) * width, width))) {
        case CountVisit::kTake: ++count; break;
        case CountVisit::kPass: break;
        case CountVisit::kStop: return RecordsTaken{i + 1, false};
      }
    }
    return RecordsTaken{records, true};
  });
}

// Records 1 to the record count, each given to `visit` (on this thread, for
// the first stretch) or to `takes` (on the others, so it must be safe to
// call from several threads at once). `visit` says whether the record is
// taken, passed over, or whether the count stops. The current record is left
// as the last one the first stretch read. A read's failure in any stretch is
// raised here once every stretch has ended, the first stretch's first.
template <typename Visit, typename Takes>
bool CountRecords(BlockFile& file, const DatabaseState& state, CurrentRecord& record, Visit&& visit, Takes&& takes,
                  std::int64_t& count) {
  const int stretches = CountingStretches(state.recordCount, state.recordWidth);
  const std::int64_t each = state.recordCount / stretches;
  std::atomic<bool> stop = false;
  struct Stretch {
    std::unique_ptr<BlockFile> file;
    std::int64_t count = 0;
    std::exception_ptr failure;
    BackgroundJob job;
  };
  std::vector<std::unique_ptr<Stretch>> others;
  for (int k = 1; k < stretches; ++k) {
    auto& stretch = *others.emplace_back(std::make_unique<Stretch>());
    try {
      stretch.file = file.Another(places::kReadRecord);
    } catch (...) {
      stop = true;  // the stretches started end at once
      throw;
    }
    const std::int64_t first = k * each + 1;
    const std::int64_t last = k + 1 == stretches ? state.recordCount : (k + 1) * each;
    stretch.job.Start([&stretch, &state, &stop, &takes, first, last] {
      auto byTest = [&](std::string_view text) {
        if (stop.load(std::memory_order_relaxed)) return CountVisit::kStop;
        return takes(text) ? CountVisit::kTake : CountVisit::kPass;
      };
      CurrentRecord scratch;
      try {
        CountRecordsOf(*stretch.file, state, scratch, first, last, stretch.count, byTest);
      } catch (...) {
        stretch.failure = std::current_exception();
      }
    });
  }
  const auto endAll = [&] {
    for (auto& stretch : others) stretch->job.Wait();
  };
  bool finished = false;
  try {
    // The first stretch read on this thread, through a reader of its own
    // for the same reason as the others'.
    const std::unique_ptr<BlockFile> first = file.Another(places::kReadRecord);
    finished = CountRecordsOf(*first, state, record, 1, stretches > 1 ? each : state.recordCount, count, visit);
  } catch (...) {
    stop = true;
    endAll();
    throw;
  }
  if (!finished) {
    stop = true;
    endAll();
    return false;
  }
  endAll();
  for (auto& stretch : others) {
    if (stretch->failure) std::rethrow_exception(stretch->failure);
    count += stretch->count;
  }
  return true;
}

}  // namespace tputil
