#include "report/report_body.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "dbf/record_count.h"
#include "dbf/record_stretches.h"
#include "dbf/record_walk.h"
#include "io/file_region.h"
#include "io/numbers.h"
#include "report/page_top.h"
#include "report/places.h"
#include "report/record_line.h"
#include "report/report_layout.h"
#include "report/stretch_pages.h"

namespace tputil {
namespace {

// Looking at the terminal costs more than writing a record line, so the
// keyboard is polled only when this much time has passed since the last
// poll, and the time is only read every few records. Nobody can tell a
// poll every few milliseconds from one between every two records.
constexpr Clock::Milliseconds kPollInterval{4};
constexpr int kRecordsPerTimeCheck = 32;

// The parts of a file report filled side by side share about this much
// buffer, each at least kLeastRegionBuffer: far more than a line or a page
// top, which stay below a few kilobytes, and little enough to stay in the
// processor's cache beside the database's read (4 MB in all was slower).
constexpr std::size_t kRegionBuffers = 1 << 20;
constexpr std::size_t kLeastRegionBuffer = 64 << 10;

// A report into a file of at least this many bytes of records, on more
// than one processor, has its lines made by threads of their own, a stretch of records each; a smaller file is written
// in a few milliseconds on one. The threads make lines faster than one writer puts them into the file, so a few of them
// are enough.
constexpr std::int64_t kLeastThreadedBytes = 16 << 20;
constexpr std::size_t kStretchBytes = 512 << 10;
constexpr int kMostPageMakers = 4;
// Part 1 alone is a third of the bytes for as much reading: more threads.
constexpr int kMostPartOneMakers = 8;

// Esc, seen by the calling thread between two stretches.
struct EscBetweenStretches {};

class ReportWriter {
 public:
  ReportWriter(Console& console, RecoveryPoints& recovery, BlockFile& table, TextOutputFile* file, Database& database,
               ReportSettings& settings, const MatchCriterion& criterion)
      : console_(console),
        recovery_(recovery),
        table_(table),
        database_(database),
        settings_(settings),
        criterion_(criterion),
        file_(file),
        out_(file_ ? static_cast<TextChannel&>(*file_) : console.printer()),
        recordNumberWidth_(settings.withRecordNumber ? RecordNumberWidth(database.state.recordCount) : 0),
        parts_(SplitIntoParts(database.fields, settings.selectedFields, settings.reportWidth, recordNumberWidth_)),
        choice_(database.fields, criterion) {
    // Every page of the report carries the date the report began on.
    const std::string today = console.Today();
    for (std::size_t k = 1; k <= parts_.size(); ++k) {
      const ReportPart& part = parts_[k - 1];
      lines_.emplace_back(database.fields, settings.selectedFields, part, recordNumberWidth_,
                          static_cast<std::size_t>(std::max<std::int64_t>(0, database.state.recordWidth - 1)));
      tops_.emplace_back(settings, database.fields, part, k, parts_.size(), recordNumberWidth_, today);
    }
  }

  void Print() {
    // A large file's lines are made by threads into a regular file. Else
    // several parts into a regular file are written in one reading of the
    // database, each part into its own stretch of the file; the printer, and
    // a file that is not a regular one, take the parts one after the other.
    bool finished = false;
    const StretchPlan plan = file_ && file_->IsRegularFile() ? PlanOfStretches() : StretchPlan{};
    if (plan.workers > 0) {
      finished = PrintPartsInStretches(plan);
    } else if (file_ && parts_.size() > 1 && file_->IsRegularFile()) {
      finished = PrintPartsSideBySide();
    } else {
      finished = PrintPartsInTurn();
    }
    if (finished) out_.Put("\f");
    if (!file_) return;
    // Flushed now rather than when the file is closed, so that the counter
    // can still show what a failed last write left in the file.
    try {
      file_->Flush();
    } catch (const Failure&) {
      ShowHeldRecord();
      throw;
    }
  }

 private:
  // The screen's lines before part k's records; the page numbers start
  // again with each of several parts.
  void AnnouncePart(std::size_t k) {
    currentPart_ = k;
    shown_ = 0;  // the part's screen lines may have scrolled the counter away
    if (parts_.size() > 1) {
      console_.PrintLine();
      console_.Print("Printing part " + IntegerItem(static_cast<std::int64_t>(k)) + " of " +
                     IntegerItem(static_cast<std::int64_t>(parts_.size())) + "   ");
      settings_.pageNumber = 1;
    }
    console_.PrintLine();
    console_.PrintLine("Press Esc to end printing");
    console_.PrintLine();
  }

