// The parts of the Parquet writer whose faults a reader would not notice
// at once: exact decimals from stored text, the run-length and bit-packed
// hybrid, the type chosen for each kind of field, statistics bounds, the
// dictionary's indices.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "io/thrift_compact.h"
#include "native/parquet_dictionary.h"
#include "native/parquet_encoding.h"
#include "native/parquet_statistics.h"
#include "native/parquet_types.h"
#include "native/parquet_values.h"
#include "support/command_run.h"
#include "support/dbf_builder.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace tputil {
namespace {

std::string Text(Int128 value) {
  if (value == 0) return "0";
  const bool negative = value < 0;
  std::string digits;
  for (; value != 0; value /= 10)
    digits.insert(digits.begin(), static_cast<char>('0' + (negative ? -(value % 10) : value % 10)));
  return (negative ? "-" : "") + digits;
}

TEST(ParquetValues, DecimalsComeFromTheDigitsAsStored) {
  struct Case {
    const char* text;
    int scale;
    int precision;
    const char* unscaled;  // nullptr: too wide for the column
    bool rounded;
  };
  const Case cases[] = {
      {"-12.50", 2, 8, "-1250", false},
      {".5", 2, 8, "50", false},
      {"-.5", 2, 8, "-50", false},
      {"+7", 0, 5, "7", false},
      {"1.", 0, 5, "1", false},
      {"-0", 0, 5, "0", false},
      {"0.000", 3, 5, "0", false},
      {"1e3", 2, 8, "100000", false},
      {"100E-2", 0, 5, "1", false},
      {"2.035947E-01", 3, 11, "204", true},
      {"1.234", 2, 8, "123", true},
      {"2.5", 0, 5, "3", true},
      {"-2.5", 0, 5, "-3", true},
      {"0.004", 2, 8, "0", true},
      {"1e-400", 2, 8, "0", true},
      {"99999", 0, 5, "99999", false},
      {"100000", 0, 5, nullptr, false},
      {"9.995", 2, 3, nullptr, true},  // rounds up past the digits there are
      {"12345678901234567890", 0, 20, "12345678901234567890", false},
      {"-99999999999999999999999999999999999999", 0, 38, "-99999999999999999999999999999999999999", false},
      {"123456789012345678901", 0, 20, nullptr, false},
      {"0001", 0, 1, "1", false},
      {"1e30", 0, 20, nullptr, false},
  };
  for (const Case& c : cases) {
    bool rounded = false;
    const std::optional<Int128> value = UnscaledDecimal(c.text, c.scale, c.precision, &rounded);
    if (!c.unscaled) {
      EXPECT_FALSE(value) << c.text;
      continue;
    }
    ASSERT_TRUE(value) << c.text;
    EXPECT_EQ(Text(*value), c.unscaled) << c.text;
    EXPECT_EQ(rounded, c.rounded) << c.text;
  }
}

TEST(ParquetValues, FixedLengthDecimalsAreBigEndianTwosComplement) {
  std::string bytes;
  AppendBigEndian(bytes, -1, 3);
  AppendBigEndian(bytes, 258, 3);
  AppendBigEndian(bytes, -Int128{1} << 70, 9);
  EXPECT_EQ(bytes, std::string("\xFF\xFF\xFF\x00\x01\x02\xC0\x00\x00\x00\x00\x00\x00\x00\x00", 15));
  EXPECT_EQ(DaysSince1970({1970, 1, 1}), 0);
  EXPECT_EQ(DaysSince1970({1969, 12, 31}), -1);
  EXPECT_EQ(DaysSince1970({2000, 3, 1}), 11017);
}

// Runs of 8 and more as a count and one value; others bit-packed in groups
// of 8, the lowest bit first, at most 63 groups a run.
TEST(ParquetEncoding, HybridLaysOutRunsAndPackedGroups) {
  struct Case {
    const char* what;
    std::vector<std::uint32_t> values;
    int width;
    std::string bytes;
  };
  const Case cases[] = {
      {"one run", std::vector<std::uint32_t>(300, 1), 1, "\xD8\x04\x01"},
      {"short: one packed group, padded", {1, 0, 1}, 1, "\x03\x05"},
      {"packed then a run", {1, 2, 3, 0, 1, 2, 3, 0, 5, 5, 5, 5, 5, 5, 5, 5, 5}, 3, "\x03\xD1\x10\x0D\x12\x05"},
      {"run values of two bytes", std::vector<std::uint32_t>(8, 0x1234), 13, "\x10\x34\x12"},
  };
  for (const Case& c : cases) {
    std::string out;
    AppendHybrid(out, c.values, c.width);
    EXPECT_EQ(out, c.bytes) << c.what;
  }
  // 600 values of no run: 63 groups, then the 12 left.
  std::vector<std::uint32_t> alternating;
  for (int i = 0; i < 600; ++i) alternating.push_back(i % 2);
  std::string out;
  AppendHybrid(out, alternating, 1);
  ASSERT_EQ(out.size(), 1 + 63 + 1 + 12);
  EXPECT_EQ(out[0], '\x7F');
  EXPECT_EQ(out[1], '\xAA');
  EXPECT_EQ(out[64], '\x19');

  std::string bits;
  AppendBits(bits, {1, 0, 0, 0, 0, 0, 0, 1, 1});
  EXPECT_EQ(bits, std::string("\x81\x01", 2));
}

TEST(ParquetTypes, EachFieldKindHasItsType) {
  struct Case {
    char type;
    int width;
    int decimals;
    PhysicalType physical;
    LogicalKind logical;
    int precision;
    int typeLength;
  };
  const Case cases[] = {
      {'C', 10, 0, PhysicalType::kByteArray, LogicalKind::kString, 0, 0},
      {'M', 10, 0, PhysicalType::kByteArray, LogicalKind::kString, 0, 0},
      {'D', 8, 0, PhysicalType::kInt32, LogicalKind::kDate, 0, 0},
      {'L', 1, 0, PhysicalType::kBoolean, LogicalKind::kNone, 0, 0},
      {'F', 20, 5, PhysicalType::kDouble, LogicalKind::kNone, 0, 0},
      {'N', 9, 0, PhysicalType::kInt32, LogicalKind::kNone, 9, 0},
      {'N', 10, 0, PhysicalType::kInt64, LogicalKind::kNone, 10, 0},
      {'N', 18, 0, PhysicalType::kInt64, LogicalKind::kNone, 18, 0},
      {'N', 19, 0, PhysicalType::kFixedLenByteArray, LogicalKind::kDecimal, 19, 9},
      {'N', 20, 0, PhysicalType::kFixedLenByteArray, LogicalKind::kDecimal, 20, 9},
      {'N', 38, 0, PhysicalType::kFixedLenByteArray, LogicalKind::kDecimal, 38, 16},
      {'N', 39, 0, PhysicalType::kDouble, LogicalKind::kNone, 0, 0},
      {'N', 9, 2, PhysicalType::kInt32, LogicalKind::kDecimal, 8, 0},
      {'N', 10, 2, PhysicalType::kInt32, LogicalKind::kDecimal, 9, 0},
      {'N', 11, 2, PhysicalType::kInt64, LogicalKind::kDecimal, 10, 0},
      {'N', 20, 4, PhysicalType::kFixedLenByteArray, LogicalKind::kDecimal, 19, 9},
      {'N', 2, 2, PhysicalType::kInt32, LogicalKind::kDecimal, 2, 0},
  };
  for (const Case& c : cases) {
    FieldEntry field{"F", c.type, c.width, c.decimals, 1};
    Column column;
    column.field = &field;
    column.kind = *ValueKindOf(field);
    const ParquetType type = ParquetTypeOf(column);
    const std::string what = std::string(1, c.type) + std::to_string(c.width) + "," + std::to_string(c.decimals);
    EXPECT_EQ(type.physical, c.physical) << what;
    EXPECT_EQ(type.logical, c.logical) << what;
    if (c.precision > 0) {
      EXPECT_EQ(type.precision, c.precision) << what;
      EXPECT_EQ(type.scale, c.decimals) << what;
    }
    EXPECT_EQ(type.typeLength, c.typeLength) << what;
  }
  Column flag;
  flag.deletedFlag = true;
  EXPECT_EQ(ParquetTypeOf(flag).physical, PhysicalType::kBoolean);
  Column seen;  // a date-time of Visual FoxPro or dBase 7
  seen.kind = ValueKind::kDateTime;
  EXPECT_EQ(ParquetTypeOf(seen).physical, PhysicalType::kInt64);
  EXPECT_EQ(ParquetTypeOf(seen).logical, LogicalKind::kTimestamp);
}

// Bounds of strings too long to keep whole: a cut start for the least, the
// cut start raised for the greatest, each marked not exact; zeros of
// doubles as the zero that bounds both.
TEST(ParquetStatistics, LongStringsAndZerosAreBounded) {
  auto written = [](const ValueRange& range) {
    CompactWriter writer;
    range.Write(writer, 1, 2);
    writer.EndStruct();
    return writer.Take();
  };
  ValueRange texts({PhysicalType::kByteArray, LogicalKind::kString});
  const std::string longest = std::string(ValueRange::kLongestBound - 1, 'a') + "\xC3\xA9" + "z";
  texts.AddText(longest);
  texts.AddText("b");
  ValueRange mostLong({PhysicalType::kByteArray, LogicalKind::kString});
  mostLong.AddText(std::string(2000, 'y'));
  mostLong.AddText("x");
  ValueRange reals({PhysicalType::kDouble});
  reals.AddReal(0.0);
  reals.AddReal(-0.0);

  CompactWriter want;
  want.BeginStruct(1);
  want.I64(3, 2);
  want.Binary(5, "b");
  want.Binary(6, std::string(ValueRange::kLongestBound - 1, 'a'));  // no half of the two-byte character
  want.Bool(7, true);
  want.Bool(8, false);
  want.EndStruct();
  want.EndStruct();
  EXPECT_EQ(written(texts), want.Take());

  want.BeginStruct(1);
  want.I64(3, 2);
  want.Binary(5, std::string(ValueRange::kLongestBound - 1, 'y') + "z");
  want.Binary(6, "x");
  want.Bool(7, false);
  want.Bool(8, true);
  want.EndStruct();
  want.EndStruct();
  EXPECT_EQ(written(mostLong), want.Take());

  std::string plus, minus;
  AppendPlain(plus, 0.0);
  AppendPlain(minus, -0.0);
  want.BeginStruct(1);
  want.I64(3, 2);
  want.Binary(5, plus);
  want.Binary(6, minus);
  want.Bool(7, true);
  want.Bool(8, true);
  want.I64(9, 0);
  want.EndStruct();
  want.EndStruct();
  EXPECT_EQ(written(reals), want.Take());
}

// Each text keeps the index it was given as the table grows, texts that
// differ only past their first bytes or in length are told apart, and a
// text that would take the dictionary past its bound gets none, while
// those already in it still do.
TEST(ParquetDictionary, IndicesHoldThroughGrowthAndTheBoundRefusesNewTexts) {
  TextDictionary dictionary;
  const auto text = [](int n) { return std::string(20, 'x') + std::to_string(n); };
  bool added = false;
  for (int n = 0; n < 5000; ++n) {
    ASSERT_EQ(dictionary.IndexOf(text(n), added), static_cast<std::uint32_t>(n));
    ASSERT_TRUE(added);
  }
  EXPECT_EQ(dictionary.IndexOf(std::string(20, 'x'), added), 5000u);
  for (int n = 0; n < 5000; n += 7) {
    ASSERT_EQ(dictionary.IndexOf(text(n), added), static_cast<std::uint32_t>(n));
    ASSERT_FALSE(added);
  }
  const std::string big(TextDictionary::kMostBytes - dictionary.plain().size(), 'b');
  EXPECT_EQ(dictionary.IndexOf(big, added), std::nullopt);
  EXPECT_EQ(dictionary.IndexOf(text(4999), added), 4999u);
  EXPECT_EQ(dictionary.size(), 5001u);
}

// Pages held for a row group go out when it ends: a disk that fills then
// leaves no file, not even the one written under a temporary name; so too
// when the groups are built on threads, in stretches.
TEST(ParquetRun, AFullDiskLeavesNoFileAndSaysSo) {
  for (const int records : {20'000, 120'000}) {
    testing::TempDir dir;
    testing::DbfBuilder db;
    db.AddField("WORDS", 'C', 40);
    for (int i = 0; i < records; ++i)
      db.AddRecord({"text " + std::to_string(i * 7919) + " of record " + std::to_string(i)});
    db.WriteTo(dir / "FULL.DBF");
    testing::CommandResult run;
    {
      testing::FileSizeLimit limit(64 << 10);
      run = testing::RunTputil({"--parquet", "FULL.DBF"});
    }
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "tputil: FULL.parquet: disk full; nothing written\n");
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) left.push_back(entry.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"FULL.DBF"}) << records;
  }
}

}  // namespace
}  // namespace tputil
