// A Parquet file written in stretches on threads is the file the same
// stretches give on the calling thread alone, byte for byte, and counts the
// same faults: every row group is built from its own rows only.
#include "native/parquet_stretches.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/batch_run.h"
#include "io/text_decoder.h"
#include "io/text_files.h"
#include "native/native_columns.h"
#include "native/parquet_writer.h"
#include "native/row_workers.h"
#include "support/dbf_builder.h"
#include "support/temp_dir.h"

namespace tputil {
namespace parquet_stretches_test {

struct Written {
  std::string bytes;
  ParquetRows rows;
  std::vector<std::int64_t> rounded, tooWide;
  std::vector<FaultCounts> faults;
};

Written WriteInStretches(const testing::TempDir& dir, int workers) {
  OpenedDatabase opened = OpenForBatch(dir / "MIX.DBF");
  const TextDecoder decoder("CP437");
  std::vector<std::string> names;
  for (const FieldEntry& field : opened.database.fields) decoder.Decode(field.name, names.emplace_back());
  const std::vector<Column> columns = NativeColumns(opened.database.fields, names, NativeFormat::kParquet, false);
  CellRules rules;
  rules.numberValues = false;
  const StretchPlan plan{12'000, workers};
  std::vector<RowWorker> each = MakeRowWorkers(plan, columns, decoder, nullptr, opened.opening.facts.memo, rules);
  const std::string name = "out" + std::to_string(workers) + ".parquet";
  Written written;
  {
    TextOutputFile out(dir / name, 0, NameLookup::kExact);
    out.WriteBehind();
    ParquetWriter writer(out, columns, {ParquetCompression::kZstd, "MIX.DBF", "CP437", 2 << 20});
    written.rows =
        WriteParquetInStretches(*opened.file, opened.database.state, plan, each, writer, false, [](std::int64_t) {});
    writer.Finish();
    out.Close();
    written.rounded = writer.rounded();
    written.tooWide = writer.tooWide();
  }
  written.bytes = dir.Read(name);
  written.faults = CountedFaults(each);
  return written;
}

TEST(ParquetStretches, ThreadsWriteTheBytesOfOneThread) {
  testing::TempDir dir;
  // Names all distinct in the first half, so that the dictionaries of those
  // groups grow too large, the stretches past 2 MB hold two groups, and the
  // later groups, of one name, keep theirs; numbers rounded, too wide and
  // no numbers; every 9th record deleted.
  testing::DbfBuilder mix;
  mix.AddField("NAME", 'C', 200);
  mix.AddField("PAY", 'N', 7, 2);
  mix.AddField("HIRED", 'D', 8);
  const std::vector<std::string> pays = {"12.5", "1.234", "12345.6", "x", "", "-0.05"};
  for (int n = 0; n < 30'000; ++n) {
    const std::string name =
        n < 15'000 ? std::string(180, static_cast<char>('a' + n % 26)) + std::to_string(n) : "team";
    mix.AddRecord({name, pays[n % pays.size()], n % 4 ? "20240229" : "2024022x"}, n % 9 == 4);
  }
  mix.WriteTo(dir / "MIX.DBF");

  const Written alone = WriteInStretches(dir, 0);
  const Written threads = WriteInStretches(dir, 4);
  EXPECT_EQ(alone.rows.written, 30'000 - 3'333);
  EXPECT_EQ(alone.rows.leftOut, 3'333);
  EXPECT_EQ(threads.rows.written, alone.rows.written);
  EXPECT_EQ(threads.rows.leftOut, alone.rows.leftOut);
  EXPECT_TRUE(threads.bytes == alone.bytes) << threads.bytes.size() << " bytes against " << alone.bytes.size();
  EXPECT_EQ(threads.rounded, alone.rounded);
  EXPECT_EQ(threads.tooWide, alone.tooWide);
  EXPECT_GT(alone.rounded[1], 0);
  EXPECT_GT(alone.tooWide[1], 0);
  const FaultContext context{"CP437", 0, "0001-01-01"};
  ASSERT_EQ(threads.faults.size(), alone.faults.size());
  for (std::size_t c = 0; c < alone.faults.size(); ++c) {
    EXPECT_EQ(NativeFaultSummary(threads.faults[c], context), NativeFaultSummary(alone.faults[c], context)) << c;
  }
  EXPECT_NE(NativeFaultSummary(alone.faults[2], context), "");  // the dates that are none
}

}  // namespace parquet_stretches_test
}  // namespace tputil