  // Each part over every record in turn; false on Esc.
  bool PrintPartsInTurn(std::size_t from = 1) {
    for (std::size_t k = from; k <= parts_.size(); ++k) {
      if (k > 1 || !announced_) AnnouncePart(k);
      linesMarked_ = file_ != nullptr;
      bool going = true;
      try {
        PrintPageTop();
        recordsOnPage_ = 0;
        going = WalkRecords();
      } catch (const Failure&) {
        ShowHeldRecord();
        throw;
      }
      ShowCounter();
      if (!going) return false;
    }
    return true;
  }

  // Every part in one walk of the records, each into the stretch of the
  // file that it will fill, as it would follow the part before it: the
  // printed records are counted first, which gives every part's size. The
  // file ends as if the parts had been written in turn; on Esc, a failure or
  // a signal it holds what part 1 had reached, which is what the counter
  // shows.
  bool PrintPartsSideBySide() {
    AnnouncePart(1);
    announced_ = true;
    try {
      if (!CountPrintable()) {
        PrintPageTop();
        return false;
      }
    } catch (const Failure&) {
      // A database that cannot be read to its end: part 1 meets the failure
      // where it lies, after the lines before it.
      return PrintPartsInTurn();
    }
    const std::vector<std::int64_t> starts = PartStarts(file_->Position(), TallyTotal(tally_), 0);
    const std::size_t buffer = std::max(kLeastRegionBuffer, kRegionBuffers / parts_.size());
    regions_.reserve(parts_.size());
    for (std::size_t k = 0; k < parts_.size(); ++k) regions_.emplace_back(*file_, starts[k], buffer);
    const bool going = FillRegions();
    ShowCounter();
    if (!going) return false;
    EndPartsSideBySide(starts.back(), 2);
    return true;
  }

  // The parts from `from` on all written, the file goes on where the last
  // one ends, and the screen is as the parts in turn leave it; every part
  // ended on the same page.
  void EndPartsSideBySide(std::int64_t end, std::size_t from) {
    file_->SeekTo(end);
    const std::int64_t nextPage = settings_.pageNumber;
    for (std::size_t k = from; k <= parts_.size(); ++k) {
      AnnouncePart(k);
      ShowCounter();
    }
    settings_.pageNumber = nextPage;
  }

  // Where the stretch of the file of each part from index `lead` on begins,
  // the first at `from`, each after the one before it, for `printable`
  // record lines, and last where the last one ends.
  std::vector<std::int64_t> PartStarts(std::int64_t from, std::int64_t printable, std::size_t lead) const {
    const std::int64_t pages = 1 + printable / settings_.recordsPerPage;
    std::vector<std::int64_t> starts{from};
    for (std::size_t k = lead; k < parts_.size(); ++k) {
      starts.push_back(starts.back() + printable * static_cast<std::int64_t>(lines_[k].size()) +
                       tops_[k].SizeOfPages(pages, k > 0 || settings_.topOfForm));
    }
    return starts;
  }

  // How a large file's records are shared out among threads that make the
  // lines; none for a small file or on one processor.
  StretchPlan PlanOfStretches() const {
    const DatabaseState& state = database_.state;
    if (state.recordCount * state.recordWidth < kLeastThreadedBytes) return {};
    return PlanStretches(state.recordCount, state.recordWidth, kStretchBytes, kMostPageMakers);
  }

  // The lines of a report into a regular file made by threads of their
  // own, a stretch of records each, and written by the calling thread in
  // record order, which also looks for Esc: part 1 in turn, whose walk
  // counts the lines of every stretch, then any other parts side by side,
  // each into the stretch of the file that the count gives it. Stopped, the
  // file holds the parts before the one the counter is about, and that
  // one's whole lines up to the record the counter shows, as when the parts
  // are written in turn.
  bool PrintPartsInStretches(const StretchPlan& plan) {
    AnnouncePart(1);
    announced_ = true;
    const bool going = PartOneInStretches(plan);
    ShowCounter();
    if (!going) return false;
    if (parts_.size() == 1) {
      file_->SeekTo(leadEnd_);
      return true;
    }
    AnnouncePart(2);
    const std::vector<std::int64_t> starts = PartStarts(leadEnd_, printable_, 1);
    const bool filled = FillInStretches(plan, starts, 1);
    ShowCounter();
    if (!filled) return false;
    EndPartsSideBySide(starts.back(), 3);
    return true;
  }

