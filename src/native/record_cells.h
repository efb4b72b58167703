// A stored record turned into the values of a native file's row, with a
// count per column of the values made missing, changed or cut, by fault.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dbf/memo_file.h"
#include "io/byte_words.h"
#include "io/text_decoder.h"
#include "native/native_columns.h"
#include "native/value_faults.h"

namespace tputil {

// How the values of a row are taken.
struct CellRules {
  std::size_t textLimit = 0;  // the longest text, in bytes of UTF-8; 0 for none
  // Without values a number cell holds only its text, as a file that writes
  // numbers as they are stored needs.
  bool numberValues = true;
  // Count numbers of more significant digits than a double holds as
  // rounded; off for a writer that stores some whole and counts the rest.
  bool countLongNumbers = true;
  bool countControls = false;            // count the control bytes of text fields, which the values keep
  CivilDate earliestDate{1, 1, 1};       // days before it are missing
  double largestNumber = HUGE_VAL;       // numbers of a larger magnitude are missing
  HeaderForm form = HeaderForm::kPlain;  // how the binary integers are stored
  const NullFlags* nullFlags = nullptr;  // the table's null and length bits, where it has them
};

class RecordCells {
 public:
  // `memo` may be null: every memo is then missing.
  RecordCells(const std::vector<Column>& columns, const TextDecoder& decoder, MemoFile* memo, const CellRules& rules);

  // The row of `record`, stored with its deletion flag; valid until the next call.
  const std::vector<Cell>& Cells(std::string_view record);

  // Each text and memo column's longest text in `longest`, in bytes of
  // UTF-8 and at most the longest the rules allow, widened to hold that of
  // `record`; a memo column's text is also left in `memos`, empty for a
  // missing memo. Counts nothing.
  void WidenTexts(std::string_view record, std::vector<std::size_t>& longest, std::vector<std::string>& memos);

  const std::vector<FaultCounts>& counts() const { return counts_; }

 private:
  // `stays`: `stored` lasts as long as the row, so the cell may view it.
  void Text(std::size_t column, std::string_view stored, bool stays);
  void Memo(std::size_t column, std::string_view stored);
  void Number(std::size_t column, std::string_view stored);
  void BinaryNumber(std::size_t column, std::string_view stored);
  // Whether the number cell of `column` fits the output; if not, it is
  // made missing and counted.
  void KeepIfItFits(std::size_t column);
  void DateAndTime(std::size_t column, std::string_view stored);
  // `text` becomes the cell's, with the 8 readable bytes after it a number's text has.
  void HoldText(std::size_t column, std::string text);
  void Date(std::size_t column, std::string_view stored);
  void Logical(std::size_t column, std::string_view stored);
  void DeletedFlag(std::size_t column, bool deleted);
  std::string_view StoredText(std::size_t column, std::string_view stored) const;
  void CountControls(std::size_t column, std::string_view text);

  const std::vector<Column>& columns_;
  const TextDecoder& decoder_;
  MemoFile* memo_;
  CellRules rules_;
  PaddedRecord record_;                   // the record being read, with room for word-at-a-time tests
  std::vector<std::size_t> textColumns_;  // the text and memo columns
  std::vector<Cell> cells_;
  std::vector<std::string> texts_;  // what each column's text cell views
  std::vector<FaultCounts> counts_;
  std::vector<char> numberText_;  // whether a text column is a number field kept as text
};

}  // namespace tputil
