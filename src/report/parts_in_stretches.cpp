#include "report/parts_in_stretches.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "report/places.h"

namespace tputil {
namespace {

// A report into a file of at least this many bytes of records, on more
// than one processor, has its lines made by threads of their own, a
// stretch of records each; a smaller file is written in a few milliseconds
// on one. One writer puts the lines into the file: with 8 threads making
// them it waits on them a little less than with 4.
constexpr std::int64_t kLeastThreadedBytes = 16 << 20;
constexpr std::size_t kStretchBytes = 512 << 10;
constexpr int kMostLineMakers = 8;

// Esc, seen by the calling thread between two stretches.
struct EscBetweenStretches {};

}  // namespace

void RaiseDatabaseChanged(const BlockFile& table) {
  Raise(FailureCode::kDeviceIoError, places::kDatabaseChanged, table.name());
}

StretchPlan PartsInStretches::PlanFor(const DatabaseState& state) {
  if (state.recordCount * state.recordWidth < kLeastThreadedBytes) return {};
  return PlanStretches(state.recordCount, state.recordWidth, kStretchBytes, kMostLineMakers);
}

void PartsInStretches::MakersFor(const StretchPlan& plan) {
  if (makers_.size() < static_cast<std::size_t>(plan.workers)) makers_.resize(static_cast<std::size_t>(plan.workers));
}

bool PartsInStretches::FirstPart(const StretchPlan& plan) {
  MakersFor(plan);
  const std::vector<std::int64_t> unknown;
  const PageLayout layout{.lines = shape_.lines.first(1),
                          .tops = {},
                          .choice = shape_.choice,
                          .numbered = shape_.numbered,
                          .recordsPerPage = settings_.recordsPerPage,
                          .secondPage = 0,
                          .stretchRecords = plan.records,
                          .recordCount = database_.state.recordCount,
                          .linesBefore = unknown};
  lead_ = 0;
  positions_.assign(1, file_.Position());
  leadEnd_ = positions_[0];
  counted_.clear();
  linesBefore_.clear();
  printable_ = 0;
  recordsOnPage_ = 0;
  return WalkLeading(
      plan, layout, [this](const StretchPages& pages) { HandFirstPart(pages); }, [] {});
}

bool PartsInStretches::OtherParts(const StretchPlan& plan, const std::vector<std::int64_t>& starts, std::size_t lead) {
  const std::int64_t firstPage = settings_.pageNumber;
  MakersFor(plan);
  const PageLayout layout{.lines = shape_.lines.subspan(lead),
                          .tops = shape_.tops.subspan(lead),
                          .choice = shape_.choice,
                          .numbered = shape_.numbered,
                          .recordsPerPage = settings_.recordsPerPage,
                          .secondPage = firstPage + 1,
                          .stretchRecords = plan.records,
                          .recordCount = database_.state.recordCount,
                          .linesBefore = linesBefore_};
  lead_ = lead;
  positions_.assign(starts.begin(), starts.end() - 1);
  leadEnd_ = positions_[0];
  handed_ = 0;
  linesHanded_ = 0;
  shortStretch_ = false;
  const auto hand = [this](const StretchPages& pages) { HandPages(pages); };
  const bool going = WalkLeading(plan, layout, hand, [this] {
    if (shortStretch_) RaiseDatabaseChanged(table_);
  });
  settings_.pageNumber = firstPage + 1 + linesHanded_ / settings_.recordsPerPage;
  return going;
}

// The leading part's first page top, then a walk of every stretch, each
// handed to `hand`, then `after`; false on Esc. Stopped in any way, the
// file ends with the leading part's last whole line.
template <typename Hand, typename After>
bool PartsInStretches::WalkLeading(const StretchPlan& plan, const PageLayout& layout, Hand hand, After after) {
  try {
    PutFirstPageTop(0);
    ++settings_.pageNumber;
    leadEnd_ = positions_[0];
    WalkInStretches<StretchPages>(
        table_, database_.state, plan, makers_,
        [&layout](PageMaker& maker, StretchPages& pages, std::int64_t n, std::string_view record) {
          maker.Take(layout, pages, n, record);
        },
        hand);
    after();
  } catch (const EscBetweenStretches&) {
    CutAfterLead();
    return false;
  } catch (...) {
    KeepWrittenLead();
    throw;
  }
  return true;
}

// After Esc: the file ends with the leading part's last whole line.
void PartsInStretches::CutAfterLead() {
  try {
    file_.CutAt(leadEnd_);
  } catch (...) {
    KeepWrittenLead();
    throw;
  }
}

// Part lead_ + k's first page top at the start of its stretch of the
// file, of the page number the walk began on.
void PartsInStretches::PutFirstPageTop(std::size_t k) {
  const PageTop& top = shape_.tops[lead_ + k];
  const bool formFeed = lead_ + k > 0 || settings_.topOfForm;
  const std::int64_t page = k == 0 ? settings_.pageNumber : settings_.pageNumber - 1;
  std::string bytes(top.Size(page, formFeed), '\0');
  top.Write(bytes.data(), page, formFeed);
  file_.WriteAt(positions_[k], bytes);
  positions_[k] += static_cast<std::int64_t>(bytes.size());
}

// One stretch of the first part, its lines made by a thread, written after Esc
// has been looked for, a page top after each full page; its lines counted.
void PartsInStretches::HandFirstPart(const StretchPages& pages) {
  if (progress_.LookForEsc()) throw EscBetweenStretches{};
  const std::size_t lines = pages.firstPartLines().size();
  linesBefore_.push_back(printable_);
  counted_.push_back(static_cast<std::int64_t>(lines));
  printable_ += static_cast<std::int64_t>(lines);
  if (pages.lastRecord > 0) TakeAsCurrentRecord(pages.lastRecord, pages.lastText, database_.record);
  if (lines == 0) return;
  WriteFirstPart(pages);
  progress_.ShowFirst();
}

// A stretch's lines of the first part and the page tops among them into the file;
// after a failed write, the counter and leadEnd_ say how far its whole
// lines reached.
void PartsInStretches::WriteFirstPart(const StretchPages& pages) {
  const std::size_t lineSize = shape_.lines[0].size();
  PageCount count{.onPage = recordsOnPage_, .nextPage = settings_.pageNumber};
  firstPartPieces_.Lay(pages.parts()[0].view(), pages.firstPartLines().size(), lineSize, shape_.tops[0],
                       settings_.recordsPerPage, count);
  recordsOnPage_ = count.onPage;
  settings_.pageNumber = count.nextPage;
  std::size_t landed = 0;
  try {
    file_.WriteAt(positions_[0], firstPartPieces_.pieces(), &landed);
  } catch (const Failure&) {
    if (const auto last = firstPartPieces_.LastWholeLine(landed, lineSize)) {
      progress_.Printed(pages.firstPartLines()[last->index].record);
      leadEnd_ = positions_[0] + static_cast<std::int64_t>(last->end);
    }
    throw;
  }
  positions_[0] += static_cast<std::int64_t>(landed);
  leadEnd_ = positions_[0];
  progress_.Printed(pages.firstPartLines().back().record);
}

// One stretch's pages of the other parts into the file, after Esc has
// been looked for: all of them, or, when the stretch printed other than
// the first part counted (the database changed since), the leading part's lines
// as far as they are right, and the report stops. A stretch cut short by
// a failed read prints fewer lines, and that failure comes next, as for
// a shorter count.
void PartsInStretches::HandPages(const StretchPages& pages) {
  if (shortStretch_) RaiseDatabaseChanged(table_);
  if (progress_.LookForEsc()) throw EscBetweenStretches{};
  const auto counted = static_cast<std::size_t>(counted_[handed_++]);
  const std::size_t lines = pages.firstPartLines().size();
  if (lines > counted) {
    WriteLead(pages, counted > 0 ? pages.firstPartLines()[counted - 1].end : 0);
    RaiseDatabaseChanged(table_);
  }
  WriteLead(pages, pages.parts().empty() ? 0 : pages.parts()[0].size());
  linesHanded_ += static_cast<std::int64_t>(lines);
  if (pages.lastRecord > 0) TakeAsCurrentRecord(pages.lastRecord, pages.lastText, database_.record);
  if (lines < counted) {
    shortStretch_ = true;
    return;
  }
  for (std::size_t k = 1; k < pages.parts().size(); ++k) {
    // The other parts' first page tops wait for the leading part's first
    // lines, which a failure to write them must not keep from the file.
    if (handed_ == 1) PutFirstPageTop(k);
    file_.WriteAt(positions_[k], pages.parts()[k].view());
    positions_[k] += static_cast<std::int64_t>(pages.parts()[k].size());
  }
  progress_.ShowFirst();
}

// The first `size` bytes of a stretch's leading part into the file; the
// counter and leadEnd_ tell how far its whole lines reached.
void PartsInStretches::WriteLead(const StretchPages& pages, std::size_t size) {
  if (size == 0) return;
  std::size_t landed = 0;
  const auto lastBefore = [&](std::size_t end) {
    const auto past = std::upper_bound(pages.firstPartLines().begin(), pages.firstPartLines().end(), end,
                                       [](std::size_t at, const StretchPages::LineEnd& line) { return at < line.end; });
    return past == pages.firstPartLines().begin() ? nullptr : &*std::prev(past);
  };
  try {
    file_.WriteAt(positions_[0], pages.parts()[0].view().substr(0, size), &landed);
  } catch (const Failure&) {
    // Only the lines that reached the file whole count.
    if (const StretchPages::LineEnd* line = lastBefore(landed)) {
      progress_.Printed(line->record);
      leadEnd_ = positions_[0] + static_cast<std::int64_t>(line->end);
    }
    throw;
  }
  if (const StretchPages::LineEnd* line = lastBefore(size)) progress_.Printed(line->record);
  positions_[0] += static_cast<std::int64_t>(size);
  leadEnd_ = positions_[0];
}

// After a failure or a signal: the file ends with the leading part's last
// whole line.
void PartsInStretches::KeepWrittenLead() {
  try {
    file_.CutAt(leadEnd_);
  } catch (const Failure&) {
  }
  progress_.Show();
}

}  // namespace tputil
