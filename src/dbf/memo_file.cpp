/*
 * Finds the text of a memo from the block number stored in a database field. Opening the memo file
 * settles the block size first, since each later lookup turns a block number into a byte position
 * with it. Text() then parses the stored number, TextAtBlock() works out where the text starts and
 * how far it runs, and Bytes() copies it out in pieces. Lookups that find no memo go through
 * Missing(), so the tally and the empty result stay together.
 */
#include "dbf/memo_file.h"

#include <algorithm>
#include <memory>

#include "dbf/field_values.h"
#include "dbf/file_beside.h"
#include "dbf/header_layout.h"
#include "dbf/places.h"

namespace tputil {
namespace {

namespace layout = dbf_layout;

constexpr char kEndOfText = 0x1A;
constexpr std::int64_t kMemoHeader = 512;  // what block 0 of every layout begins with

const char* ExtensionOf(MemoLayout layout) { return layout == MemoLayout::kFpt ? ".FPT" : ".DBT"; }

// The block number a field holds: digits, or 4 bytes of a little-endian
// number. Nothing for anything else.
std::optional<std::int64_t> BlockNumber(std::string_view stored) {
  // The width alone decides: 4 bytes are taken as binary even if they look like digits, so 05 00
  // 00 00 is block 5.
  if (stored.size() == 4) return layout::Number(stored, {0, 4});
  const std::string_view digits = Trimmed(stored);
  std::int64_t block = 0;
  for (char c : digits) {
    // Tested before the multiplication, so the number stays near 10 times 2^40 at most and cannot
    // overflow however many digits follow.
    if (c < '0' || c > '9' || block > (std::int64_t{1} << 40)) return std::nullopt;
    block = block * 10 + (c - '0');
  }
  return block;
}

}  // namespace

std::unique_ptr<MemoFile> MemoFile::Beside(const std::string& database) {
  return Beside(database, MemoLayout::kDbtLevel3);
}

std::unique_ptr<MemoFile> MemoFile::Beside(const std::string& database, MemoLayout layout) {
  if (layout == MemoLayout::kNone) return nullptr;
  const std::optional<std::string> found = FileBeside(database, ExtensionOf(layout));
  if (!found || !IsRegularFile(*found)) return nullptr;
  return std::make_unique<MemoFile>(*found, layout);
}

MemoFile::MemoFile(const std::string& name, MemoLayout layout)
    : name_(name), file_(name, places::kOpenMemo, NameLookup::kExact), layout_(layout) {
  const std::string_view header = file_.ReadSpan(0, kMemoHeader, places::kReadMemo);
  blockSize_ = layout::dbt::kLevel3BlockSize;
  if (layout == MemoLayout::kDbtLevel4 && header.size() >= layout::dbt::kBlockSize.at + 2) {
    const std::int64_t stated = layout::Number(header, layout::dbt::kBlockSize);
    if (stated > 0) blockSize_ = stated;
  } else if (layout == MemoLayout::kFpt) {
    // A header too short to state a size gives 0, which TextAtBlock() refuses for every block.
    blockSize_ =
        header.size() >= layout::fpt::kBlockSize.at + 2 ? layout::BigEndianNumber(header, layout::fpt::kBlockSize) : 0;
  }
}

std::optional<std::string> MemoFile::Text(std::string_view stored) {
  if (Trimmed(stored).empty()) return std::string();
  const std::optional<std::int64_t> block = BlockNumber(stored);
  if (!block) return Missing();
  // A binary 0 is no memo; written as digits, block 0 is the file's header.
  if (*block == 0) return stored.size() == 4 ? std::optional<std::string>(std::string()) : Missing();
  return TextAtBlock(*block);
}

std::optional<std::string> MemoFile::TextIn(MemoFile* memo, std::string_view stored) {
  if (Trimmed(stored).empty()) return std::string();
  // With no memo file there is no object to count the miss in, so the caller sees only the empty
  // result.
  return memo ? memo->Text(stored) : std::nullopt;
}

std::optional<std::string> MemoFile::TextAtBlock(std::int64_t block) {
  // Dividing the file size keeps the product below from overflowing. Block 3 of 512 bytes passes
  // in a 1536-byte file, as 1536 / 512 is 3, so the start at 1536 still has to be tested against
  // the size.
  if (blockSize_ <= 0 || block > file_.size() / blockSize_) return Missing();
  const std::int64_t at = block * blockSize_;
  // The blocks within the file's header are no memo's.
  if ((at < kMemoHeader && layout_ == MemoLayout::kFpt) || at >= file_.size()) return Missing();
  const std::size_t head = layout_ == MemoLayout::kFpt ? layout::fpt::kHead : layout::dbt::kLevel4Head;
  const std::string_view start = file_.ReadSpan(at, head, places::kReadMemo);
  std::int64_t length = -1;
  if (layout_ == MemoLayout::kFpt) {
    if (start.size() < head) return Missing();
    length = layout::BigEndianNumber(start, layout::fpt::kLength);
  } else if (start.size() == head && start.substr(0, 4) == layout::dbt::kLevel4Mark) {
    // A stored length of 20 leaves 12 bytes of text; one below 8 turns negative and is refused
    // below.
    length = layout::Number(start, layout::dbt::kLevel4Length) - static_cast<std::int64_t>(head);
  } else {
    return Bytes(at, file_.size() - at, true);
  }
  const std::int64_t body = at + static_cast<std::int64_t>(head);
  if (length < 0 || length > file_.size() - body) return Missing();
  return Bytes(body, length, false);
}

std::string MemoFile::Bytes(std::int64_t at, std::int64_t length, bool endMark) {
  std::string text;
  const std::int64_t end = at + length;
  while (at < end) {
    const auto want = static_cast<std::size_t>(std::min<std::int64_t>(end - at, 1 << 16));
    const std::string_view span = file_.ReadSpan(at, want, places::kReadMemo);
    if (span.empty()) break;
    const std::size_t stop = endMark ? span.find(kEndOfText) : std::string_view::npos;
    const std::string_view piece = span.substr(0, stop);
    // The piece already ends at the mark, so a text of exactly kLongestMemo bytes is not counted
    // as cut.
    if (text.size() + piece.size() > kLongestMemo) {
      text.append(piece.substr(0, kLongestMemo - text.size()));
      ++cut_;
      break;
    }
    text.append(piece);
    if (stop != std::string_view::npos) break;
    at += static_cast<std::int64_t>(span.size());
  }
  return text;
}

std::optional<std::string> MemoFile::Missing() {
  ++missing_;
  return std::nullopt;
}

}  // namespace tputil
