// The records of a database cut into stretches that threads of their own
// work on side by side, each stretch's result handed back on the calling
// thread in record order: a pass over a large file works on every core,
// while the calling thread takes the results (and writes an output) as a
// single reader of the records would.
#pragma once

#include <algorithm>
#include <cstdint>
#include <exception>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

#include "dbf/database.h"
#include "dbf/places.h"
#include "dbf/record_walk.h"
#include "io/background_job.h"
#include "io/block_file.h"

namespace tputil {

// How a walk of the records is shared out.
struct StretchPlan {
  std::int64_t records = 1;  // in a stretch; the last may have fewer
  int workers = 0;           // threads of their own; with none, the stretches are worked on the calling thread
};

// The processors this process may run on.
int UsableProcessors();

// For `records` records of `width` bytes: stretches of about `stretchBytes`
// bytes, worked on by up to `mostWorkers` threads; none on a single
// processor, or for a file read in a moment.
StretchPlan PlanStretches(std::int64_t records, std::int64_t width, std::size_t stretchBytes, int mostWorkers);

// Records 1 to `state.recordCount`, as stored, each with its flag, cut into
// stretches as `plan` says. A `Worker` is what one thread keeps from stretch
// to stretch (its own cells and counts); there is one for each thread of
// the plan, or one when it has none. A `Stretch` is what a stretch gives
// back, with `Clear()` to empty it for the next; it is named first:
// WalkInStretches<Stretch>(...).
//
// `work(worker, stretch, record)` is called for each record of a stretch,
// on the stretch's thread, or `work(worker, stretch, number, record)` with
// the record's number when `work` takes one; `hand(stretch)` for each stretch in record order
// on the calling thread, once its records are worked. A failure of `work`
// ends its stretch: the records worked before it are handed, and it is
// raised from here once the threads have ended, so the first failure in
// record order is the one raised. A failure of `hand` ends the walk too.
// Each thread reads the file through a reader of its own.
template <typename Stretch, typename Worker, typename Work, typename Hand>
void WalkInStretches(BlockFile& file, const DatabaseState& state, const StretchPlan& plan, std::vector<Worker>& workers,
                     Work&& work, Hand&& hand);

// As above, with `end(worker, stretch)` called on the stretch's thread once
// its last record is worked (not after a failure), for what a stretch
// finishes as a whole.
template <typename Stretch, typename Worker, typename Work, typename End, typename Hand>
void WalkInStretches(BlockFile& file, const DatabaseState& state, const StretchPlan& plan, std::vector<Worker>& workers,
                     Work&& work, End&& end, Hand&& hand);

namespace stretches {

// Records `first` to `last` of `file`, each given to `each` with its number.
template <typename Each>
void WalkStretch(BlockFile& file, const DatabaseState& state, CurrentRecord& scratch, std::int64_t first,
                 std::int64_t last, Each&& each) {
  DatabaseState stretch = state;
  stretch.recordCount = last;
  const auto width = static_cast<std::size_t>(state.recordWidth);
  ForEachRecordRun(file, stretch, scratch, first, [&](std::int64_t number, std::string_view run) {
    const std::size_t count = run.size() / width;
    for (std::size_t i = 0; i < count; ++i) each(number + static_cast<std::int64_t>(i), run.substr(i * width, width));
    return RecordsTaken{static_cast<std::int64_t>(count), true};
  });
}

// `work` for one record, with its number when it takes one.
template <typename Work, typename Worker, typename Stretch>
void WorkOn(Work& work, Worker& worker, Stretch& stretch, std::int64_t number, std::string_view record) {
  if constexpr (std::is_invocable_v<Work&, Worker&, Stretch&, std::int64_t, std::string_view>) {
    work(worker, stretch, number, record);
  } else {
    work(worker, stretch, record);
  }
}

// One thread's share: its reader, its worker, and two stretches, so that it
// works on the next while the one before is handed.
template <typename Worker, typename Stretch>
struct Lane {
  std::unique_ptr<BlockFile> reader;
  Worker* worker = nullptr;
  CurrentRecord scratch;
  Stretch stretches[2];
  std::exception_ptr failures[2];
  BackgroundJob job;  // last: it ends before the rest goes
};

// The stretches of a walk, numbered from 0.
struct Cut {
  std::int64_t total;  // records
  std::int64_t each;   // records in a stretch but the last
  std::int64_t count;  // stretches

