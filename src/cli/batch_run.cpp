/*
 * Opens a database without a screen, finds its code page and memo file, and hands a parsed command
 * line to the run that does its work. RunBatchMode is the way in: it looks the mode up in
 * kBatchModes, passes combined and many-database lines to their own runs, and otherwise checks
 * standard output against the input files before calling the function in the table. The helpers
 * share an OpenedDatabase, which OpenForBatch must have filled first. Failures travel up as
 * exceptions until ReportingFailures turns them into one line and an exit status.
 */
#include "cli/batch_run.h"

#include <unistd.h>

#include <cstdio>

#include "cli/batch_error.h"
#include "cli/combined_batch.h"
#include "cli/database_check.h"
#include "cli/many_databases.h"
#include "cli/native_batch.h"
#include "cli/output_names.h"
#include "cli/places.h"
#include "cli/sdf_batch.h"
#include "dbf/code_page_choice.h"
#include "dbf/file_beside.h"
#include "dbf/table_reader.h"
#include "export/structure_listing.h"
#include "io/ascii_text.h"
#include "io/file_names.h"
#include "io/staged_output.h"
#include "io/text_files.h"
#include "native/native_columns.h"
#include "native/value_faults.h"

namespace tputil {

OpenedDatabase OpenForBatch(const std::string& name, const FamilyOptions& options) {
  if (IsFolder(name)) throw BatchError{name, "is a folder, not a database"};
  OpenedDatabase opened;
  opened.file = std::make_unique<BlockFile>(name, places::kBatchOpenDatabase, NameLookup::kExact);
  DatabaseState& state = opened.database.state;
  opened.opening = OpenFamilyTable(*opened.file, state, opened.database.fields, options);
  // A table the reader declines comes back as a refusal text, not as an exception, so it is thrown
  // here under the database's name.
  if (!opened.opening.read) throw BatchError{name, opened.opening.refusal};
  // The memo and code page helpers look beside this name, so they work only on a database that has
  // got this far.
  state.fileName = name;
  state.baseName = BaseName(name);
  state.isOpen = true;
  return opened;
}

CodePage BatchCodePage(const CommandLine& line, OpenedDatabase& opened) {
  // A memo file of its own, whose counts of missing memos go nowhere.
  const std::unique_ptr<MemoFile> memo = BatchMemoFile(opened);
  return ChooseCodePage(BatchCodePageClues(line, opened), *opened.file, opened.database.state, opened.database.fields,
                        memo.get());
}

// The braces fill CodePageClues by position, so the order here must stay that of the struct.
CodePageClues BatchCodePageClues(const CommandLine& line, const OpenedDatabase& opened) {
  const DatabaseState& state = opened.database.state;
  return {line.encoding, state.languageDriver, opened.opening.driverName, state.fileName};
}

std::unique_ptr<MemoFile> BatchMemoFile(const OpenedDatabase& opened) {
  return MemoFile::Beside(opened.database.state.fileName, opened.opening.facts.memo);
}

// Any layout but kFpt is looked for as .DBT. With a folder STAFF.DBT beside STAFF.DBF, the answer
// names that folder as not a memo file.
std::string NoMemoFile(const OpenedDatabase& opened) {
  const std::string& database = opened.database.state.fileName;
  const MemoLayout layout = opened.opening.facts.memo;
  const char* extension = layout == MemoLayout::kFpt ? ".FPT" : ".DBT";
  if (const std::optional<std::string> found = FileBeside(database, extension); found && !IsRegularFile(*found)) {
    return VisibleText(*found) + " is not a memo file";
  }
  return "no memo file beside " + VisibleText(database);
}

// A null `memo` alone is no fault, since a database without memo columns has none; `memoLooked`
// tells the two apart. The cut count runs on over the memo file's life, so the difference is told:
// 2 before and 5 now gives 3 memos.
void WarnOfMemosAndFieldsLeftOut(const OpenedDatabase& opened, bool memoLooked, const MemoFile* memo,
                                 std::int64_t memoCutBefore, const std::vector<std::string>& leftOut) {
  if (memoLooked && !memo) std::fprintf(stderr, "%s\n", NoMemoFile(opened).c_str());
  if (memo && memo->cut() > memoCutBefore) {
    std::fprintf(stderr, "%lld memos cut at %zu bytes, where no end was found\n",
                 static_cast<long long>(memo->cut() - memoCutBefore), MemoFile::kLongestMemo);
  }
  std::string names;
  for (const std::string& name : leftOut) names += (names.empty() ? "" : ", ") + VisibleText(name);
  if (!names.empty()) std::fprintf(stderr, "left out, holding bytes that are no text: %s\n", names.c_str());
}

// Columns and counts pair by index, stopping at the shorter list, so empty counts print nothing. A
// column without faults has an empty summary and gets no line.
void ReportColumnFaults(const std::vector<Column>& columns, const std::vector<FaultCounts>& counts,
                        const FaultContext& context) {
  for (std::size_t i = 0; i < columns.size() && i < counts.size(); ++i) {
    const std::string text = NativeFaultSummary(counts[i], context);
    if (!text.empty()) std::fprintf(stderr, "%s: %s\n", columns[i].name.c_str(), text.c_str());
  }
}

void WarnOfShape(const OpenedDatabase& opened) {
  for (const std::string& finding : ShapeFindings(opened.opening.shape)) {
    std::fprintf(stderr, "%s: %s\n", VisibleText(opened.database.state.fileName).c_str(), finding.c_str());
  }
}

int RunStructureListing(const CommandLine& line) {
  return ReportingFailures(1, [&] {
    OpenedDatabase opened = OpenForBatch(line.database);
    const std::vector<NamedFile> inputs = ReadFiles(line.database);
    if (line.output) {
      // Checked before StagedOutput is made, so that an output naming one of the files being read
      // is refused while nothing has been created.
      RefuseOutputs({{*line.output, "the output"}}, inputs);
      StagedOutput listing(*line.output, places::kBatchStructureFile);
      WriteStructureListing(nullptr, &listing.file(), opened.database, ListedNames::kVisible);
      listing.Close();
      listing.PutInPlace();
      return 0;
    }
    RefuseStandardOutput(inputs);
    // The listing closes the descriptor it is given, so it gets a copy and the process keeps its
    // own standard output.
    const int copy = ::dup(STDOUT_FILENO);
    if (copy < 0) throw BatchError{"standard output", "cannot be written"};
    TextOutputFile listing(copy, "standard output");
    WriteStructureListing(nullptr, &listing, opened.database, ListedNames::kVisible);
    listing.Close();
    return 0;
  });
}

int RunEncodingList(const CommandLine&) {
  return ReportingFailures(1, [] {
    for (const std::string& name : KnownCodePages()) std::printf("%s\n", name.c_str());
    // The printf results go unchecked; a write that failed on the way shows up here through the
    // stream's error flag.
    return FlushStandardOutput(1);
  });
}

namespace {

using Mode = CommandLine::Mode;

struct BatchMode {
  Mode mode;
  int (*run)(const CommandLine& line, Clock& clock);
};

// Both IsBatchMode and RunBatchMode read this table, so a new batch mode needs a row here. The
// lambdas capture nothing, which lets them convert to plain function pointers, and they drop the
// clock their runs do not take.
constexpr BatchMode kBatchModes[] = {
    {Mode::kSdf, RunSdfExport},
    {Mode::kStructure, [](const CommandLine& line, Clock&) { return RunStructureListing(line); }},
    {Mode::kEncodings, [](const CommandLine& line, Clock&) { return RunEncodingList(line); }},
    {Mode::kCsv, RunNativeExport},
    {Mode::kSav, RunNativeExport},
    {Mode::kDta, RunNativeExport},
    {Mode::kXpt, RunNativeExport},
    {Mode::kParquet, RunNativeExport},
    {Mode::kSqlite, RunNativeExport},
    {Mode::kCheck, [](const CommandLine& line, Clock&) { return RunDatabaseCheck(line); }},
};

const BatchMode* BatchModeOf(Mode mode) {
  for (const BatchMode& batch : kBatchModes) {
    if (batch.mode == mode) return &batch;
  }
  return nullptr;
}

}  // namespace

bool IsBatchMode(Mode mode) { return BatchModeOf(mode) != nullptr; }

int RunBatchMode(const CommandLine& line, Clock& clock) {
  // Set up before any run can make a temporary output file.
  RemoveTemporariesOnSignals();
  const BatchMode* batch = BatchModeOf(line.mode);
  if (batch == nullptr) return 2;
  if (line.combine) return RunCombinedExport(line, clock);
  if (IsManyDatabases(line)) return RunManyDatabases(line);
  // Standard output sent into the database (`>> X.DBF`) would change it.
  if (!line.database.empty()) {
    // The body returns 0, so any other status means a refusal already printed. A refused check
    // ends with 4, the other modes with 1.
    const int refused = ReportingFailures(line.mode == Mode::kCheck ? kCheckNotWritten : 1, [&] {
      RefuseStandardOutput(ReadFiles(line.database));
      return 0;
    });
    if (refused != 0) return refused;
  }
  return batch->run(line, clock);
}

}  // namespace tputil
