// The memo file beside a database, in the three layouts of the dBase family
// (dbf/table_family.h's MemoLayout): a memo field holds the number of the
// block its text begins in, as digits or, 4 bytes wide, as a binary number.
// A text is read in pieces and never past kLongestMemo bytes, so that a
// broken memo file costs neither memory nor time; a block number or a
// length past the end of the file gives no text, never a wait.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "dbf/table_family.h"
#include "io/block_file.h"

namespace tputil {

class MemoFile {
 public:
  // Where a memo's text is cut: a dBase III text runs to its end mark, and
  // where that is missing nothing else says where the text ends.
  static constexpr std::size_t kLongestMemo = 64 * 1024;

  // The .DBT beside `database`, in any letter case, read as dBase III keeps
  // it; none when there is no such file.
  static std::unique_ptr<MemoFile> Beside(const std::string& database);
  // The memo file of `layout` (.DBT or .FPT) beside `database`, in any
  // letter case; none for kNone, or when there is no such regular file.
  static std::unique_ptr<MemoFile> Beside(const std::string& database, MemoLayout layout);

  explicit MemoFile(const std::string& name, MemoLayout layout = MemoLayout::kDbtLevel3);

  const std::string& name() const { return name_; }

  // The text of the memo whose block number `stored` holds: empty for a
  // blank field or a binary 0; nothing for a block number that is no number,
  // or whose memo lies past the end of the file, which is counted.
  std::optional<std::string> Text(std::string_view stored);

  // The same from `memo`, which may be none: a memo then is missing unless
  // the field is blank.
  static std::optional<std::string> TextIn(MemoFile* memo, std::string_view stored);

  // Memos given no text, and memos cut at kLongestMemo, so far.
  std::int64_t missing() const { return missing_; }
  std::int64_t cut() const { return cut_; }

 private:
  std::optional<std::string> TextAtBlock(std::int64_t block);
  // Up to `length` bytes from `at`, cut at kLongestMemo; with `endMark`,
  // only those before the first 0x1A.
  std::string Bytes(std::int64_t at, std::int64_t length, bool endMark);
  std::optional<std::string> Missing();

  std::string name_;
  BlockFile file_;
  MemoLayout layout_;
  std::int64_t blockSize_ = 0;
  std::int64_t missing_ = 0;
  std::int64_t cut_ = 0;
};

}  // namespace tputil
