// A large report into a regular file, its lines made by threads of their
// own, a stretch of records each, and written by the calling thread in
// record order, which also looks for Esc: the first part in turn, its page tops put
// between its lines, in a walk that counts the lines of every stretch; then
// any other parts side by side, pages and page tops made by the threads,
// each part into the stretch of the file that the count gives it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "dbf/database.h"
#include "dbf/record_stretches.h"
#include "io/block_file.h"
#include "io/text_files.h"
#include "report/first_part_pieces.h"
#include "report/page_top.h"
#include "report/record_line.h"
#include "report/report_progress.h"
#include "report/report_settings.h"
#include "report/stretch_pages.h"

namespace tputil {

// A stretch of records that prints other than it counted: the database
// changed since (another program setting or clearing deletion flags).
[[noreturn]] void RaiseDatabaseChanged(const BlockFile& table);

// What the report's pages in stretches read of the report.
struct ReportShape {
  std::span<const RecordLine> lines;  // by part
  std::span<const PageTop> tops;      // by part
  const LineChoice& choice;
  bool numbered;  // with the record-number column
};

class PartsInStretches {
 public:
  // How a large file's records are shared out among threads that make the
  // lines; none for a small file or on one processor.
  static StretchPlan PlanFor(const DatabaseState& state);

  PartsInStretches(BlockFile& table, Database& database, TextOutputFile& file, ReportSettings& settings,
                   const ReportShape& shape, ReportProgress& progress)
      : table_(table), database_(database), file_(file), settings_(settings), shape_(shape), progress_(progress) {}

  // The first part's pages from where the file stands, the lines of each stretch
  // counted; false on Esc. Stopped in any way, the file ends with the first part's
  // last whole line, where firstPartEnd() is.
  bool FirstPart(const StretchPlan& plan);
  std::int64_t firstPartEnd() const { return leadEnd_; }
  // The record lines the first part printed: those of every part.
  std::int64_t printable() const { return printable_; }

  // The parts from index `lead` on, after the first part, each into its stretch of
  // the file, `starts`; false on Esc, after which, as after a failure or a
  // signal, the file ends with part `lead`'s last whole line.
  bool OtherParts(const StretchPlan& plan, const std::vector<std::int64_t>& starts, std::size_t lead);

 private:
  template <typename Hand, typename After>
  bool WalkLeading(const StretchPlan& plan, const PageLayout& layout, Hand hand, After after);
  void CutAfterLead();
  void PutFirstPageTop(std::size_t k);
  void HandFirstPart(const StretchPages& pages);
  void WriteFirstPart(const StretchPages& pages);
  void HandPages(const StretchPages& pages);
  void WriteLead(const StretchPages& pages, std::size_t size);
  void KeepWrittenLead();
  void MakersFor(const StretchPlan& plan);

  BlockFile& table_;
  Database& database_;
  TextOutputFile& file_;
  ReportSettings& settings_;
  const ReportShape shape_;
  ReportProgress& progress_;
  // The record lines each stretch counted, and counted before it; the
  // offset each part's next bytes go to; how far the leading part's whole
  // lines reach; stretches and lines written.
  std::vector<std::int64_t> counted_;
  std::vector<std::int64_t> linesBefore_;
  std::int64_t printable_ = 0;           // all of them
  std::size_t lead_ = 0;                 // the index of the part the counter is about, the first the walk writes
  std::vector<std::int64_t> positions_;  // by part from lead_ on
  std::int64_t leadEnd_ = 0;
  std::size_t handed_ = 0;
  std::int64_t linesHanded_ = 0;
  bool shortStretch_ = false;       // one printed fewer lines than it counted
  std::int64_t recordsOnPage_ = 0;  // of the first part
  FirstPartPieces firstPartPieces_;
  std::vector<PageMaker> makers_;  // one a thread, kept from one walk to the next
};

}  // namespace tputil
