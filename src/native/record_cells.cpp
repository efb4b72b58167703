/*
 * Reads the records of a table into one cell per column, each field by its column's kind. Cells
 * marks every cell missing, then passes the field's bytes to the method for its kind; bytes that
 * give no value leave the cell missing, and faults are counted per column. Text is viewed in the
 * held record where it can stand as stored, and otherwise kept in the column's string in texts_.
 * The cells are reused, so a row must be used before the next record is read. WidenTexts
 * separately measures texts, filling no cells.
 */
#include "native/record_cells.h"

#include <algorithm>
#include <charconv>

namespace tputil {
namespace {

// The longest start of `text` within `limit` bytes that cuts no UTF-8
// character in two.
std::size_t CutPoint(std::string_view text, std::size_t limit) {
  // The byte tested is the first one dropped, so `text` must be longer than `limit`. With a limit
  // of 4, "abcé" has the second byte of é at index 4; the cut steps back to 3 and keeps "abc".
  std::size_t cut = limit;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return cut;
}

bool IsText(ValueKind kind) { return kind == ValueKind::kText || kind == ValueKind::kMemo; }

}  // namespace

RecordCells::RecordCells(const std::vector<Column>& columns, const TextDecoder& decoder, MemoFile* memo,
                         const CellRules& rules)
    : columns_(columns),
      decoder_(decoder),
      memo_(memo),
      rules_(rules),
      record_(0),
      cells_(columns.size()),
      texts_(columns.size()),
      counts_(columns.size()),
      numberText_(columns.size()) {
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (IsText(columns[i].kind) && !columns[i].deletedFlag) textColumns_.push_back(i);
    // A column with no field gets a blank type, so it is not taken for a number kept as text.
    const char type = columns[i].field ? columns[i].field->type : ' ';
    numberText_[i] = columns[i].kind == ValueKind::kText && (type == 'N' || type == 'F');
  }
}

// A field of another kind kept as text: numbers are stored right-aligned,
// and the blanks before them are no part of the value.
inline std::string_view RecordCells::StoredText(std::size_t column, std::string_view stored) const {
  return numberText_[column] ? stored.substr(LeadingBlanks(stored)) : stored;
}

inline void RecordCells::DeletedFlag(std::size_t column, bool deleted) {
  Cell& cell = cells_[column];
  cell.kind = Cell::Kind::kNumber;
  cell.number = deleted ? 1 : 0;
  // With the 8 bytes after them a number's text has.
  static constexpr char kFlags[] =
      "1\0\0\0\0\0\0\0\0"
      "0\0\0\0\0\0\0\0\0";
  // Each flag takes nine bytes, the digit and eight NULs, so "0" starts at offset 9. In a single
  // literal the NUL escape before that 0 would absorb it as another octal digit.
  cell.text = std::string_view(deleted ? kFlags : kFlags + 9, 1);
}

// `stays` says that `stored` outlives the call, so the cell may view it directly; otherwise the
// text must be copied into texts_.
void RecordCells::Text(std::size_t column, std::string_view stored, bool stays) {
  Cell& cell = cells_[column];
  cell.kind = Cell::Kind::kText;
  cell.quoteFree = false;
  // Most text is printable ASCII, already UTF-8 as it is stored: the cell
  // then views the record itself.
  if (stays) {
    if (decoder_.KeepsAscii()) {
      const PrintableField field = PrintableFieldOf(stored);
      // A textLimit of 0 means no limit. Text over the limit goes on to the decoding below, where
      // it is cut and counted.
      if (field.plain && (rules_.textLimit == 0 || field.length <= rules_.textLimit)) {
        cell.text = stored.substr(0, field.length);
        cell.quoteFree = !field.quoted;
        return;
      }
    }
    const std::string_view trimmed = stored.substr(0, TrimmedLength(stored));
    if (decoder_.KeepsAscii() && (rules_.textLimit == 0 || trimmed.size() <= rules_.textLimit)) {
      const PlainText plain = PlainTextOf(trimmed);
      if (plain.plain) {
        cell.text = trimmed;
        cell.quoteFree = !plain.quoted;
        return;
      }
    }
    // Controls are counted in the bytes as stored, before decoding, and for record text only: a
    // memo's text does not pass here.
    if (rules_.countControls) CountControls(column, trimmed);
    stored = trimmed;
  } else {
    stored = TrimEnd(stored);
  }
  std::string& text = texts_[column];
  text.clear();
  counts_[column].Add(Fault::kInvalidByte, decoder_.Decode(stored, text));
  // The limit is in bytes of the decoded text, which may be longer than the stored: an é of one
  // stored byte takes two in UTF-8.
  if (rules_.textLimit > 0 && text.size() > rules_.textLimit) {
    text.resize(CutPoint(text, rules_.textLimit));
    counts_[column].Add(Fault::kCut);
  }
  cell.text = text;
}