  // Part 1's pages, the lines of each stretch counted into counted_ and
  // before it into linesBefore_; false on Esc.
  bool PartOneInStretches(StretchPlan plan) {
    plan.workers = std::min(kMostPartOneMakers, UsableProcessors());
    if (makers_.size() < static_cast<std::size_t>(plan.workers)) makers_.resize(static_cast<std::size_t>(plan.workers));
    const std::vector<std::int64_t> unknown;
    const PageLayout layout{.lines = std::span(lines_).first(1),
                            .tops = {},
                            .choice = choice_,
                            .numbered = recordNumberWidth_ > 0,
                            .recordsPerPage = settings_.recordsPerPage,
                            .secondPage = 0,
                            .stretchRecords = plan.records,
                            .recordCount = database_.state.recordCount,
                            .linesBefore = unknown};
    lead_ = 0;
    positions_.assign(1, file_->Position());
    leadEnd_ = positions_[0];
    counted_.clear();
    linesBefore_.clear();
    printable_ = 0;
    recordsOnPage_ = 0;
    return WalkLeading(
        plan, layout, [this](const StretchPages& pages) { HandPartOne(pages); }, [] {});
  }

  // The other parts, from index `lead` on, into their stretches of the
  // file, `starts`; false on Esc.
  bool FillInStretches(const StretchPlan& plan, const std::vector<std::int64_t>& starts, std::size_t lead) {
    const std::int64_t firstPage = settings_.pageNumber;
    if (makers_.size() < static_cast<std::size_t>(plan.workers)) makers_.resize(static_cast<std::size_t>(plan.workers));
    const PageLayout layout{.lines = std::span(lines_).subspan(lead),
                            .tops = std::span(tops_).subspan(lead),
                            .choice = choice_,
                            .numbered = recordNumberWidth_ > 0,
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
      if (shortStretch_) RaiseDatabaseChanged();
    });
    settings_.pageNumber = firstPage + 1 + linesHanded_ / settings_.recordsPerPage;
    return going;
  }

  // The leading part's first page top, then a walk of every stretch, each
  // handed to `hand`, then `after`; false on Esc. Stopped in any way, the
  // file ends with the leading part's last whole line.
  template <typename Hand, typename After>
  bool WalkLeading(const StretchPlan& plan, const PageLayout& layout, Hand hand, After after) {
    bool going = true;
    try {
      PutFirstPageTop(0);
      ++settings_.pageNumber;
      firstPage_ = false;
      leadEnd_ = positions_[0];
      WalkInStretches<StretchPages>(
          table_, database_.state, plan, makers_,
          [&layout](PageMaker& maker, StretchPages& pages, std::int64_t n, std::string_view record) {
            maker.Take(layout, pages, n, record);
          },
          hand);
      after();
    } catch (const EscBetweenStretches&) {
      going = false;
    } catch (...) {
      KeepWrittenLead();
      throw;
    }
    if (!going) {
      try {
        file_->CutAt(leadEnd_);
      } catch (...) {
        KeepWrittenLead();
        throw;
      }
    }
    return going;
  }

  // Part lead_ + k's first page top at the start of its stretch of the
  // file, of the page number the walk began on.
  void PutFirstPageTop(std::size_t k) {
    const PageTop& top = tops_[lead_ + k];
    const bool formFeed = lead_ + k > 0 || settings_.topOfForm;
    const std::int64_t page = k == 0 ? settings_.pageNumber : settings_.pageNumber - 1;
    std::string bytes(top.Size(page, formFeed), '\0');
    top.Write(bytes.data(), page, formFeed);
    file_->WriteAt(positions_[k], bytes);
    positions_[k] += static_cast<std::int64_t>(bytes.size());
  }

