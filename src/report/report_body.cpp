#include "report/report_body.h"

#include <algorithm>
#include <string>
#include <vector>

#include "dbf/record_count.h"
#include "dbf/record_stretches.h"
#include "dbf/record_walk.h"
#include "io/file_region.h"
#include "io/numbers.h"
#include "report/line_choice.h"
#include "report/page_top.h"
#include "report/parts_in_stretches.h"
#include "report/record_line.h"
#include "report/report_layout.h"
#include "report/report_progress.h"

namespace tputil {
namespace {

// The parts of a file report filled side by side share about this much
// buffer, each at least kLeastRegionBuffer: far more than a line or a page
// top, which stay below a few kilobytes, and little enough to stay in the
// processor's cache beside the database's read (4 MB in all was slower).
constexpr std::size_t kRegionBuffers = 1 << 20;
constexpr std::size_t kLeastRegionBuffer = 64 << 10;

class ReportWriter {
 public:
  ReportWriter(Console& console, RecoveryPoints& recovery, BlockFile& table, TextOutputFile* file, Database& database,
               ReportSettings& settings, const MatchCriterion& criterion)
      : console_(console),
        recovery_(recovery),
        table_(table),
        database_(database),
        settings_(settings),
        file_(file),
        out_(file_ ? static_cast<TextChannel&>(*file_) : console.printer()),
        progress_(console, database.state.recordCount),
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
    const StretchPlan plan =
        file_ && file_->IsRegularFile() ? PartsInStretches::PlanFor(database_.state) : StretchPlan{};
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
    progress_.Forget();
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
      progress_.Show();
      if (!going) return false;
    }
    return true;
  }

  // Every part in one walk of the records, each into the stretch of the
  // file that it will fill, as it would follow the part before it: the
  // printed records are counted first, which gives every part's size. The
  // file ends as if the parts had been written in turn; on Esc, a failure or
  // a signal it holds what the first part had reached, which is what the counter
  // shows. (Kept out of Print, into which the compiler would fold it, its
  // count of the records then taking an instruction more a record.)
  [[gnu::noinline]] bool PrintPartsSideBySide() {
    AnnouncePart(1);
    announced_ = true;
    try {
      if (!CountPrintable()) {
        PrintPageTop();
        return false;
      }
    } catch (const Failure&) {
      // A database that cannot be read to its end: the first part meets the failure
      // where it lies, after the lines before it.
      return PrintPartsInTurn();
    }
    const std::vector<std::int64_t> starts = PartStarts(file_->Position(), TallyTotal(tally_), 0);
    const std::size_t buffer = std::max(kLeastRegionBuffer, kRegionBuffers / parts_.size());
    regions_.reserve(parts_.size());
    for (std::size_t k = 0; k < parts_.size(); ++k) regions_.emplace_back(*file_, starts[k], buffer);
    const bool going = FillRegions();
    progress_.Show();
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
      progress_.Show();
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

  // The lines of a report into a regular file made by threads of their
  // own, a stretch of records each, and written by the calling thread in
  // record order: the first part in turn, then any other parts side by side.
  // Stopped, the file holds the parts before the one the counter is about,
  // and that one's whole lines up to the record the counter shows, as when
  // the parts are written in turn.
  bool PrintPartsInStretches(const StretchPlan& plan) {
    AnnouncePart(1);
    announced_ = true;
    const ReportShape shape{.lines = lines_, .tops = tops_, .choice = choice_, .numbered = recordNumberWidth_ > 0};
    PartsInStretches stretched(table_, database_, *file_, settings_, shape, progress_);
    const bool going = stretched.FirstPart(plan);
    progress_.Show();
    if (!going) return false;
    if (parts_.size() == 1) {
      file_->SeekTo(stretched.firstPartEnd());
      return true;
    }
    AnnouncePart(2);
    const std::vector<std::int64_t> starts = PartStarts(stretched.firstPartEnd(), stretched.printable(), 1);
    const bool filled = stretched.OtherParts(plan, starts, 1);
    progress_.Show();
    if (!filled) return false;
    EndPartsSideBySide(starts.back(), 3);
    return true;
  }

  // The first page tops and every record line into the parts' stretches;
  // false on Esc, after which, as after a failure or a signal, the file
  // holds the first part's whole lines and nothing after them.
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
      KeepFirstPartOnly();
      throw;
    }
    regions_.clear();
    return going;
  }

  // What the first part holds of whole lines stays; the rest of the file goes.
  void KeepFirstPartOnly() {
    try {
      regions_[0].Flush();
    } catch (const Failure&) {
    }
    try {
      file_->CutAt(regions_[0].flushedEnd());
    } catch (const Failure&) {
    }
    progress_.Printed(regions_[0].flushedMark());
    regions_.clear();
    progress_.Show();
  }

  // Record `n` is about to be printed into the parts' stretches: the count
  // gave each stretch of records its number of lines, and a database
  // changed since (another program setting or clearing deletion flags) must
  // not write one part over the next or leave a gap before it.
  void TallyRecord(std::int64_t n) {
    while (n > tally_[stretch_].last) {
      if (takenInStretch_ != tally_[stretch_].count) RaiseDatabaseChanged(table_);
      ++stretch_;
      takenInStretch_ = 0;
    }
    if (++takenInStretch_ > tally_[stretch_].count) RaiseDatabaseChanged(table_);
  }

  // Every record walked: each stretch left must have printed what it counted.
  void EndTally() {
    for (; stretch_ < tally_.size(); ++stretch_, takenInStretch_ = 0) {
      if (takenInStretch_ != tally_[stretch_].count) RaiseDatabaseChanged(table_);
    }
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
        // What the first part holds is what the counter shows when the walk stops,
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
      if (file_->failed()) progress_.Printed(std::min(progress_.printed(), file_->heldMark()));
    }
    progress_.Show();
  }

  bool Matches(std::string_view body) const { return choice_.Matches(body); }

  // One record as stored, its flag first. False when Esc stops the report.
  bool TakeRecord(std::int64_t n, std::string_view text) {
    if (text.empty() || text[0] != ' ') return true;  // deleted
    if (progress_.EscPressed()) return false;
    const std::string_view body = text.substr(1);
    if (!Matches(body)) return true;
    PutRecordLines(n, body.data());
    progress_.Printed(n);
    progress_.ShowFirst();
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
      if (progress_.EscPressed()) return CountVisit::kStop;
      return Matches(text.substr(1)) ? CountVisit::kTake : CountVisit::kPass;
    };
    return CountRecords(table_, database_.state, database_.record, visit, printable, tally_);
  }

  Console& console_;
  RecoveryPoints& recovery_;
  BlockFile& table_;
  Database& database_;
  ReportSettings& settings_;
  TextOutputFile* file_;
  TextChannel& out_;
  ReportProgress progress_;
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
  std::string printerLine_;

  std::size_t currentPart_ = 1;
  bool announced_ = false;
  bool linesMarked_ = false;  // the record lines go through file_, each marked
  bool firstPage_ = true;
  std::int64_t recordsOnPage_ = 0;
};

}  // namespace

void PrintReportBody(Console& console, RecoveryPoints& recovery, BlockFile& table, TextOutputFile* file,
                     Database& database, ReportSettings& settings, const MatchCriterion& criterion) {
  ReportWriter(console, recovery, table, file, database, settings, criterion).Print();
}

}  // namespace tputil
