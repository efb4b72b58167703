// One part's record line, laid out once: where each chosen field's value
// goes and how long it is, so that a record's line is written straight into
// the output, each byte once.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "dbf/database.h"
#include "report/report_layout.h"

namespace tputil {

// The record-number column of one record after another, kept as text: the
// integer item (a blank, the digits, a blank), then blanks to the column's
// width. From one line to the next the number mostly grows by one or a
// few, and adding one to the digits costs less than writing them anew.
class RecordNumberColumn {
 public:
  // At most 12 characters: a record count has at most 10 digits.
  static constexpr std::size_t kMostWidth = 16;

  // The blanks past the column's width are left for the fields to cover.
  RecordNumberColumn();

  // The column of record `number`, kMostWidth characters.
  const char* For(std::int64_t number) {
    if (number > number_ && number - number_ <= kMostSteps) {
      while (number_ < number) AddOne();
    } else if (number != number_) {
      Format(number);
    }
    return text_;
  }

 private:
  static constexpr std::int64_t kMostSteps = 16;

  void AddOne() {
    ++number_;
    std::size_t at = digits_;
    while (at > 0 && text_[at] == '9') text_[at--] = '0';
    if (at > 0) {
      ++text_[at];
    } else {
      // 9...9 became 10...0, one digit longer.
      text_[1] = '1';
      text_[++digits_] = '0';
    }
  }
  void Format(std::int64_t number);

  char text_[kMostWidth];
  std::size_t digits_ = 1;
  std::int64_t number_ = 0;
};

// `n` bytes from `from` to `to`, as two moves of a fixed size that overlap
// in the middle: a field is mostly a few to some tens of bytes, and a call
// of memcpy for each costs more than the copy.
inline void CopyField(char* to, const char* from, std::size_t n) {
  const auto pair = [&](auto size) {
    std::memcpy(to, from, size);
    std::memcpy(to + n - size, from + n - size, size);
  };
  if (n >= 16) {
    if (n > 32) {
      std::memcpy(to, from, n);
    } else {
      pair(std::integral_constant<std::size_t, 16>{});
    }
  } else if (n >= 8) {
    pair(std::integral_constant<std::size_t, 8>{});
  } else if (n >= 4) {
    pair(std::integral_constant<std::size_t, 4>{});
  } else if (n > 0) {
    to[0] = from[0];
    to[n / 2] = from[n / 2];
    to[n - 1] = from[n - 1];
  }
}

class RecordLine {
 public:
  // Write() may fill this many bytes past the line, which it does not take.
  static constexpr std::size_t kSlack = RecordNumberColumn::kMostWidth;

  RecordLine(const FieldTable& fields, const std::vector<int>& selectedFields, const ReportPart& part,
             int recordNumberWidth);

  // The line's length with its CR LF.
  std::size_t size() const { return size_; }

  // A record's line into the size() + kSlack bytes at `to`: the record-number
  // column `number` (when the report has one), each field's value from the
  // record's body (the record without its flag) and a blank, CR LF.
  void Write(char* to, const char* number, const char* body) const {
    // Always the same length, so that the copy is a single move; the
    // fields overwrite what lies past the column.
    if (numbered_) std::memcpy(to, number, RecordNumberColumn::kMostWidth);
    for (const Copy& copy : copies_) {
      CopyField(to + copy.to, body + copy.from, copy.width);
      to[copy.to + copy.width] = ' ';
    }
    to[size_ - 2] = '\r';
    to[size_ - 1] = '\n';
  }

 private:
  struct Copy {
    std::size_t from;  // in the record body
    std::size_t to;    // in the line
    std::size_t width;
  };

  bool numbered_;
  std::vector<Copy> copies_;
  std::size_t size_;
};

}  // namespace tputil