  Cut(const DatabaseState& state, const StretchPlan& plan)
      : total(std::max<std::int64_t>(state.recordCount, 0)),
        each(std::max<std::int64_t>(plan.records, 1)),
        count((total + each - 1) / each) {}
  std::int64_t FirstOf(std::int64_t k) const { return k * each + 1; }
  std::int64_t LastOf(std::int64_t k) const { return std::min(total, (k + 1) * each); }
};

// Stretch `k`'s records through `work`, then `end`.
template <typename Stretch, typename Worker, typename Work, typename End>
void WorkStretch(BlockFile& file, const DatabaseState& state, const Cut& cut, std::int64_t k, CurrentRecord& scratch,
                 Worker& worker, Stretch& stretch, Work& work, End& end) {
  WalkStretch(file, state, scratch, cut.FirstOf(k), cut.LastOf(k),
              [&](std::int64_t number, std::string_view record) { WorkOn(work, worker, stretch, number, record); });
  end(worker, stretch);
}

// The walk with no thread of its own.
template <typename Stretch, typename Worker, typename Work, typename End, typename Hand>
void WalkOnCallingThread(BlockFile& file, const DatabaseState& state, const Cut& cut, Worker& worker, Work& work,
                         End& end, Hand& hand) {
  // The file's own reader, which reads ahead while the records are worked.
  CurrentRecord scratch;
  Stretch stretch;
  for (std::int64_t k = 0; k < cut.count; ++k) {
    stretch.Clear();
    try {
      WorkStretch(file, state, cut, k, scratch, worker, stretch, work, end);
    } catch (...) {
      hand(stretch);
      throw;
    }
    hand(stretch);
  }
}

// The walk on `plan.workers` threads, stretch k on lane k modulo the lanes,
// in the slot of its turn there.
template <typename Stretch, typename Worker, typename Work, typename End, typename Hand>
void WalkInLanes(BlockFile& file, const DatabaseState& state, const StretchPlan& plan, const Cut& cut,
                 std::vector<Worker>& workers, Work& work, End& end, Hand& hand) {
  using Lane = stretches::Lane<Worker, Stretch>;
  const auto lanes =
      static_cast<std::size_t>(std::min<std::int64_t>(plan.workers, std::max<std::int64_t>(cut.count, 1)));
  std::vector<std::unique_ptr<Lane>> lane(lanes);
  for (std::size_t i = 0; i < lanes; ++i) {
    lane[i] = std::make_unique<Lane>();
    lane[i]->reader = file.Another(places::kReadRecord);
    lane[i]->worker = &workers.at(i);
  }
  const auto laneOf = [&](std::int64_t k) -> Lane& { return *lane[static_cast<std::size_t>(k) % lanes]; };
  const auto slotOf = [&](std::int64_t k) {
    return static_cast<std::size_t>(k / static_cast<std::int64_t>(lanes)) % 2;
  };
  const auto start = [&](std::int64_t k) {
    Lane& at = laneOf(k);
    const std::size_t slot = slotOf(k);
    at.stretches[slot].Clear();
    at.failures[slot] = nullptr;
    at.job.Start([&at, &state, &cut, &work, &end, slot, k] {
      try {
        WorkStretch(*at.reader, state, cut, k, at.scratch, *at.worker, at.stretches[slot], work, end);
      } catch (...) {
        at.failures[slot] = std::current_exception();
      }
    });
  };

  try {
    for (std::int64_t k = 0; k < cut.count && k < static_cast<std::int64_t>(lanes); ++k) start(k);
    for (std::int64_t k = 0; k < cut.count; ++k) {
      Lane& at = laneOf(k);
      const std::size_t slot = slotOf(k);
      at.job.Wait();
      const std::exception_ptr failure = at.failures[slot];
      if (!failure && k + static_cast<std::int64_t>(lanes) < cut.count) start(k + static_cast<std::int64_t>(lanes));
      hand(at.stretches[slot]);
      if (failure) std::rethrow_exception(failure);
    }
  } catch (...) {
    for (auto& each_lane : lane) each_lane->job.Wait();
    throw;
  }
}

}  // namespace stretches

template <typename Stretch, typename Worker, typename Work, typename Hand>
void WalkInStretches(BlockFile& file, const DatabaseState& state, const StretchPlan& plan, std::vector<Worker>& workers,
                     Work&& work, Hand&& hand) {
  WalkInStretches<Stretch>(
      file, state, plan, workers, work, [](Worker&, Stretch&) {}, hand);
}

template <typename Stretch, typename Worker, typename Work, typename End, typename Hand>
void WalkInStretches(BlockFile& file, const DatabaseState& state, const StretchPlan& plan, std::vector<Worker>& workers,
                     Work&& work, End&& end, Hand&& hand) {
  const stretches::Cut cut(state, plan);
  if (plan.workers <= 0) {
    stretches::WalkOnCallingThread<Stretch>(file, state, cut, workers.at(0), work, end, hand);
  } else {
    stretches::WalkInLanes<Stretch>(file, state, plan, cut, workers, work, end, hand);
  }
}

}  // namespace tputil