void RecordCells::CountControls(std::size_t column, std::string_view text) {
  for (const char c : text) {
    const Fault fault = ControlByteFault(static_cast<unsigned char>(c));
    if (fault != Fault::kNone) counts_[column].Add(fault);
  }
}

inline void RecordCells::Memo(std::size_t column, std::string_view stored) {
  if (std::optional<std::string> memo = MemoFile::TextIn(memo_, stored)) {
    // The memo's string ends with this block, so Text is told that it does not stay.
    Text(column, *memo, false);
  } else {
    counts_[column].Add(memo_ ? Fault::kMemoMissing : Fault::kNoMemoFile);
  }
}

inline void RecordCells::Number(std::size_t column, std::string_view stored) {
  Cell& cell = cells_[column];
  // Most numbers are plain decimals, read in the one pass that finds them.
  const StoredDecimal decimal = StoredDecimalOf(stored);
  // Up to kExactDigits digits, the value is built from the digits already read; longer numbers
  // take the slower path below.
  if (decimal.plain && decimal.digits <= kExactDigits) {
    cell.text = stored.substr(decimal.start, decimal.length);
    cell.number = rules_.numberValues ? ExactDecimalValue(decimal.value, decimal.places, cell.text[0] == '-') : 0;
    cell.kind = Cell::Kind::kNumber;
    KeepIfItFits(column);
    return;
  }
  std::string_view text = stored.substr(0, TrimmedLength(stored));
  text.remove_prefix(LeadingBlanks(text));
  // A blank field is a missing number, not a fault.
  if (text.empty()) return;
  Fault fault = Fault::kNone;
  const PlainDecimal plain = PlainDecimalOf(text);
  if (plain.plain && plain.digits <= kExactDigits) {
    cell.number = rules_.numberValues ? ExactDecimalValue(text, plain.places) : 0;
  } else if (!plain.plain || rules_.numberValues) {
    // Text that is not a plain decimal is parsed even when values are not wanted, to find its
    // fault. A plain one with too many digits is then passed on as text alone, and cell.number is
    // not set for this record.
    const NumberValue number = NumberOfText(text);
    cell.number = number.value.value_or(0);
    fault = number.fault;
    // A long number is only counted; the cell still gets its value.
    if (fault == Fault::kNone && rules_.numberValues && rules_.countLongNumbers && IsLongNumber(text)) {
      counts_[column].Add(Fault::kLongNumber);
    }
  }
  if (fault == Fault::kNone) {
    cell.kind = Cell::Kind::kNumber;
    cell.text = text;
    KeepIfItFits(column);
  } else {
    counts_[column].Add(fault);
  }
}

void RecordCells::HoldText(std::size_t column, std::string text) {
  const std::size_t length = text.size();
  texts_[column] = std::move(text);
  // The eight NULs lie beyond the view: "42" is held in ten bytes and viewed as two. The view is
  // made after the append, which may move the string's bytes.
  texts_[column].append(8, '\0');
  cells_[column].text = std::string_view(texts_[column].data(), length);
}

void RecordCells::BinaryNumber(std::size_t column, std::string_view stored) {
  const Column& c = columns_[column];
  Cell& cell = cells_[column];
  if (c.family == FamilyKind::kInteger) {
    const std::optional<std::int64_t> value = IntegerOf(stored, rules_.form);
    if (!value) return;
    cell.number = static_cast<double>(*value);
    HoldText(column, std::to_string(*value));
  } else if (c.family == FamilyKind::kCurrency) {
    const std::optional<std::int64_t> value = CurrencyOf(stored);
    if (!value) return;
    // Currency is held as a whole number of ten-thousandths: 12345 becomes 1.2345.
    cell.number = static_cast<double>(*value) / 10000;
    HoldText(column, CurrencyText(*value));
  } else {
    const std::optional<double> value = DoubleOf(stored, c.field->type);
    if (!value) return;
    cell.number = *value;
    char digits[32];
    // to_chars gives the shortest text that reads back as the same double, at most 24 characters,
    // so the buffer holds it.
    const auto end = std::to_chars(digits, digits + sizeof digits, *value).ptr;
    HoldText(column, std::string(digits, end));
  }
  cell.kind = Cell::Kind::kNumber;
  KeepIfItFits(column);
}

// Callers set the kind to number first, since this may set it back to missing. The text and number
// stay behind in the cell, so the kind must be checked before they are used.
void RecordCells::KeepIfItFits(std::size_t column) {
  Cell& cell = cells_[column];
  // A NaN fails the comparison too, and is counted as too large.
  if (!rules_.numberValues || std::fabs(cell.number) <= rules_.largestNumber) return;
  cell.kind = Cell::Kind::kMissing;
  counts_[column].Add(Fault::kTooLarge);
}

