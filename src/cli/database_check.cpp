/*
 * Reads the records of one database and prints what is wrong with it, using the machinery that
 * converts databases: columns are made as for a CSV file, row workers turn the records into cells
 * side by side, and the faults they count are the result. RunDatabaseCheck opens the file, then
 * builds a DatabaseCheck on it and runs it; the findings on fields come first, then those on the
 * file's shape and header.
 */
#include "cli/database_check.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli/batch_error.h"
#include "cli/batch_run.h"
#include "cli/places.h"
#include "dbf/code_page.h"
#include "dbf/field_values.h"
#include "dbf/memo_file.h"
#include "dbf/record_stretches.h"
#include "dbf/record_walk.h"
#include "dbf/table_family.h"
#include "io/ascii_text.h"
#include "io/text_decoder.h"
#include "native/native_columns.h"
#include "native/record_cells.h"
#include "native/row_workers.h"

namespace tputil {
namespace {

class DatabaseCheck {
 public:
  // decoder_ is made from codePage_, so codePage_ must stay declared before it: members are
  // initialised in the order they are declared.
  DatabaseCheck(const CommandLine& line, OpenedDatabase& opened)
      : opened_(opened),
        state_(opened.database.state),
        fields_(opened.database.fields),
        codePage_(BatchCodePage(line, opened)),
        decoder_(codePage_.name) {
    std::vector<std::string> names;
    for (const FieldEntry& field : fields_) names.push_back(field.name);
    columns_ = NativeColumns(fields_, names, NativeFormat::kCsv, false, opened.opening.facts.form);
    for (const Column& column : columns_) {
      if (column.kind == ValueKind::kMemo) {
        // Opened once, at the first memo field; a database without one leaves memo_ null.
        memo_ = BatchMemoFile(opened);
        break;
      }
    }
  }

  // The file's line, then the findings; whether there were any.
  bool Run() {
    const FileShape& shape = opened_.opening.shape;
    std::printf(
        "%s: %s, %lld records (the file holds %lld), header %lld bytes, record %lld bytes, "
        "code page %s (%s)\n",
        VisibleText(state_.fileName).c_str(), VersionName(state_.version).c_str(),
        static_cast<long long>(shape.headerCount), static_cast<long long>(shape.recordsHeld),
        static_cast<long long>(state_.headerLength), static_cast<long long>(state_.recordWidth), codePage_.name.c_str(),
        SourceWords(codePage_.source));

    const std::vector<FaultCounts> counts = CountFaults();
    bool found = false;
    const FaultContext context{codePage_.name, 0, ""};
    for (std::size_t i = 0; i < columns_.size(); ++i) {
      // counts[i] belongs to columns_[i], so a fault is printed under its field's name.
      ForEachFault(counts[i], [&](Fault fault, std::int64_t count) {
        std::printf("%s: %s\n", VisibleText(columns_[i].field->name).c_str(),
                    FaultPhrase(fault, count, context).c_str());
        found = true;
      });
    }
    for (const std::string& finding : ShapeFindings(shape)) {
      std::printf("FILE: %s\n", finding.c_str());
      found = true;
    }
    const std::int64_t expected_header = HeaderLengthFor(opened_.opening.facts, fields_.size());
    // HeaderLengthFits decides; the expected length is there for the message.
    if (!HeaderLengthFits(opened_.opening.facts, fields_.size(), state_.headerLength)) {
      found = true;
      std::printf("FILE: header length %lld disagrees with %lld fields, which take %lld bytes\n",
                  static_cast<long long>(state_.headerLength), static_cast<long long>(fields_.size()),
                  static_cast<long long>(expected_header));
    }
    return found;
  }

 private:
  // Every value judged, the records cut into stretches that threads of
  // their own judge side by side: nothing is written, so the check goes
  // as fast as the file can be read.
  std::vector<FaultCounts> CountFaults() {
    CellRules rules;
    rules.countControls = true;
    rules.form = opened_.opening.facts.form;
    const NullFlags nulls(fields_);  // read alike by every thread
    // `rules` points to `nulls`, which must live until the walk is over.
    if (nulls.any()) rules.nullFlags = &nulls;
    const StretchPlan plan = PlanStretches(state_.recordCount, state_.recordWidth, kStretchBytes, kWorkers);
    std::vector<RowWorker> workers =
        MakeRowWorkers(plan, columns_, decoder_, memo_.get(), opened_.opening.facts.memo, rules);
    // The cells are made for the counting done on the way and then dropped, so there is nothing to
    // hand over when a stretch ends.
    WalkInStretches<Judged>(
        *opened_.file, state_, plan, workers,
        [](RowWorker& worker, Judged&, std::string_view record) { worker.cells->Cells(record); }, [](Judged&) {});
    return CountedFaults(workers);
  }

  // A stretch gives back nothing but what its worker counted.
  struct Judged {
    void Clear() {}
  };
  static constexpr std::size_t kStretchBytes = 1 << 20;
  static constexpr int kWorkers = 8;

  OpenedDatabase& opened_;
  // These refer into opened_, which therefore has to outlive the check.
  const DatabaseState& state_;
  const FieldTable& fields_;
  CodePage codePage_;
  TextDecoder decoder_;
  std::vector<Column> columns_;
  std::unique_ptr<MemoFile> memo_;
};

}  // namespace

// Opening has a step of its own because a failure there gives 2, a file that cannot be read as a
// database, where the later step gives 1. `opened` stands outside both steps, since the second one
// uses what the first one filled.
int RunDatabaseCheck(const CommandLine& line) {
  OpenedDatabase opened;
  if (const int status = ReportingFailures(2,
                                           [&] {
                                             opened = OpenForBatch(line.database, {line.allRecords});
                                             return 0;
                                           });
      status != 0) {
    return status;
  }
  return ReportingFailures(1, [&] {
    DatabaseCheck check(line, opened);
    const bool found = check.Run();
    // A listing that cannot be written is no finding: a status of its own.
    if (const int unwritten = FlushStandardOutput(kCheckNotWritten); unwritten != 0) return unwritten;
    return found ? 1 : 0;
  });
}

}  // namespace tputil