  // One stretch of part 1, its lines made by a thread, written after Esc
  // has been looked for, a page top after each full page; its lines counted.
  void HandPartOne(const StretchPages& pages) {
    if (LookForEsc()) throw EscBetweenStretches{};
    const std::size_t lines = pages.partOneLines().size();
    linesBefore_.push_back(printable_);
    counted_.push_back(static_cast<std::int64_t>(lines));
    printable_ += static_cast<std::int64_t>(lines);
    if (pages.lastRecord > 0) TakeAsCurrentRecord(pages.lastRecord, pages.lastText, database_.record);
    if (lines == 0) return;
    LayPartOnePieces(pages);
    std::size_t landed = 0;
    try {
      file_->WriteAt(positions_[0], pieces_, &landed);
    } catch (const Failure&) {
      KeepLandedLines(pages, landed);
      throw;
    }
    positions_[0] += static_cast<std::int64_t>(landed);
    leadEnd_ = positions_[0];
    printed_ = pages.partOneLines().back().record;
    if (shown_ == 0) {
      ShowCounter();
      console_.Refresh();
    }
  }

  // The pieces of a stretch of part 1 as the file takes them: runs of its
  // lines, and after each run that fills a page the next page's top.
  void LayPartOnePieces(const StretchPages& pages) {
    const std::size_t lines = pages.partOneLines().size();
    const std::size_t size = lines_[0].size();
    const PageTop& top = tops_[0];
    std::vector<LaidPiece>& laid = laidPieces_;
    laid.clear();
    topBytes_.Clear();
    for (std::size_t at = 0; at < lines;) {
      const auto run = static_cast<std::size_t>(
          std::min<std::int64_t>(static_cast<std::int64_t>(lines - at), settings_.recordsPerPage - recordsOnPage_));
      laid.push_back({false, at * size, run * size});
      at += run;
      recordsOnPage_ += static_cast<std::int64_t>(run);
      if (recordsOnPage_ < settings_.recordsPerPage) break;
      const std::size_t bytes = top.Size(settings_.pageNumber, true);
      laid.push_back({true, topBytes_.size(), bytes});
      top.Write(topBytes_.Reserve(bytes), settings_.pageNumber, true);
      topBytes_.Commit(bytes);
      ++settings_.pageNumber;
      recordsOnPage_ = 0;
    }
    pieces_.clear();
    const std::string_view lineBytes = pages.parts()[0].view();
    const std::string_view tops = topBytes_.view();
    for (const LaidPiece& piece : laid) {
      pieces_.push_back((piece.top ? tops : lineBytes).substr(piece.from, piece.size));
    }
  }

  // After a failed write of part 1's pieces, of which `landed` bytes
  // reached the file: how far its whole lines go.
  void KeepLandedLines(const StretchPages& pages, std::size_t landed) {
    const std::size_t size = lines_[0].size();
    std::size_t at = 0;  // in the stretch's bytes as the file takes them
    for (const LaidPiece& piece : laidPieces_) {
      if (at >= landed) break;
      if (!piece.top) {
        const std::size_t whole = std::min(piece.size, landed - at) / size;
        if (whole > 0) {
          printed_ = pages.partOneLines()[piece.from / size + whole - 1].record;
          leadEnd_ = positions_[0] + static_cast<std::int64_t>(at + whole * size);
        }
      }
      at += piece.size;
    }
  }

  // One stretch's pages of the other parts into the file, after Esc has
  // been looked for: all of them, or, when the stretch printed other than
  // part 1 counted (the database changed since), the leading part's lines
  // as far as they are right, and the report stops. A stretch cut short by
  // a failed read prints fewer lines, and that failure comes next, as for
  // a shorter count.
  void HandPages(const StretchPages& pages) {
    if (shortStretch_) RaiseDatabaseChanged();
    if (LookForEsc()) throw EscBetweenStretches{};
    const auto counted = static_cast<std::size_t>(counted_[handed_++]);
    const std::size_t lines = pages.partOneLines().size();
    if (lines > counted) {
      WriteLead(pages, counted > 0 ? pages.partOneLines()[counted - 1].end : 0);
      RaiseDatabaseChanged();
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
      file_->WriteAt(positions_[k], pages.parts()[k].view());
      positions_[k] += static_cast<std::int64_t>(pages.parts()[k].size());
    }
    if (shown_ == 0 && printed_ > 0) {
      ShowCounter();
      console_.Refresh();
    }
  }

