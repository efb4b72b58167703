/*
 * Does the set-up behind the inline code of the header: a record number written anew when counting
 * up would not do, and the list of copies that RecordLine::Write follows.
 */
#include "report/record_line.h"

#include <charconv>

namespace tputil {

RecordNumberColumn::RecordNumberColumn() {
  std::memset(text_, ' ', kMostWidth);
  // Matches the starting digits_ of 1 and number_ of 0, so AddOne can count on from here.
  text_[1] = '0';
}

void RecordNumberColumn::Format(std::int64_t number) {
  number_ = number;
  std::memset(text_, ' ', kMostWidth);
  const auto end = std::to_chars(text_ + 1, text_ + kMostWidth, number).ptr;
  digits_ = static_cast<std::size_t>(end - text_ - 1);
}

RecordLine::RecordLine(const FieldTable& fields, const std::vector<int>& selectedFields, const ReportPart& part,
                       int recordNumberWidth)
    : numbered_(recordNumberWidth > 0) {
  auto to = static_cast<std::size_t>(recordNumberWidth);
  for (std::size_t s = part.first; s <= part.last; ++s) {
    const FieldEntry& field = fields[static_cast<std::size_t>(selectedFields[s - 1] - 1)];
    const auto width = static_cast<std::size_t>(field.width);
    // `start` counts from 1, the body from 0. With a number column of 7 and widths 5 and 3, the
    // values go to 7 and 13, and the line takes 17 + 2 = 19 bytes.
    copies_.push_back({static_cast<std::size_t>(field.start - 1), to, width});
    to += width + 1;
  }
  size_ = to + 2;
}

}  // namespace tputil
