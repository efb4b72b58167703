#include "dbf/record_count.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "io/failure.h"
#include "dbf/places.h"
#include "dbf/table_reader.h"
#include "support/dbf_builder.h"
#include "support/temp_dir.h"

namespace tputil {
namespace {

using testing::DbfBuilder;
using testing::TempDir;

// 200,000 records of 100 bytes, large enough to be counted in stretches:
// every 7th deleted, every 10th with "Y" in its FLAG field.
DbfBuilder ManyRecords() {
  DbfBuilder builder;
  builder.AddField("FLAG", 'C', 1);
  builder.AddField("TEXT", 'C', 98);
  for (int n = 1; n <= 200'000; ++n) {
    builder.AddRecord({n % 10 == 0 ? "Y" : "N", "record " + std::to_string(n)}, n % 7 == 0);
  }
  return builder;
}

struct Counted {
  bool finished = false;
  CountTally tally;
  std::int64_t count = 0;
  std::optional<Failure> failure;
};

// Counts the live records with "Y" the way the report does, the visit
// stopping the count at record `stopAt` when given.
Counted Count(const DbfBuilder& builder, std::int64_t stopAt = 0) {
  TempDir dir;
  builder.WriteTo(dir / "MANY.DBF");
  BlockFile file(dir / "MANY.DBF", 0);
  Database db;
  EXPECT_TRUE(LoadTable(file, db.state, db.fields));
  ComputeFieldLayout(db.state, db.fields);
  const auto takes = [](std::string_view text) { return text[0] == ' ' && text[1] == 'Y'; };
  std::int64_t seen = 0;
  const auto visit = [&](std::string_view text) {
    if (++seen == stopAt) return CountVisit::kStop;
    return takes(text) ? CountVisit::kTake : CountVisit::kPass;
  };
  Counted counted;
  try {
    counted.finished = CountRecords(file, db.state, db.record, visit, takes, counted.tally);
    counted.count = TallyTotal(counted.tally);
  } catch (const Failure& failure) {
    counted.failure = failure;
  }
  return counted;
}

TEST(CountRecords, CountsEveryStretchOfTheFile) {
  const DbfBuilder builder = ManyRecords();
  ASSERT_GE(builder.RecordWidth() * 200'000, std::size_t{16} << 20);
  // Multiples of 10 that are not multiples of 70.
  const Counted counted = Count(builder);
  EXPECT_TRUE(counted.finished);
  EXPECT_EQ(counted.count, 20'000 - 20'000 / 7);
  EXPECT_FALSE(counted.failure);
  // Each stretch's count is that of its own records, the stretches one
  // after the other up to the last record.
  ASSERT_FALSE(counted.tally.empty());
  std::int64_t after = 0;
  for (const StretchCount& stretch : counted.tally) {
    SCOPED_TRACE(stretch.last);
    EXPECT_GT(stretch.last, after);
    const auto taken = [](std::int64_t n) { return n / 10 - n / 70; };
    EXPECT_EQ(stretch.count, taken(stretch.last) - taken(after));
    after = stretch.last;
  }
  EXPECT_EQ(after, 200'000);

  const Counted stopped = Count(builder, 1000);
  EXPECT_FALSE(stopped.finished);
  EXPECT_FALSE(stopped.failure);
}

// The header promises records past the end of the file: the stretch that
// meets the end fails, and the count fails with it, the way one reader's
// count would.
TEST(CountRecords, AFileCutShortFailsInWhicheverStretchMeetsTheEnd) {
  DbfBuilder builder = ManyRecords();
  builder.truncateTo = builder.RecordOffset(150'000) + 50;
  const Counted counted = Count(builder);
  ASSERT_TRUE(counted.failure);
  EXPECT_EQ(counted.failure->kind(), FailureCode::kInputPastEnd);
  EXPECT_EQ(counted.failure->place(), places::kReadRecord);
}

}  // namespace
}  // namespace tputil
