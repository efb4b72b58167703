#include "io/block_file.h"

#include <gtest/gtest.h>

#include <string>

#include "io/failure.h"
#include "support/temp_dir.h"

namespace tputil {
namespace {

using testing::TempDir;

// Bytes that differ from their neighbours, so a read from the wrong place shows.
std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) % 256);
  return bytes;
}

TEST(BlockFile, ReadsBlocksShortAtTheEndAndEmptyPastIt) {
  TempDir dir;
  const std::string bytes = Pattern(70);
  dir.Write("DATA.DBF", bytes);
  BlockFile file(dir / "DATA.DBF", 0);
  EXPECT_EQ(file.size(), 70);
  EXPECT_EQ(file.ReadBlock(1, 0), bytes.substr(0, 32));
  EXPECT_EQ(file.ReadBlock(2, 0), bytes.substr(32, 32));
  EXPECT_EQ(file.ReadBlock(3, 0), bytes.substr(64));
  EXPECT_EQ(file.ReadBlock(4, 0), "");
  EXPECT_EQ(file.ReadBlock(1000, 0), "");
  EXPECT_EQ(file.ReadBlock(0, 0), "");
}

TEST(BlockFile, ReadsBytesAcrossTheEdgeOfItsWindow) {
  TempDir dir;
  constexpr std::size_t kMiB = 1 << 20;
  const std::string bytes = Pattern(kMiB + 1000);
  dir.Write("BIG.DBF", bytes);
  BlockFile file(dir / "BIG.DBF", 0);
  struct Read {
    std::size_t offset;
    std::size_t length;
  } reads[] = {
      {0, 24},
      {kMiB - 10, 40},  // begins inside the window loaded at 0 and ends past it
      {kMiB - 31, 32},
      {5, 100},  // back before the window now loaded
      {kMiB + 1000 - 24, 24},
      {0, kMiB + 1000},  // longer than any window
      {kMiB + 1000, 0},
  };
  for (const Read& read : reads) {
    EXPECT_EQ(file.ReadBytes(static_cast<std::int64_t>(read.offset), read.length, 0),
              bytes.substr(read.offset, read.length))
        << read.offset;
  }
  EXPECT_EQ(file.ReadBlock(kMiB / 32 + 1, 0), bytes.substr(kMiB, 32));
}

// A walk of records as the record walk makes it: every span starts at the
// record the last one ended inside, which the read ahead carries over. A
// look back part way through (at the header, say) must not upset it.
TEST(BlockFile, WalksRecordsOfAnyWidthThroughWindowsReadAhead) {
  TempDir dir;
  constexpr std::size_t kMiB = 1 << 20;
  const std::string bytes = Pattern(5 * kMiB + 12345);
  dir.Write("BIG.DBF", bytes);
  for (const std::size_t width : {std::size_t{1}, std::size_t{100}, std::size_t{4001}, std::size_t{65535}}) {
    BlockFile file(dir / "BIG.DBF", 0);
    std::size_t offset = 33;
    bool lookedBack = false;
    while (offset + width <= bytes.size()) {
      const std::string_view span = file.ReadSpan(static_cast<std::int64_t>(offset), bytes.size(), 0);
      ASSERT_EQ(span, std::string_view(bytes).substr(offset, span.size())) << width << " at " << offset;
      const std::size_t whole = span.size() / width * width;
      if (whole == 0) {
        ASSERT_EQ(file.ReadBytes(static_cast<std::int64_t>(offset), width, 0), bytes.substr(offset, width));
        offset += width;
      } else {
        offset += whole;
      }
      if (!lookedBack && offset > 2 * kMiB) {
        lookedBack = true;
        ASSERT_EQ(file.ReadBytes(0, 32, 0), bytes.substr(0, 32));
      }
    }
    EXPECT_EQ(file.ReadSpan(static_cast<std::int64_t>(bytes.size()), 10, 0), "");
  }
}

TEST(BlockFile, BytesPastTheEndAreAFailure) {
  TempDir dir;
  dir.Write("DATA.DBF", Pattern(100));
  BlockFile file(dir / "DATA.DBF", 0);
  for (std::int64_t offset : {90, 100, 5000}) {
    try {
      file.ReadBytes(offset, 11, 121);
      ADD_FAILURE() << offset;
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.kind(), FailureCode::kInputPastEnd);
      EXPECT_EQ(failure.place(), 121);
    }
  }
  EXPECT_EQ(file.ReadBytes(89, 11, 121), Pattern(100).substr(89));
}

}  // namespace
}  // namespace tputil
