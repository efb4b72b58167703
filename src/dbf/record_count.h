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

// What one stretch of a count took: the records after the stretch before
// it, up to and including record `last`.
struct StretchCount {
  std::int64_t last = 0;
  std::int64_t count = 0;
};
// Every stretch of a count, in record order.
using CountTally = std::vector<StretchCount>;

std::int64_t TallyTotal(const CountTally& tally);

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

// The stretches after the first, each counted by a thread of its own.
class OtherStretches {
 public:
  // Starts stretches 2 to `tally.size()` of `tally`, whose lasts are set,
  // each reading through a reader of its own; `takes` must be safe to call
  // from several threads at once. A reader that cannot be opened is raised
  // here, the stretches already started stopped.
  template <typename Takes>
  OtherStretches(BlockFile& file, const DatabaseState& state, const CountTally& tally, Takes& takes) {
    for (std::size_t k = 1; k < tally.size(); ++k) {
      auto& stretch = *stretches_.emplace_back(std::make_unique<Stretch>());
      try {
        stretch.file = file.Another(places::kReadRecord);
      } catch (...) {
        StopAll();
        throw;
      }
      const std::int64_t first = tally[k - 1].last + 1;
      const std::int64_t last = tally[k].last;
      stretch.job.Start([&stretch, &state, &takes, first, last, this] {
        auto byTest = [&](std::string_view text) {
          if (stop_.load(std::memory_order_relaxed)) return CountVisit::kStop;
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
  }
  ~OtherStretches() { StopAll(); }
  OtherStretches(const OtherStretches&) = delete;
  OtherStretches& operator=(const OtherStretches&) = delete;

  // Every stretch ends at once, what it counted dropped.
  void StopAll() {
    stop_ = true;
    WaitAll();
  }
  // Waits for every stretch to end, then raises the first one's failure or
  // puts each one's count into `tally`.
  void CollectInto(CountTally& tally) {
    WaitAll();
    for (std::size_t k = 0; k < stretches_.size(); ++k) {
      if (stretches_[k]->failure) std::rethrow_exception(stretches_[k]->failure);
      tally[k + 1].count = stretches_[k]->count;
    }
  }

 private:
  void WaitAll() {
    for (auto& stretch : stretches_) stretch->job.Wait();
  }

  struct Stretch {
    std::unique_ptr<BlockFile> file;
    std::int64_t count = 0;
    std::exception_ptr failure;
    BackgroundJob job;
  };
  std::atomic<bool> stop_ = false;
  std::vector<std::unique_ptr<Stretch>> stretches_;
};

// Where each stretch of a count of records 1 to `records` ends, counts at 0.
CountTally CountingPlan(std::int64_t records, int stretches);

// Records 1 to the record count, each given to `visit` (on this thread, for
// the first stretch) or to `takes` (on the others, so it must be safe to
// call from several threads at once). `visit` says whether the record is
// taken, passed over, or whether the count stops. `tally` gets what each
// stretch took. The current record is left as the last one the first
// stretch read. A read's failure in any stretch is raised here once every
// stretch has ended, the first stretch's first.
template <typename Visit, typename Takes>
bool CountRecords(BlockFile& file, const DatabaseState& state, CurrentRecord& record, Visit&& visit, Takes&& takes,
                  CountTally& tally) {
  tally = CountingPlan(state.recordCount, CountingStretches(state.recordCount, state.recordWidth));
  OtherStretches others(file, state, tally, takes);
  // The first stretch read on this thread, through a reader of its own
  // for the same reason as the others'.
  const std::unique_ptr<BlockFile> first = file.Another(places::kReadRecord);
  if (!CountRecordsOf(*first, state, record, 1, tally[0].last, tally[0].count, visit)) {
    others.StopAll();
    return false;
  }
  others.CollectInto(tally);
  return true;
}

}  // namespace tputil
