/*
 * Writes the records of several databases into one Parquet file or one SQLite table.
 * CombinedExport works in two passes, because the writer needs the full set of columns before the
 * first row: Plan opens each database to merge its columns into union_, then Write opens them
 * again one by one and sends their rows through a single writer. A Source is one open database
 * with its decoder, memo file and fault counts, and PlacesOf maps its columns to those of the
 * union. A database that fails to open in Plan is left out and makes the exit status 1, while a
 * failure during Write ends the run.
 */
#include "cli/combined_batch.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "cli/batch_error.h"
#include "cli/batch_run.h"
#include "cli/many_databases.h"
#include "cli/output_names.h"
#include "cli/places.h"
#include "cli/progress_line.h"
#include "dbf/memo_file.h"
#include "dbf/record_walk.h"
#include "io/ascii_text.h"
#include "io/file_names.h"
#include "io/staged_output.h"
#include "io/text_decoder.h"
#include "native/combined_columns.h"
#include "native/format_dates.h"
#include "native/native_columns.h"
#include "native/parquet_writer.h"
#include "native/record_cells.h"
#include "native/sqlite_writer.h"

namespace tputil {
namespace {

constexpr const char* kDefaultOutput = "combined.parquet";
// In records written: a database of 10000 updates the progress line at 4096 and at 8192.
constexpr std::int64_t kProgressEvery = 4096;

// Every mode but kSqlite counts as Parquet here.
NativeFormat FormatOf(const CommandLine& line) {
  return line.mode == CommandLine::Mode::kSqlite ? NativeFormat::kSqlite : NativeFormat::kParquet;
}

// "data/STAFF.DBF" gives "STAFF.DBF"; a name without a slash comes back whole.
std::string FilePart(const std::string& name) {
  const auto slash = name.find_last_of('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

// "A.DBF, B.DBF": the metadata's list.
std::string Listed(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
  return text;
}

// One database of the run, open, and the columns of its own fields.
class Source {
 public:
  // Throws when the database cannot be used, which in Plan leaves it out and in WriteRows ends the
  // run.
  Source(const CommandLine& line, const std::string& database)
      : name_(database),
        opened_(OpenForBatch(database, {line.allRecords})),
        codePage_(BatchCodePage(line, opened_)),
        decoder_(codePage_.name),
        nulls_(opened_.database.fields) {
    if (!decoder_.valid()) throw BatchError{codePage_.name, "not a code page this system converts"};
    const FieldTable& fields = opened_.database.fields;
    std::vector<std::string> names;
    for (const FieldEntry& field : fields) {
      names.emplace_back();
      decoder_.Decode(field.name, names.back());
    }
    columns_ = NativeColumns(fields, names, FormatOf(line), line.deleted, opened_.opening.facts.form, &leftOut_);
    // A column with a null `field` comes from no field of the database, so a list holding only
    // such columns counts as empty.
    if (std::none_of(columns_.begin(), columns_.end(), [](const Column& c) { return c.field; })) {
      throw BatchError{database, "has no fields; left out"};
    }
    // A name that matches nothing here is no error yet, as another database may have it; Plan
    // decides that over all of them. This comes before the memo test below, so a memo field turned
    // into text no longer counts as a memo there.
    for (const std::string& field : line.asText) {
      for (Column& column : columns_) {
        if (column.field && SameIgnoringCase(column.field->name, field)) column.kind = ValueKind::kText;
      }
    }
    const bool memos =
        std::any_of(columns_.begin(), columns_.end(), [](const Column& c) { return c.kind == ValueKind::kMemo; });
    // The memo file is looked for only when a column needs it, and memoLooked_ lets Report tell a
    // missing file from one that was not wanted.
    if (memos) {
      memo_ = BatchMemoFile(opened_);
      memoLooked_ = true;
    }
    source_ = database;
    // For "A.DBF" the buffer is 13 bytes long, while sourceText() shows the first 5.
    source_.append(8, '\0');  // the readable bytes after a text that the writers may copy
  }

  const std::vector<Column>& columns() const { return columns_; }
  const std::string& name() const { return name_; }
  const std::string& codePage() const { return codePage_.name; }
  const MemoFile* memo() const { return memo_.get(); }
  // The text of the source column: the database's name.
  std::string_view sourceText() const { return std::string_view(source_.data(), name_.size()); }

  // Each record's row, the cells of the source's own columns at `places`
  // among `width` columns, to `write`.
  template <typename Write>
  void EachRow(const CommandLine& line, const std::vector<std::size_t>& places, std::size_t width, Clock& clock,
               Write&& write) {
    CellRules rules;
    rules.numberValues = FormatOf(line) == NativeFormat::kSqlite;  // a Parquet file reads the stored text
    rules.countLongNumbers = false;                                // the SQLite writer counts what it rounds
    rules.earliestDate = EarliestDate(FormatOf(line));
    rules.form = opened_.opening.facts.form;
    if (nulls_.any()) rules.nullFlags = &nulls_;
    RecordCells cells(columns_, decoder_, memo_.get(), rules);
    // One row serves all records, so `write` must be done with it when it returns. Cell 0 is the
    // source column: it is set once, points into source_, and is skipped by the clearing loop
    // below.
    std::vector<Cell> row(width);
    row[0].kind = Cell::Kind::kText;
    row[0].text = sourceText();
    memoCutBefore_ = memo_ ? memo_->cut() : 0;
    ProgressLine progress(STDERR_FILENO, opened_.database.state.recordCount, clock);
    ForEachRecord(*opened_.file, opened_.database.state, [&](std::string_view record) {
      // The first byte of a record is its deletion mark, a space for a live record. With
      // line.deleted set, marked records are written along with the rest.
      if (!record.empty() && record[0] != ' ' && !line.deleted) {
        ++leftOutRecords_;
        return;
      }
      const std::vector<Cell>& own = cells.Cells(record);
      // Clears what the last record left, so that columns this database lacks stay missing. With a
      // width of 4 and places {1, 3}, cells 1 and 3 are filled and cell 2 is missing.
      for (std::size_t i = 1; i < width; ++i) row[i].kind = Cell::Kind::kMissing;
      for (std::size_t i = 0; i < own.size(); ++i) row[places[i]] = own[i];
      write(row);
      if (++written_ % kProgressEvery == 0) progress.Update(written_);
    });
    progress.Erase();
    // `cells` ends with this call, and CountRounded and Report need its counts later.
    counts_ = cells.counts();
  }

  // The long numbers the writer rounded, by the combined columns at `places`.
  void CountRounded(const std::vector<std::int64_t>& rounded, const std::vector<std::size_t>& places) {
    // Works on the counts EachRow stored, so it must come after it. `rounded` is indexed by
    // combined column and counts_ by the source's own; an empty `rounded` adds nothing.
    for (std::size_t i = 0; i < counts_.size() && !rounded.empty(); ++i) {
      counts_[i].Add(Fault::kLongNumber, rounded[places[i]]);
    }
  }

  std::int64_t written() const { return written_; }

  // What went in, on standard error.
  void Report() const {
    WarnOfShape(opened_);
    std::fprintf(stderr, "%lld records from %s, %lld deleted records left out; text read as %s (%s)\n",
                 static_cast<long long>(written_), VisibleText(name_).c_str(), static_cast<long long>(leftOutRecords_),
                 VisibleText(codePage_.name).c_str(), SourceWords(codePage_.source));
    WarnOfMemosAndFieldsLeftOut(opened_, memoLooked_, memo_.get(), memoCutBefore_, leftOut_);
    const FaultContext context{codePage_.name, 0, DateText(EarliestDate(NativeFormat::kParquet))};
    ReportColumnFaults(columns_, counts_, context);
  }

 private:
  // These first five are initialized in this order, each from the ones before: the code page needs
  // the open database, and the decoder needs the code page. Keep the order when adding members.
  std::string name_;
  OpenedDatabase opened_;
  CodePage codePage_;
  TextDecoder decoder_;
  NullFlags nulls_;
  std::vector<Column> columns_;
  std::vector<std::string> leftOut_;  // fields of bytes that are no text
  std::unique_ptr<MemoFile> memo_;
  bool memoLooked_ = false;
  std::int64_t memoCutBefore_ = 0;
  std::string source_;
  std::int64_t written_ = 0;
  std::int64_t leftOutRecords_ = 0;
  std::vector<FaultCounts> counts_;
};

// A database that cannot be read is named, and left out of the run.
template <typename Each>
bool Opening(const std::string& database, std::vector<std::string>& failed, Each&& each) {
  // ReportingFailures catches BatchError and Failure but not bad_alloc, so running out of memory
  // is turned into a BatchError to cost one database and not the whole run.
  const int status = ReportingFailures(1, [&] {
    try {
      each();
    } catch (const std::bad_alloc&) {
      throw BatchError{database, "out of memory; left out"};
    }
    return 0;
  });
  if (status != 0) failed.push_back(database);
  return status == 0;
}

// One run from start to end. Plan fills databases_, union_ and output_, which Write and Total rely
// on. The command line and the clock are held by reference and must outlive the object.
class CombinedExport {
 public:
  CombinedExport(const CommandLine& line, Clock& clock) : line_(line), clock_(clock), union_(line.deleted) {}

  int Run() {
    Plan();
    // With no database opened there are no columns to write, but Total still names those that
    // failed. An exception from Plan or Write skips Total.
    if (!databases_.empty()) Write();
    Total();
    return failed_.empty() ? 0 : 1;
  }

 private:
  // Every database opened once, for its columns, before anything is written.
  void Plan() {
    std::vector<NamedFile> inputs;
    std::vector<std::string> asText(line_.asText);
    for (const GatheredDatabase& gathered : GatherDatabases(line_)) {
      // The source closes at the end of each turn, so a long list of databases does not hold all
      // its files open at once.
      std::unique_ptr<Source> source;
      if (!Opening(gathered.database, failed_, [&] { source = std::make_unique<Source>(line_, gathered.database); })) {
        continue;
      }
      // A field of another kind refuses the run.
      if (std::string refused = union_.Add(gathered.database, source->columns()); !refused.empty()) {
        // Thrown outside Opening, so it ends the run and does not just add the database to
        // failed_.
        throw BatchError{gathered.database, refused + "; nothing written"};
      }
      inputs.push_back({gathered.database, "the database being read"});
      if (source->memo()) inputs.push_back({source->memo()->name(), "the memo file being read"});
      if (std::find(codePages_.begin(), codePages_.end(), source->codePage()) == codePages_.end()) {
        codePages_.push_back(source->codePage());
      }
      for (const Column& column : source->columns()) {
        // Crosses off the names this database has. Given ZIP and PAY, one database with ZIP and
        // another with PAY leave the list empty; what remains after the loop was found in none.
        std::erase_if(asText, [&](const std::string& name) {
          return column.field && SameIgnoringCase(column.field->name, name);
        });
      }
      databases_.push_back(gathered.database);
    }
    if (!asText.empty() && !databases_.empty()) {
      throw BatchError{databases_.front(),
                       "has no field " + asText.front() + " to keep as text, nor has any other database"};
    }
    output_ = FormatOf(line_) == NativeFormat::kSqlite ? line_.sqliteFile : line_.output.value_or(kDefaultOutput);
    // The inputs are complete only after the loop, and nothing has been created yet, so a refusal
    // here leaves the disk as it was.
    RefuseOutputs({{output_, "the output"}}, inputs);
  }

  void Write() {
    // A BatchError passes through with its own wording. The others get "nothing written" added,
    // and the last two must become a BatchError because ReportingFailures catches neither.
    try {
      if (FormatOf(line_) == NativeFormat::kSqlite) {
        WriteTable();
      } else {
        WriteParquet();
      }
    } catch (const Failure& failure) {
      BatchError error = ErrorOf(failure);
      error.what += "; nothing written";
      throw error;
    } catch (const std::bad_alloc&) {
      throw BatchError{output_, "out of memory; nothing written"};
    } catch (const std::system_error& error) {
      throw BatchError{output_, std::string("out of resources: ") + error.what() + "; nothing written"};
    }
  }

  void WriteTable() {
    // Without a table name on the command line, the first database that opened gives it, its
    // folder removed first.
    const std::string table = line_.table.value_or(BaseName(FilePart(databases_.front())));
    SqliteWriter writer(output_, union_.Columns(), {table, line_.replace});
    WriteRows(writer);
    target_ = output_ + ", table " + table;
  }

  // Written under a temporary name and put in place once whole.
  void WriteParquet() {
    StagedOutput out(output_, places::kBatchNativeFile);
    out.file().WriteBehind();
    // Any value other than "none" and "snappy" gives Zstandard.
    const ParquetCompression compression = line_.compression == "none"     ? ParquetCompression::kNone
                                           : line_.compression == "snappy" ? ParquetCompression::kSnappy
                                                                           : ParquetCompression::kZstd;
    try {
      const ParquetOptions options{compression, Listed(databases_), Listed(codePages_)};
      ParquetWriter writer(out.file(), union_.Columns(), options);
      WriteRows(writer);
      // WriteRows has already finished the writer, so the file is whole when it is closed. It
      // takes its final name after that, so an earlier failure leaves the output name untouched.
      out.Close();
      out.PutInPlace();
      // Taken while the writer still exists, as it ends with this block.
      rounded_ = writer.rounded();
      tooWide_ = writer.tooWide();
    } catch (const Failure& failure) {
      throw NothingWritten(out, ErrorOf(failure));
    } catch (const BatchError& error) {
      throw NothingWritten(out, error);
    }
    target_ = output_;
  }

  // The temporary goes with `out`; a pipe or a device written straight
  // holds what reached it.
  static BatchError NothingWritten(const StagedOutput& out, BatchError error) {
    if (out.staged()) error.what += "; nothing written";
    return error;
  }

  void WriteRows(NativeWriter& writer) {
    const std::vector<Column>& columns = union_.Columns();
    for (const std::string& database : databases_) {
      // Opened a second time, now outside Opening: a database that fails here stops the run, since
      // rows of earlier ones have already gone to the writer.
      Source source(line_, database);
      const std::vector<std::size_t> places = union_.PlacesOf(source.columns());
      source.EachRow(line_, places, columns.size(), clock_,
                     [&](const std::vector<Cell>& row) { writer.WriteRow(row); });
      // Asked for after each database, so that the rounded numbers are told under the database
      // they came from.
      source.CountRounded(writer.TakeLongNumbersRounded(), places);
      source.Report();
      written_ += source.written();
    }
    // Called once, after the rows of the last database.
    writer.Finish();
  }

  void Total() {
    const std::vector<Column>* columns = databases_.empty() ? nullptr : &union_.Columns();
    // Only WriteParquet fills rounded_ and tooWide_, so after a SQLite run this loop does nothing.
    for (std::size_t i = 0; columns && i < rounded_.size(); ++i) {
      const Column& column = (*columns)[i];
      if (rounded_[i] > 0) {
        std::fprintf(stderr, "%s: %lld rounded to the column's %d decimals\n", column.name.c_str(),
                     static_cast<long long>(rounded_[i]), column.field ? column.field->decimals : 0);
      }
      if (tooWide_[i] > 0) {
        std::fprintf(stderr, "%s: %lld with more digits than the column holds, made missing\n", column.name.c_str(),
                     static_cast<long long>(tooWide_[i]));
      }
    }
    // Three databases written and one failed give "4 databases: 120 records written to
    // combined.parquet; 1 failed: X.DBF".
    std::string text = std::to_string(databases_.size() + failed_.size()) + " databases: ";
    text += databases_.empty() ? "nothing written" : std::to_string(written_) + " records written to " + target_;
    if (!failed_.empty()) text += "; " + std::to_string(failed_.size()) + " failed: ";
    for (std::size_t i = 0; i < failed_.size(); ++i) text += (i ? ", " : "") + failed_[i];
    std::fprintf(stderr, "tputil: %s\n", VisibleText(text).c_str());
  }

  const CommandLine& line_;
  Clock& clock_;
  CombinedColumns union_;
  std::vector<std::string> databases_;  // those that go in, in order
  std::vector<std::string> failed_;
  std::string output_;
  std::string target_;                  // what the total names
  std::vector<std::string> codePages_;  // those the databases are read in, each once
  std::int64_t written_ = 0;
  // This and tooWide_ hold one count for each combined column, in the order of union_.Columns().
  std::vector<std::int64_t> rounded_;
  std::vector<std::int64_t> tooWide_;
};

}  // namespace

int RunCombinedExport(const CommandLine& line, Clock& clock) {
  return ReportingFailures(1, [&] { return CombinedExport(line, clock).Run(); });
}

}  // namespace tputil