  // The first `size` bytes of a stretch's leading part into the file;
  // printed_ and leadEnd_ tell how far its whole lines reached.
  void WriteLead(const StretchPages& pages, std::size_t size) {
    if (size == 0) return;
    std::size_t landed = 0;
    const auto lastBefore = [&](std::size_t end) {
      const auto past =
          std::upper_bound(pages.partOneLines().begin(), pages.partOneLines().end(), end,
                           [](std::size_t at, const StretchPages::LineEnd& line) { return at < line.end; });
      return past == pages.partOneLines().begin() ? nullptr : &*std::prev(past);
    };
    try {
      file_->WriteAt(positions_[0], pages.parts()[0].view().substr(0, size), &landed);
    } catch (const Failure&) {
      // Only the lines that reached the file whole count.
      if (const StretchPages::LineEnd* line = lastBefore(landed)) {
        printed_ = line->record;
        leadEnd_ = positions_[0] + static_cast<std::int64_t>(line->end);
      }
      throw;
    }
    if (const StretchPages::LineEnd* line = lastBefore(size)) printed_ = line->record;
    positions_[0] += static_cast<std::int64_t>(size);
    leadEnd_ = positions_[0];
  }

  // After a failure or a signal: the file ends with the leading part's last
  // whole line.
  void KeepWrittenLead() {
    try {
      file_->CutAt(leadEnd_);
    } catch (const Failure&) {
    }
    ShowCounter();
  }

  // The first page tops and every record line into the parts' stretches;
  // false on Esc, after which, as after a failure or a signal, the file
  // holds part 1's whole lines and nothing after them.
  bool FillRegions() {
    bool going = true;
    try {
      for (std::size_t k = 0; k < parts_.size(); ++k) {
        PutPageTop(regions_[k], tops_[k], k > 0 || settings_.topOfForm);
      }
      ++settings_.pageNumber;
      firstPage_ = false;
      recordsOnPage_ = 0;
      going = WalkRecords();
      if (going) {
        EndTally();
        for (FileRegion& region : regions_) region.Flush();
      } else {
        regions_[0].Flush();
        file_->CutAt(regions_[0].end());
      }
    } catch (...) {
      KeepPartOneOnly();
      throw;
    }
    regions_.clear();
    return going;
  }

  // What part 1 holds of whole lines stays; the rest of the file goes.
  void KeepPartOneOnly() {
    try {
      regions_[0].Flush();
    } catch (const Failure&) {
    }
    try {
      file_->CutAt(regions_[0].flushedEnd());
    } catch (const Failure&) {
    }
    printed_ = regions_[0].flushedMark();
    regions_.clear();
    ShowCounter();
  }

  // Record `n` is about to be printed into the parts' stretches: the count
  // gave each stretch of records its number of lines, and a database
  // changed since (another program setting or clearing deletion flags) must
  // not write one part over the next or leave a gap before it.
  void TallyRecord(std::int64_t n) {
    while (n > tally_[stretch_].last) {
      if (takenInStretch_ != tally_[stretch_].count) RaiseDatabaseChanged();
      ++stretch_;
      takenInStretch_ = 0;
    }
    if (++takenInStretch_ > tally_[stretch_].count) RaiseDatabaseChanged();
  }

  // Every record walked: each stretch left must have printed what it counted.
  void EndTally() {
    for (; stretch_ < tally_.size(); ++stretch_, takenInStretch_ = 0) {
      if (takenInStretch_ != tally_[stretch_].count) RaiseDatabaseChanged();
    }
  }

  [[noreturn]] void RaiseDatabaseChanged() const {
    Raise(FailureCode::kDeviceIoError, places::kDatabaseChanged, table_.name());
  }

  // Opens every page of the current part: the form feed (none before the
  // report's first page unless asked for), the empty line, the title line
  // and the headings.
  void PrintPageTop() {
    const PageTop& top = tops_[currentPart_ - 1];
    const bool formFeed = !firstPage_ || settings_.topOfForm;
    const std::int64_t page = settings_.pageNumber;
    if (file_) {
      const std::size_t size = top.Size(page, formFeed);
      char* to = nullptr;
      UnderPageTopPoint([&] { to = file_->Reserve(size); });
      if (!to) to = file_->Reserve(size);
      top.Write(to, page, formFeed);
      file_->Commit(size);
    } else {
      UnderPageTopPoint([&] {
        if (formFeed) out_.Put("\f");
        out_.NewLine();
      });
      out_.PutLine(top.TitleLine(page));
      out_.NewLine();
      for (const std::string& line : top.headingLines()) out_.PutLine(line);
    }
    firstPage_ = false;
    ++settings_.pageNumber;
  }