void RecordCells::DateAndTime(std::size_t column, std::string_view stored) {
  const std::optional<DateTime> at = DateTimeOf(stored, columns_[column].field->type);
  // Blanks and NULs alone mean that no date was entered, so failing to read them is not counted.
  const bool empty = std::all_of(stored.begin(), stored.end(), [](char c) { return c == ' ' || c == '\0'; });
  if (!at) {
    if (!empty) counts_[column].Add(Fault::kNotADate);
    return;
  }
  if (at->date < rules_.earliestDate) {
    counts_[column].Add(Fault::kEarlyDate);
    return;
  }
  Cell& cell = cells_[column];
  cell.kind = Cell::Kind::kDateTime;
  cell.date = at->date;
  cell.millisecond = at->millisecond;
  HoldText(column, IsoText(*at));
}

inline void RecordCells::Date(std::size_t column, std::string_view stored) {
  const DateValue date = DateOf(stored);
  if (date.value && *date.value < rules_.earliestDate) {
    counts_[column].Add(Fault::kEarlyDate);
  } else if (date.value) {
    cells_[column].kind = Cell::Kind::kDate;
    cells_[column].date = *date.value;
  }
  // Counted apart from the value, since a date may come with both a value and a fault.
  if (date.fault != Fault::kNone) counts_[column].Add(date.fault);
}

inline void RecordCells::Logical(std::size_t column, std::string_view stored) {
  const LogicalValue logical = LogicalOf(stored);
  if (logical.value) {
    cells_[column].kind = Cell::Kind::kLogical;
    // Only the number is set; cell.text may still be that of an earlier record.
    cells_[column].number = *logical.value ? 1 : 0;
  }
  if (logical.fault != Fault::kNone) counts_[column].Add(logical.fault);
}

const std::vector<Cell>& RecordCells::Cells(std::string_view record) {
  record = record_.Hold(record);
  // A first byte other than a blank marks the record deleted; an empty record counts as not
  // deleted.
  const bool deleted = !record.empty() && record[0] != ' ';
  // Taken once: the writes to the cells could change them, for all the compiler knows.
  const std::size_t count = columns_.size();
  const NullFlags* const nulls = rules_.nullFlags;
  for (std::size_t i = 0; i < count; ++i) {
    const Column& column = columns_[i];
    cells_[i].kind = Cell::Kind::kMissing;
    // Handled before anything below uses the column's place in the record or its field.
    if (column.deletedFlag) {
      DeletedFlag(i, deleted);
      continue;
    }
    // A null stays missing without a fault, whatever bytes its field holds.
    if (nulls && nulls->IsNull(record, column.fieldIndex)) continue;
    // Fields lie side by side in the record, which is as wide as they are together.
    std::string_view stored(record.data() + column.start, column.width);
    if (nulls && column.field->type == 'V') stored = nulls->Value(record, column.fieldIndex);
    switch (column.kind) {
      case ValueKind::kText: Text(i, StoredText(i, stored), true); break;
      case ValueKind::kMemo: Memo(i, stored); break;
      case ValueKind::kNumber:
        // Only the kNumber family is stored as digits; the others are binary.
        column.family == FamilyKind::kNumber ? Number(i, stored) : BinaryNumber(i, stored);
        break;
      case ValueKind::kDate: Date(i, stored); break;
      case ValueKind::kLogical: Logical(i, stored); break;
      case ValueKind::kDateTime: DateAndTime(i, stored); break;
    }
  }
  return cells_;
}

// Called for record after record, it only ever raises `longest`, which must already have an entry
// per column. `memos` gets this record's decoded memo texts, by column index.
void RecordCells::WidenTexts(std::string_view record, std::vector<std::size_t>& longest,
                             std::vector<std::string>& memos) {
  record = record_.Hold(record);
  memos.resize(columns_.size());
  const std::size_t limit = rules_.textLimit;
  for (const std::size_t i : textColumns_) {
    const Column& column = columns_[i];
    const std::string_view stored(record.data() + column.start, column.width);
    std::size_t length = 0;
    if (column.kind == ValueKind::kText) {
      const std::string_view text = StoredText(i, stored);
      const PrintableField field = decoder_.KeepsAscii() ? PrintableFieldOf<false>(text) : PrintableField{};
      if (field.plain) {
        length = field.length;
      } else {
        const std::string_view trimmed = text.substr(0, TrimmedLength(text));
        const bool plain = decoder_.KeepsAscii() && PlainTextOf(trimmed).plain;
        length = plain ? trimmed.size() : decoder_.DecodedLength(trimmed);
      }
    } else {
      // Cleared first, so a memo that cannot be found measures as empty instead of keeping the
      // last record's text. No fault is counted on this pass.
      memos[i].clear();
      if (std::optional<std::string> memo = MemoFile::TextIn(memo_, stored)) {
        decoder_.Decode(TrimEnd(*memo), memos[i]);
        if (limit > 0 && memos[i].size() > limit) memos[i].resize(CutPoint(memos[i], limit));
      }
      length = memos[i].size();
    }
    // This may exceed what Text keeps, as its cut spares whole characters: "abcé" with a limit of
    // 4 measures 4 but is kept as 3 bytes.
    if (limit > 0) length = std::min(length, limit);
    longest[i] = std::max(longest[i], length);
  }
}

}  // namespace tputil
