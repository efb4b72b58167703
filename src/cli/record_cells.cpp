/*
 * Turns a stored record into one cell for each column, and counts by column the values that could
 * not be read or had to be cut. Text and memo columns both end in Text, which decodes into a
 * buffer kept for the column. TextLengths measures the same columns without touching cells or
 * counts. The cells are reused, so a result of Cells holds only until the next call.
 */
#include "cli/record_cells.h"

#include <algorithm>

namespace tputil {
namespace {

// The longest start of `text` within `limit` bytes that cuts no UTF-8
// character in two.
std::size_t CutPoint(std::string_view text, std::size_t limit) {
  // Reads text[limit], so the text must be longer than the limit, as the callers check first. With
  // limit 4 and "abc" followed by a two-byte character, byte 4 is a continuation byte and the cut
  // moves back to 3.
  std::size_t cut = limit;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return cut;
}

}  // namespace

// An index means the same column in the columns, cells, texts and counts. A text limit of 0 means
// no limit.
RecordCells::RecordCells(const std::vector<Column>& columns, const TextDecoder& decoder, MemoFile* memo,
                         std::size_t textLimit)
    : columns_(columns),
      decoder_(decoder),
      memo_(memo),
      textLimit_(textLimit),
      cells_(columns.size()),
      texts_(columns.size()) {
  ResetCounts();
}

void RecordCells::Text(std::size_t column, std::string_view stored) {
  std::string& text = texts_[column];
  text.clear();
  counts_[column].invalidBytes += decoder_.Decode(TrimEnd(stored), text);
  // The limit applies to the decoded bytes, not the stored ones, so the cut comes after decoding.
  if (textLimit_ > 0 && text.size() > textLimit_) {
    text.resize(CutPoint(text, textLimit_));
    ++counts_[column].cut;
  }
  cells_[column].kind = Cell::Kind::kText;
  cells_[column].text = text;
}

void RecordCells::TextLengths(std::string_view record, std::vector<std::size_t>& lengths,
                              std::vector<std::string>& memos) {
  lengths.assign(columns_.size(), 0);
  memos.resize(columns_.size());
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    const Column& column = columns_[i];
    if (column.deletedFlag) continue;
    const std::string_view stored =
        record.substr(static_cast<std::size_t>(column.field->start), static_cast<std::size_t>(column.field->width));
    std::size_t length = 0;
    if (column.kind == ValueKind::kText) {
      length = decoder_.DecodedLength(TrimEnd(stored));
    } else if (column.kind == ValueKind::kMemo) {
      // Cleared even when no memo is found, so that the previous record's text does not stay.
      // Entries of other columns are left alone.
      memos[i].clear();
      if (std::optional<std::string> memo = MemoFile::TextIn(memo_, stored)) {
        decoder_.Decode(TrimEnd(*memo), memos[i]);
        if (textLimit_ > 0 && memos[i].size() > textLimit_) memos[i].resize(CutPoint(memos[i], textLimit_));
      }
      length = memos[i].size();
    }
    // For a text field this is an upper bound: Cells may cut a little shorter to keep a character
    // whole.
    lengths[i] = textLimit_ > 0 ? std::min(length, textLimit_) : length;
  }
}

const std::vector<Cell>& RecordCells::Cells(std::string_view record) {
  // Any first byte but a blank marks the record deleted; an empty record counts as not deleted.
  const bool deleted = !record.empty() && record[0] != ' ';
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    const Column& column = columns_[i];
    Cell& cell = cells_[i];
    // Each case below sets the kind only when it has a value, so a failed one stays missing.
    // Number, date and text may still hold an earlier record's value: look at the kind first.
    cell.kind = Cell::Kind::kMissing;
    if (column.deletedFlag) {
      cell.kind = Cell::Kind::kNumber;
      cell.number = deleted ? 1 : 0;
      cell.text = deleted ? "1" : "0";
      continue;
    }
    // Field starts are offsets into the record with the deletion flag at 0.
    const std::string_view stored =
        record.substr(static_cast<std::size_t>(column.field->start), static_cast<std::size_t>(column.field->width));
    ColumnCounts& counts = counts_[i];
    switch (column.kind) {
      case ValueKind::kText: Text(i, stored); break;
      case ValueKind::kMemo: {
        std::optional<std::string> memo = MemoFile::TextIn(memo_, stored);
        if (memo) {
          Text(i, *memo);
        } else {
          ++counts.memoMissing;
        }
        break;
      }
      case ValueKind::kNumber: {
        const NumberValue number = NumberOf(stored);
        if (number.value) {
          cell.kind = Cell::Kind::kNumber;
          cell.number = *number.value;
          // The stored digits go along with the number, so the zero in 1.50 is not lost.
          cell.text = Trimmed(stored);
        }
        // Each comparison adds 0 or 1, whether or not a value was given.
        counts.notANumber += number.fault == Fault::kNotANumber;
        counts.overflow += number.fault == Fault::kOverflow;
        break;
      }
      case ValueKind::kDate: {
        const DateValue date = DateOf(stored);
        if (date.value) {
          cell.kind = Cell::Kind::kDate;
          cell.date = *date.value;
        }
        counts.notADate += date.fault == Fault::kNotADate;
        break;
      }
      case ValueKind::kLogical: {
        const LogicalValue logical = LogicalOf(stored);
        if (logical.value) {
          cell.kind = Cell::Kind::kLogical;
          cell.number = *logical.value ? 1 : 0;
        }
        counts.notALogical += logical.fault == Fault::kNotALogical;
        break;
      }
    }
  }
  return cells_;
}

}  // namespace tputil
