#include "dbf/record_stretches.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "dbf/table_reader.h"
#include "io/failure.h"
#include "support/dbf_builder.h"
#include "support/temp_dir.h"

namespace tputil {
namespace record_stretches_test {

using testing::DbfBuilder;
using testing::TempDir;

// Records whose text is their number, every 5th deleted.
DbfBuilder NumberedRecords(int count) {
  DbfBuilder builder;
  builder.AddField("N", 'C', 9);
  for (int n = 1; n <= count; ++n) builder.AddRecord({std::to_string(n)}, n % 5 == 0);
  return builder;
}

std::int64_t NumberOf(std::string_view record) { return std::stoll(std::string(record.substr(1))); }

struct Worker {
  std::int64_t worked = 0;
};

struct Stretch {
  std::vector<std::int64_t> numbers;
  void Clear() { numbers.clear(); }
};

struct Walked {
  std::vector<std::int64_t> handed;  // the records' numbers, in the order handed
  std::int64_t worked = 0;           // by all the workers together
  std::size_t largest = 0;           // the most records of a stretch handed
  std::optional<std::string> failure;
};

// Walks `builder`'s records as `plan` says; `work` fails at record
// `failAt`s, `hand` at the `handFailsAt`th stretch (from 1).
Walked Walk(const DbfBuilder& builder, const StretchPlan& plan, std::vector<std::int64_t> failAt = {},
            int handFailsAt = 0) {
  TempDir dir;
  builder.WriteTo(dir / "N.DBF");
  BlockFile file(dir / "N.DBF", 0);
  Database db;
  EXPECT_TRUE(LoadTable(file, db.state, db.fields));
  ComputeFieldLayout(db.state, db.fields);
  std::vector<Worker> workers(static_cast<std::size_t>(std::max(plan.workers, 1)));
  Walked walked;
  int hands = 0;
  try {
    WalkInStretches<Stretch>(
        file, db.state, plan, workers,
        [&](Worker& worker, Stretch& stretch, std::string_view record) {
          const std::int64_t number = NumberOf(record);
          for (const std::int64_t at : failAt) {
            if (number == at) throw std::runtime_error("record " + std::to_string(at));
          }
          ++worker.worked;
          stretch.numbers.push_back(number);
        },
        [&](Stretch& stretch) {
          if (++hands == handFailsAt) throw std::runtime_error("hand " + std::to_string(hands));
          walked.handed.insert(walked.handed.end(), stretch.numbers.begin(), stretch.numbers.end());
          walked.largest = std::max(walked.largest, stretch.numbers.size());
        });
  } catch (const std::runtime_error& error) {
    walked.failure = error.what();
  } catch (const Failure& failure) {
    walked.failure = "failure " + std::to_string(static_cast<int>(failure.kind()));
  }
  for (const Worker& worker : workers) walked.worked += worker.worked;
  return walked;
}

std::vector<std::int64_t> OneTo(std::int64_t last) {
  std::vector<std::int64_t> numbers;
  for (std::int64_t n = 1; n <= last; ++n) numbers.push_back(n);
  return numbers;
}

const StretchPlan kPlans[] = {{7, 0}, {7, 1}, {7, 3}, {100, 4}, {5000, 3}};

TEST(RecordStretches, HandsEveryRecordOnceInRecordOrder) {
  for (const int count : {0, 1, 6, 7, 8, 1000, 1001}) {
    const DbfBuilder builder = NumberedRecords(count);
    for (const StretchPlan& plan : kPlans) {
      SCOPED_TRACE(std::to_string(count) + " records, " + std::to_string(plan.records) + " a stretch, " +
                   std::to_string(plan.workers) + " workers");
      const Walked walked = Walk(builder, plan);
      EXPECT_FALSE(walked.failure);
      EXPECT_EQ(walked.handed, OneTo(count));
      EXPECT_EQ(walked.worked, count);
      EXPECT_LE(walked.largest, static_cast<std::size_t>(plan.records));
    }
  }
}

// A later stretch may fail first in time; the failure raised is the first
// in record order, after the records before it, as one reader would.
TEST(RecordStretches, RaisesTheFirstFailureInRecordOrderAfterTheRecordsBeforeIt) {
  const DbfBuilder builder = NumberedRecords(1000);
  for (const StretchPlan& plan : kPlans) {
    SCOPED_TRACE(std::to_string(plan.records) + " a stretch, " + std::to_string(plan.workers) + " workers");
    const Walked walked = Walk(builder, plan, {998, 612, 613});
    EXPECT_EQ(walked.failure, "record 612");
    EXPECT_EQ(walked.handed, OneTo(611));
  }
}

TEST(RecordStretches, AFailedHandEndsTheWalk) {
  const DbfBuilder builder = NumberedRecords(1000);
  for (const StretchPlan& plan : kPlans) {
    const Walked walked = Walk(builder, plan, {}, 2);
    if (plan.records >= 1000) {
      EXPECT_FALSE(walked.failure);  // one stretch, one hand
      continue;
    }
    EXPECT_EQ(walked.failure, "hand 2");
    EXPECT_EQ(walked.handed, OneTo(plan.records));
  }
}

// The header promises records past the end of the file: the records that
// are there are handed, then the read's failure comes as one reader's.
TEST(RecordStretches, AFileCutShortFailsAfterTheRecordsItHolds) {
  DbfBuilder builder = NumberedRecords(1000);
  builder.truncateTo = builder.RecordOffset(701) + 3;
  for (const StretchPlan& plan : kPlans) {
    const Walked walked = Walk(builder, plan);
    EXPECT_EQ(walked.failure, "failure " + std::to_string(static_cast<int>(FailureCode::kInputPastEnd)));
    EXPECT_EQ(walked.handed, OneTo(700));
  }
}

TEST(RecordStretches, PlansNoThreadForOneProcessorOrASmallFile) {
  const StretchPlan small = PlanStretches(1000, 100, 1 << 20, 8);
  EXPECT_EQ(small.workers, 0);
  EXPECT_EQ(small.records, (1 << 20) / 100);
  EXPECT_EQ(PlanStretches(1000, 5000, 1 << 10, 8).records, 1);

  const std::int64_t many = 10'000'000;
  const StretchPlan large = PlanStretches(many, 100, 1 << 20, 3);
  EXPECT_EQ(large.workers, UsableProcessors() >= 2 ? std::min(UsableProcessors(), 3) : 0);
  // Bound to one processor, as under taskset: the stretches on this thread.
  StretchPlan bound;
  std::thread([&] {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
    bound = PlanStretches(many, 100, 1 << 20, 8);
  }).join();
  EXPECT_EQ(bound.workers, 0);
}

}  // namespace record_stretches_test
}  // namespace tputil
