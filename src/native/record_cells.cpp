#include "native/record_cells.h"

#include <algorithm>

namespace tputil {
namespace {

// The longest start of `text` within `limit` bytes that cuts no UTF-8
// character in two.
std::size_t CutPoint(std::string_view text, std::size_t limit) {
  std::size_t cut = limit;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return cut;
}

}  // namespace

RecordCells::RecordCells(const std::vector<Column>& columns, const TextDecoder& decoder, MemoFile* memo,
                         std::size_t textLimit, bool numberValues)
    : columns_(columns),
      decoder_(decoder),
      memo_(memo),
      textLimit_(textLimit),
      numberValues_(numberValues),
      record_(0),
      cells_(columns.size()),
      texts_(columns.size()) {
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const bool text = columns[i].kind == ValueKind::kText || columns[i].kind == ValueKind::kMemo;
    if (text && !columns[i].deletedFlag) textColumns_.push_back(i);
  }
  ResetCounts();
}

void RecordCells::Text(std::size_t column, std::string_view stored, bool stays) {
  Cell& cell = cells_[column];
  cell.kind = Cell::Kind::kText;
  cell.quoteFree = false;
  // Most text is printable ASCII, already UTF-8 as it is stored: the cell
  // then views the record itself.
  if (stays) {
    const std::string_view trimmed = stored.substr(0, TrimmedLength(stored));
    if (decoder_.KeepsAscii() && (textLimit_ == 0 || trimmed.size() <= textLimit_)) {
      const PlainText plain = PlainTextOf(trimmed);
      if (plain.plain) {
        cell.text = trimmed;
        cell.quoteFree = !plain.quoted;
        return;
      }
    }
    stored = trimmed;
  } else {
    stored = TrimEnd(stored);
  }
  std::string& text = texts_[column];
  text.clear();
  counts_[column].invalidBytes += decoder_.Decode(stored, text);
  if (textLimit_ > 0 && text.size() > textLimit_) {
    text.resize(CutPoint(text, textLimit_));
    ++counts_[column].cut;
  }
  cell.text = text;
}

void RecordCells::WidenTexts(std::string_view record, std::vector<std::size_t>& longest,
                             std::vector<std::string>& memos) {
  record = record_.Hold(record);
  memos.resize(columns_.size());
  for (const std::size_t i : textColumns_) {
    const Column& column = columns_[i];
    const std::string_view stored(record.data() + column.start, column.width);
    std::size_t length = 0;
    if (column.kind == ValueKind::kText) {
      const std::string_view trimmed = stored.substr(0, TrimmedLength(stored));
      const bool plain = decoder_.KeepsAscii() && PlainTextOf(trimmed).plain;
      length = plain ? trimmed.size() : decoder_.DecodedLength(trimmed);
    } else {
      memos[i].clear();
      if (std::optional<std::string> memo = MemoFile::TextIn(memo_, stored)) {
        decoder_.Decode(TrimEnd(*memo), memos[i]);
        if (textLimit_ > 0 && memos[i].size() > textLimit_) memos[i].resize(CutPoint(memos[i], textLimit_));
      }
      length = memos[i].size();
    }
    if (textLimit_ > 0) length = std::min(length, textLimit_);
    longest[i] = std::max(longest[i], length);
  }
}

const std::vector<Cell>& RecordCells::Cells(std::string_view record) {
  record = record_.Hold(record);
  const bool deleted = !record.empty() && record[0] != ' ';
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    const Column& column = columns_[i];
    Cell& cell = cells_[i];
    cell.kind = Cell::Kind::kMissing;
    if (column.deletedFlag) {
      cell.kind = Cell::Kind::kNumber;
      cell.number = deleted ? 1 : 0;
      // With the 8 bytes after them a number's text has.
      static constexpr char kFlags[] =
          "1\0\0\0\0\0\0\0\0"
          "0\0\0\0\0\0\0\0\0";
      cell.text = std::string_view(deleted ? kFlags : kFlags + 9, 1);
      continue;
    }
    // Fields lie side by side in the record, which is as wide as they are together.
    const std::string_view stored(record.data() + column.start, column.width);
    ColumnCounts& counts = counts_[i];
    switch (column.kind) {
      case ValueKind::kText: Text(i, stored, true); break;
      case ValueKind::kMemo: {
        std::optional<std::string> memo = MemoFile::TextIn(memo_, stored);
        if (memo) {
          Text(i, *memo, false);
        } else {
          ++counts.memoMissing;
        }
        break;
      }
      case ValueKind::kNumber: {
        std::string_view text = stored.substr(0, TrimmedLength(stored));
        text.remove_prefix(LeadingBlanks(text));
        if (text.empty()) break;
        Fault fault = Fault::kNone;
        const PlainDecimal plain = PlainDecimalOf(text);
        if (plain.plain && plain.digits <= kExactDigits) {
          cell.number = numberValues_ ? ExactDecimalValue(text, plain.places) : 0;
        } else if (!plain.plain || numberValues_) {
          const NumberValue number = NumberOfText(text);
          cell.number = number.value.value_or(0);
          fault = number.fault;
        }
        if (fault == Fault::kNone) {
          cell.kind = Cell::Kind::kNumber;
          cell.text = text;
        }
        counts.notANumber += fault == Fault::kNotANumber;
        counts.overflow += fault == Fault::kOverflow;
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
