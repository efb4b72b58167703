/*
 * Builds .DBT and .FPT files byte by byte in a temporary folder, opens them through
 * MemoFile::Beside and checks which text each block pointer gives. The endian helpers pack header
 * and memo fields, PutAt lays memos on block boundaries, and the file must be on disk before
 * Beside is called. NOTES.DBF itself is never written; only its path is used. missing() and cut()
 * add up over the Text calls on one MemoFile, so each expected count depends on the calls before
 * it.
 */
#include "dbf/memo_file.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"

namespace tputil {
namespace {

using testing::TempDir;

std::string BigEndian(std::uint32_t value, int size) {
  std::string bytes;
  for (int i = size - 1; i >= 0; --i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

std::string LittleEndian(std::uint32_t value, int size) {
  std::string bytes;
  for (int i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

// `text` put at block `block` of `bytes`, in blocks of `size`.
void PutAt(std::string& bytes, std::size_t block, std::size_t size, const std::string& text) {
  if (bytes.size() < block * size) bytes.resize(block * size, '\0');
  bytes.replace(block * size, text.size(), text);
  // Rounds up to whole blocks: 13 bytes at block 1 of 512 make 525, and (525 + 511) / 512 * 512
  // pads that to 1024.
  bytes.resize((bytes.size() + size - 1) / size * size, '\0');
}

std::unique_ptr<MemoFile> Beside(const TempDir& dir, MemoLayout layout) {
  return MemoFile::Beside(dir / "NOTES.DBF", layout);
}

TEST(MemoFile, DbaseIIITextsRunToTheirEndMarkAndNoFurtherThanTheLongestMemo) {
  TempDir dir;
  std::string dbt(512, '\0');
  PutAt(dbt, 1, 512, "first\r\nmemo\x1A\x1A");
  PutAt(dbt, 2, 512, std::string(100000, 'x'));  // no end mark up to the end of the file
  dir.Write("notes.dbt", dbt);
  const auto memo = Beside(dir, MemoLayout::kDbtLevel3);
  ASSERT_TRUE(memo);
  EXPECT_EQ(memo->name(), dir / "notes.dbt");
  EXPECT_EQ(memo->Text("         1"), "first\r\nmemo");
  EXPECT_EQ(memo->Text("          "), "");
  const std::optional<std::string> cut = memo->Text("2");
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->size(), MemoFile::kLongestMemo);
  EXPECT_EQ(memo->cut(), 1);
  // In turn: the header's own block, no number, a block past the end, and a number too large for
  // 64 bits. The blank pointer above gives an empty text and is not counted as missing.
  for (const char* broken : {"0", "x1", "9999", "99999999999999999999"}) EXPECT_FALSE(memo->Text(broken)) << broken;
  EXPECT_EQ(memo->missing(), 4);
}

TEST(MemoFile, AMemoIntoAHugeSparseFileWithNoEndMarkIsCutNotReadThrough) {
  TempDir dir;
  dir.Write("NOTES.DBT", std::string(512, '\0'));
  // Growing the file writes no data and reads back as NULs, so block 1 has no 0x1A to stop at.
  // Reading to the end would cost 2 GiB for each of the 50 calls.
  std::filesystem::resize_file(dir / "NOTES.DBT", std::uintmax_t{2} << 30);
  const auto memo = Beside(dir, MemoLayout::kDbtLevel3);
  ASSERT_TRUE(memo);
  for (int record = 0; record < 50; ++record) EXPECT_EQ(memo->Text("1")->size(), MemoFile::kLongestMemo);
  EXPECT_EQ(memo->cut(), 50);
}

TEST(MemoFile, DbaseIVBlocksAreSizedByTheHeaderAndHeadedByAMarkAndALength) {
  TempDir dir;
  std::string dbt(1024, '\0');
  dbt.replace(20, 2, LittleEndian(1024, 2));
  // The length counts the 8-byte head too: 8 + 5 = 13 ends the text after "hello", before the
  // 0x1A.
  PutAt(dbt, 1, 1024, std::string("\xFF\xFF\x08\x00", 4) + LittleEndian(8 + 5, 4) + "hello\x1A");
  PutAt(dbt, 2, 1024, std::string("\xFF\xFF\x08\x00", 4) + LittleEndian(1 << 30, 4) + "long");
  PutAt(dbt, 3, 1024, "plain text\x1A");
  dir.Write("NOTES.DBT", dbt);
  const auto memo = Beside(dir, MemoLayout::kDbtLevel4);
  ASSERT_TRUE(memo);
  EXPECT_EQ(memo->Text("1"), "hello");
  EXPECT_FALSE(memo->Text("2"));  // a length past the end of the file
  EXPECT_EQ(memo->Text("3"), "plain text");
  EXPECT_EQ(memo->missing(), 1);
}

TEST(MemoFile, FoxProMemosHaveBigEndianBlocksTypesAndLengthsAndBinaryPointers) {
  TempDir dir;
  std::string fpt(512, '\0');
  // With 64-byte blocks the 512-byte header fills blocks 0 to 7, so block 8 is the first that can
  // hold a memo.
  fpt.replace(6, 2, BigEndian(64, 2));
  const std::string text("fox\0text\x1A\x1Ax", 11);  // a length says where it ends, not a mark
  PutAt(fpt, 8, 64, BigEndian(1, 4) + BigEndian(11, 4) + text);
  PutAt(fpt, 9, 64, BigEndian(1, 4) + BigEndian(1000, 4));
  dir.Write("Notes.Fpt", fpt);
  const auto memo = Beside(dir, MemoLayout::kFpt);
  ASSERT_TRUE(memo);
  EXPECT_EQ(memo->Text("         8"), text);
  EXPECT_EQ(memo->Text(LittleEndian(8, 4)), text);
  EXPECT_EQ(memo->Text(LittleEndian(0, 4)), "");
  for (const std::string& broken : {LittleEndian(9, 4), LittleEndian(2, 4), LittleEndian(1u << 31, 4)}) {
    EXPECT_FALSE(memo->Text(broken));  // a length past the end, a block in the header, past the end
  }
  EXPECT_EQ(memo->missing(), 3);
}

TEST(MemoFile, OnlyARegularFileIsAMemoFile) {
  TempDir dir;
  EXPECT_FALSE(Beside(dir, MemoLayout::kDbtLevel3));
  std::filesystem::create_directory(dir / "NOTES.FPT");
  EXPECT_FALSE(Beside(dir, MemoLayout::kFpt));
  dir.Write("NOTES.DBT", std::string(512, '\0'));
  // With NOTES.DBT present, kNone still finds nothing, while the call without a layout finds a
  // memo file.
  EXPECT_FALSE(Beside(dir, MemoLayout::kNone));
  EXPECT_TRUE(MemoFile::Beside(dir / "NOTES.DBF"));
}

}  // namespace
}  // namespace tputil
