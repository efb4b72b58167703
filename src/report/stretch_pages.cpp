#include "report/stretch_pages.h"

#include <algorithm>
#include <cstring>

namespace tputil {

LineChoice::LineChoice(const FieldTable& fields, const MatchCriterion& criterion)
    : criterion_(criterion), matching_(criterion.matchKind != MatchKind::kNone) {
  if (!matching_) return;
  const FieldEntry& field = fields[static_cast<std::size_t>(criterion.matchField - 1)];
  from_ = static_cast<std::size_t>(field.start - 1);
  width_ = static_cast<std::size_t>(field.width);
}

void GrowingBytes::Grow(std::size_t size) {
  const std::size_t capacity = std::max({capacity_ * 2, used_ + size, std::size_t{64} << 10});
  auto bytes = std::make_unique_for_overwrite<char[]>(capacity);
  if (used_ > 0) std::memcpy(bytes.get(), bytes_.get(), used_);
  bytes_ = std::move(bytes);
  capacity_ = capacity;
}

void StretchPages::Clear() {
  for (GrowingBytes& part : parts) part.Clear();
  partOneLines.clear();
  lastRecord = 0;
  begun = false;
}

void PageMaker::Begin(const PageLayout& layout, StretchPages& pages, std::int64_t number) const {
  const auto stretch = static_cast<std::size_t>((number - 1) / layout.stretchRecords);
  const std::int64_t before = layout.linesBefore[stretch];
  pages.parts.resize(layout.lines.size());
  pages.lastOfStretch = std::min(layout.recordCount, static_cast<std::int64_t>(stretch + 1) * layout.stretchRecords);
  pages.onPage = before % layout.recordsPerPage;
  pages.nextPage = layout.secondPage + before / layout.recordsPerPage;
  pages.begun = true;
}

void PageMaker::Take(const PageLayout& layout, StretchPages& pages, std::int64_t number, std::string_view record) {
  if (!pages.begun) Begin(layout, pages, number);
  if (number == pages.lastOfStretch) {
    pages.lastRecord = number;
    pages.lastText.assign(record);
  }
  if (!layout.choice.Prints(record)) return;
  const char* body = record.data() + 1;
  const char* column = layout.numbered ? numbers_.For(number) : nullptr;
  for (std::size_t k = 0; k < layout.lines.size(); ++k) {
    const RecordLine& line = layout.lines[k];
    GrowingBytes& part = pages.parts[k];
    line.Write(part.Reserve(line.size() + RecordLine::kSlack), column, body);
    part.Commit(line.size());
  }
  pages.partOneLines.push_back({pages.parts[0].size(), number});
  if (++pages.onPage < layout.recordsPerPage) return;
  // The page top that follows a full page, at once.
  for (std::size_t k = 0; k < layout.tops.size(); ++k) {
    const std::size_t size = layout.tops[k].Size(pages.nextPage, true);
    layout.tops[k].Write(pages.parts[k].Reserve(size), pages.nextPage, true);
    pages.parts[k].Commit(size);
  }
  ++pages.nextPage;
  pages.onPage = 0;
}

}  // namespace tputil