  // Runs `start`, a page's first bytes, under the page-top point, where a
  // printer that was slow to answer takes the page all the same; the
  // general point is in force again after it, for the rest of the page.
  template <typename Start>
  void UnderPageTopPoint(Start&& start) {
    recovery_.Guard(RecoveryPoint::kPageTop, start, [](const Failure& failure) {
      if (failure.kind() != FailureCode::kDeviceTimeout) throw failure;
    });
    recovery_.Install(RecoveryPoint::kGeneral);
  }

  // The page top of the current page number into one part's stretch.
  void PutPageTop(FileRegion& region, const PageTop& top, bool formFeed) {
    const std::size_t size = top.Size(settings_.pageNumber, formFeed);
    top.Write(region.Reserve(size), settings_.pageNumber, formFeed);
    region.Commit(size);
  }

  // Record `n`'s line of the current part, or of every part side by side.
  void PutRecordLines(std::int64_t n, const char* body) {
    const char* number = recordNumberWidth_ > 0 ? numbers_.For(n) : nullptr;
    if (!regions_.empty()) {
      TallyRecord(n);
      for (std::size_t k = 0; k < regions_.size(); ++k) {
        const RecordLine& line = lines_[k];
        line.Write(regions_[k].Reserve(line.size() + RecordLine::kSlack), number, body);
        regions_[k].Commit(line.size());
        // What part 1 holds is what the counter shows when the walk stops,
        // even when the next part's stretch is the one that fails.
        if (k == 0) regions_[0].Mark(n);
      }
      return;
    }
    const RecordLine& line = lines_[currentPart_ - 1];
    if (file_) {
      line.Write(file_->Reserve(line.size() + RecordLine::kSlack), number, body);
      file_->Commit(line.size());
      file_->Mark(n);
    } else {
      // The printer continues a line past its width on the next one.
      printerLine_.resize(line.size() + RecordLine::kSlack);
      line.Write(printerLine_.data(), number, body);
      out_.PutLine(std::string_view(printerLine_).substr(0, line.size() - 2));
    }
  }

  // The page top that follows a full page, at once.
  void EndPage() {
    if (regions_.empty()) {
      PrintPageTop();
    } else {
      for (std::size_t k = 0; k < regions_.size(); ++k) PutPageTop(regions_[k], tops_[k], true);
      ++settings_.pageNumber;
    }
    recordsOnPage_ = 0;
  }

  // After a failure: the counter as far as the file holds the lines, which
  // a failed write may have left short of the last one written. The lines
  // still buffered go first, as far as they can.
  void ShowHeldRecord() {
    if (linesMarked_) {
      try {
        file_->Flush();
      } catch (const Failure&) {
      }
      if (file_->failed()) printed_ = std::min(printed_, file_->heldMark());
    }
    ShowCounter();
  }

  void ShowCounter() {
    if (shown_ == printed_) return;
    shown_ = printed_;
    console_.Locate(25, 1);
    console_.Print("Printing record #" + IntegerItem(printed_) + " of " + IntegerItem(database_.state.recordCount) +
                   " records.    ");
  }

  // True when Esc was pressed since the last look, which is taken only now
  // and then; any other key is dropped.
  bool EscPressed() { return --untilTimeCheck_ <= 0 && LookForEsc(); }

  // The clock read, and now and then the keyboard polled: EscPressed's
  // slow part, kept out of the loop over the records.
  [[gnu::noinline]] bool LookForEsc() {
    untilTimeCheck_ = kRecordsPerTimeCheck;
    const Clock::Milliseconds now = console_.clock().Now();
    if (now < nextPoll_) return false;
    nextPoll_ = now + kPollInterval;
    ShowCounter();
    const auto key = console_.PollKey();
    return key && *key == CharacterKey(keys::kEscape);
  }

  bool Matches(std::string_view body) const { return choice_.Matches(body); }

  // One record as stored, its flag first. False when Esc stops the report.
  bool TakeRecord(std::int64_t n, std::string_view text) {
    if (text.empty() || text[0] != ' ') return true;  // deleted
    if (EscPressed()) return false;
    const std::string_view body = text.substr(1);
    if (!Matches(body)) return true;
    PutRecordLines(n, body.data());
    printed_ = n;
    if (shown_ == 0) {
      // Drawn now: the frames are paced, and a slow output (a pipe, a
      // device) can keep the next one from coming for a long while.
      ShowCounter();
      console_.Refresh();
    }
    if (++recordsOnPage_ == settings_.recordsPerPage) EndPage();
    return true;
  }

