// A stored record turned into the values of a native file's row, with a
// count per column of the values made missing, changed or cut, by kind.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dbf/memo_file.h"
#include "io/byte_words.h"
#include "io/text_decoder.h"
#include "native/native_columns.h"

namespace tputil {

struct ColumnCounts {
  std::int64_t notANumber = 0;
  std::int64_t overflow = 0;
  std::int64_t notADate = 0;
  std::int64_t notALogical = 0;
  std::int64_t invalidBytes = 0;  // bytes invalid in the code page, each now U+FFFD
  std::int64_t memoMissing = 0;
  std::int64_t cut = 0;  // texts cut to the format's longest
};

class RecordCells {
 public:
  // `memo` may be null: every memo is then missing. `textLimit` 0 for none.
  // Without `numberValues` a number cell holds only its text, as a file
  // that writes numbers as they are stored needs.
  RecordCells(const std::vector<Column>& columns, const TextDecoder& decoder, MemoFile* memo, std::size_t textLimit,
              bool numberValues);

  // The row of `record`, stored with its deletion flag; valid until the next call.
  const std::vector<Cell>& Cells(std::string_view record);

  // Each text and memo column's longest text in `longest`, in bytes of
  // UTF-8 and at most the format's longest, widened to hold that of
  // `record`; a memo column's text is also left in `memos`, empty for a
  // missing memo. Counts nothing.
  void WidenTexts(std::string_view record, std::vector<std::size_t>& longest, std::vector<std::string>& memos);

  const std::vector<ColumnCounts>& counts() const { return counts_; }
  void ResetCounts() { counts_.assign(columns_.size(), ColumnCounts{}); }

 private:
  // `stays`: `stored` lasts as long as the row, so the cell may view it.
  void Text(std::size_t column, std::string_view stored, bool stays);

  const std::vector<Column>& columns_;
  const TextDecoder& decoder_;
  MemoFile* memo_;
  std::size_t textLimit_;
  bool numberValues_;
  PaddedRecord record_;                   // the record being read, with room for word-at-a-time tests
  std::vector<std::size_t> textColumns_;  // the text and memo columns
  std::vector<Cell> cells_;
  std::vector<std::string> texts_;  // what each column's text cell views
  std::vector<ColumnCounts> counts_;
};

}  // namespace tputil
