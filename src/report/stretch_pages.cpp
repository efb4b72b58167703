/*
 * Sorts records into the page bytes of every part, with the page tops that fall among them. The
 * first record taken for a cleared StretchPages settles where its stretch starts on the page. The
 * records after it must come in order, since onPage and nextPage run on from one to the next. The
 * bytes stay with the PageMaker; StretchPages only points at them.
 */
#include "report/stretch_pages.h"

#include <algorithm>
#include <cstring>

namespace tputil {

// Replaces the block, so a pointer from an earlier Reserve no longer holds.
void GrowingBytes::Grow(std::size_t size) {
  const std::size_t capacity = std::max({capacity_ * 2, used_ + size, std::size_t{64} << 10});
  auto bytes = std::make_unique_for_overwrite<char[]>(capacity);
  if (used_ > 0) std::memcpy(bytes.get(), bytes_.get(), used_);
  bytes_ = std::move(bytes);
  capacity_ = capacity;
}

void StretchPages::Clear() {
  bytes = nullptr;
  lastRecord = 0;
  begun = false;
}

void PageMaker::Begin(const PageLayout& layout, StretchPages& pages, std::int64_t number) {
  const auto stretch = static_cast<std::size_t>((number - 1) / layout.stretchRecords);
  const std::int64_t before = stretch < layout.linesBefore.size() ? layout.linesBefore[stretch] : 0;
  PageBytes& bytes = bytes_[nextBytes_];
  nextBytes_ ^= 1;
  bytes.parts.resize(layout.lines.size());
  for (GrowingBytes& part : bytes.parts) part.Clear();
  bytes.firstPartLines.clear();
  pages.bytes = &bytes;
  pages.lastOfStretch = std::min(layout.recordCount, static_cast<std::int64_t>(stretch + 1) * layout.stretchRecords);
  // With 120 lines before and 55 to a page, the stretch starts 10 lines down a page, and its next
  // top is numbered secondPage + 2.
  pages.onPage = before % layout.recordsPerPage;
  pages.nextPage = layout.secondPage + before / layout.recordsPerPage;
  pages.begun = true;
}

void PageMaker::Take(const PageLayout& layout, StretchPages& pages, std::int64_t number, std::string_view record) {
  if (!pages.begun) Begin(layout, pages, number);
  // Stands before the choice, so the stretch's last record is kept even when it prints no line.
  if (number == pages.lastOfStretch) {
    pages.lastRecord = number;
    pages.lastText.assign(record);
  }
  if (!layout.choice.Prints(record)) return;
  const char* body = record.data() + 1;
  const char* column = layout.numbered ? numbers_.For(number) : nullptr;
  std::vector<GrowingBytes>& parts = pages.bytes->parts;
  for (std::size_t k = 0; k < layout.lines.size(); ++k) {
    const RecordLine& line = layout.lines[k];
    line.Write(parts[k].Reserve(line.size() + RecordLine::kSlack), column, body);
    parts[k].Commit(line.size());
  }
  // Noted before a page top is added, so the end is the record line's own.
  pages.bytes->firstPartLines.push_back({parts[0].size(), number});
  if (++pages.onPage < layout.recordsPerPage) return;
  // The page top that follows a full page, at once.
  for (std::size_t k = 0; k < layout.tops.size(); ++k) {
    const std::size_t size = layout.tops[k].Size(pages.nextPage, true);
    layout.tops[k].Write(parts[k].Reserve(size), pages.nextPage, true);
    parts[k].Commit(size);
  }
  ++pages.nextPage;
  pages.onPage = 0;
}

}  // namespace tputil