  // Each of `records` (stored side by side) in turn to `take`, until it says stop.
  template <typename Take>
  RecordsTaken TakeEach(std::int64_t first, std::string_view records, Take take) const {
    const auto width = static_cast<std::size_t>(database_.state.recordWidth);
    const auto count = static_cast<std::int64_t>(records.size() / width);
    const char* text = records.data();
    for (std::int64_t i = 0; i < count; ++i, text += width) {
      if (!take(first + i, std::string_view(text, width))) return {i + 1, false};
    }
    return {count, true};
  }

  // The lines of records 1 to the record count; false on Esc. The current
  // record is left as the last one read.
  bool WalkRecords() {
    return ForEachRecordRun(table_, database_.state, database_.record, 1, [&](std::int64_t first, std::string_view run) {
      return TakeEach(first, run, [&](std::int64_t n, std::string_view text) { return TakeRecord(n, text); });
    });
  }

  // The records that get a line, counted into tally_; false on Esc.
  bool CountPrintable() {
    const auto printable = [this](std::string_view text) {
      return !text.empty() && text[0] == ' ' && Matches(text.substr(1));
    };
    const auto visit = [&](std::string_view text) {
      if (text.empty() || text[0] != ' ') return CountVisit::kPass;
      if (EscPressed()) return CountVisit::kStop;
      return Matches(text.substr(1)) ? CountVisit::kTake : CountVisit::kPass;
    };
    return CountRecords(table_, database_.state, database_.record, visit, printable, tally_);
  }

  Console& console_;
  RecoveryPoints& recovery_;
  BlockFile& table_;
  Database& database_;
  ReportSettings& settings_;
  const MatchCriterion& criterion_;
  TextOutputFile* file_;
  TextChannel& out_;
  const int recordNumberWidth_;
  const std::vector<ReportPart> parts_;
  const LineChoice choice_;
  std::vector<RecordLine> lines_;  // by part
  std::vector<PageTop> tops_;      // by part
  std::vector<FileRegion> regions_;  // by part, while they are filled side by side
  CountTally tally_;                 // the lines each stretch of records counted
  std::size_t stretch_ = 0;          // of tally_, the one the record lines are in
  std::int64_t takenInStretch_ = 0;  // record lines of stretch_ so far
  RecordNumberColumn numbers_;
  // While the parts are filled in stretches: the record lines each stretch
  // counted, and counted before it; the offset each part's next bytes go
  // to; how far part 1's whole lines reach; stretches and lines written.
  std::vector<std::int64_t> counted_;
  std::vector<std::int64_t> linesBefore_;
  std::int64_t printable_ = 0;           // all of them
  std::size_t lead_ = 0;                 // the index of the part the counter is about, the first the walk writes
  std::vector<std::int64_t> positions_;  // by part from lead_ on
  std::int64_t leadEnd_ = 0;
  std::size_t handed_ = 0;
  std::int64_t linesHanded_ = 0;
  bool shortStretch_ = false;  // one printed fewer lines than it counted
  // Part 1's pieces of a stretch as the file takes them, and its page tops.
  std::vector<std::string_view> pieces_;
  struct LaidPiece {
    bool top;
    std::size_t from, size;
  };
  std::vector<LaidPiece> laidPieces_;
  GrowingBytes topBytes_;
  std::vector<PageMaker> makers_;  // one a thread, kept from one walk to the next
  std::string printerLine_;

  std::size_t currentPart_ = 1;
  bool announced_ = false;
  bool linesMarked_ = false;  // the record lines go through file_, each marked
  bool firstPage_ = true;
  std::int64_t recordsOnPage_ = 0;
  std::int64_t printed_ = 0;
  std::int64_t shown_ = 0;
  int untilTimeCheck_ = 1;  // the first record looks at once
  Clock::Milliseconds nextPoll_{0};
};

}  // namespace

void PrintReportBody(Console& console, RecoveryPoints& recovery, BlockFile& table, TextOutputFile* file,
                     Database& database, ReportSettings& settings, const MatchCriterion& criterion) {
  ReportWriter(console, recovery, table, file, database, settings, criterion).Print();
}

}  // namespace tputil
