#include "cli/native_batch.h"

#include <sys/stat.h>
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
#include "cli/output_names.h"
#include "cli/places.h"
#include "cli/progress_line.h"
#include "dbf/code_page.h"
#include "dbf/memo_file.h"
#include "dbf/record_stretches.h"
#include "dbf/record_walk.h"
#include "io/ascii_text.h"
#include "io/file_names.h"
#include "io/staged_output.h"
#include "io/text_decoder.h"
#include "io/text_files.h"
#include "native/byte_buffer.h"
#include "native/csv_rows.h"
#include "native/csv_writer.h"
#include "native/format_dates.h"
#include "native/native_columns.h"
#include "native/parquet_stretches.h"
#include "native/parquet_writer.h"
#include "native/readstat_writer.h"
#include "native/record_cells.h"
#include "native/row_workers.h"
#include "native/sqlite_writer.h"
#include "native/stata_long_texts.h"
#include "programs/variable_names.h"

namespace tputil {
namespace {

// Records written between two looks at the progress line's clock.
constexpr std::int64_t kProgressEvery = 4096;

// A stretch of records is read in one go.
constexpr std::size_t kStretchBytes = 1 << 20;
// A Parquet file's stretch is a row group of its own: large enough for its
// dictionaries and compression to work well (a file of 2 MB row groups is
// within 2 % of one of 64 MB), small enough that the groups in flight, two
// for each thread, stay a few megabytes (4 MB ones took half as much
// memory again, for no speed). A file of less than 32 MB is cut
// into 16 stretches of at least 1 MB, so that it is shared out too.
std::size_t RowGroupStretchBytes(const DatabaseState& state) {
  constexpr std::int64_t kLeast = 1 << 20;
  constexpr std::int64_t kMost = 2 << 20;
  return static_cast<std::size_t>(std::clamp(state.recordCount * state.recordWidth / 16, kLeast, kMost));
}
// Threads making rows: all the work there is beside the writing.
constexpr int kMostWorkers = 8;
// A Parquet file's rows take longer to make, so it takes more threads, up
// to 16 stretches being built at once: 32 MB of encoded data, half of one
// row group of the writer's bound.
constexpr int kMostParquetWorkers = 16;

NativeFormat FormatOf(CommandLine::Mode mode) {
  switch (mode) {
    case CommandLine::Mode::kSav: return NativeFormat::kSav;
    case CommandLine::Mode::kDta: return NativeFormat::kDta;
    case CommandLine::Mode::kXpt: return NativeFormat::kXpt;
    case CommandLine::Mode::kParquet: return NativeFormat::kParquet;
    case CommandLine::Mode::kSqlite: return NativeFormat::kSqlite;
    default: return NativeFormat::kCsv;
  }
}

std::string FilePart(const std::string& name) {
  const auto slash = name.find_last_of("/\\");
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

// The database's own name up to its first ".", in the current folder.
std::string DefaultOutput(const std::string& database, NativeFormat format) {
  return BaseName(FilePart(database)) + NativeExtension(format);
}

// A data set's name as a SAS transport file of version 5 takes it.
std::string TableName(const std::string& database) {
  return DataSetName(BaseName(FilePart(database)), Naming::kTransport);
}

// The folder of the file `name`, where its temporaries go.
std::string FolderOf(const std::string& name) {
  const auto slash = name.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : name.substr(0, slash);
}

bool IsDeleted(std::string_view record) { return !record.empty() && record[0] != ' '; }

struct Outcome {
  std::int64_t written = 0;
  std::int64_t leftOut = 0;
  std::int64_t unseen = 0;  // the last rows, blank, that readers take for padding
};

// What a stretch gives back: its rows as CSV bytes; its rows as the file
// holds them; the count of its rows.
struct CsvStretch {
  ByteBuffer bytes;
  std::int64_t written = 0;
  std::int64_t leftOut = 0;
  void Clear() {
    bytes.Clear();
    written = leftOut = 0;
  }
};

struct ImageStretch {
  ByteBuffer images;
  std::vector<char> blank;  // per row
  std::int64_t leftOut = 0;
  void Clear() {
    images.Clear();
    blank.clear();
    leftOut = 0;
  }
};

struct MeasureStretch {
  std::int64_t rows = 0;
  void Clear() { rows = 0; }
};

class NativeExport {
 public:
  NativeExport(const CommandLine& line, Clock& clock)
      : line_(line),
        clock_(clock),
        format_(FormatOf(line.mode)),
        opened_(OpenForBatch(line.database, {line.allRecords})),
        codePage_(FirstCodePage()),
        decoder_(codePage_.name) {
    if (!decoder_.valid()) throw BatchError{codePage_.name, "not a code page this system converts"};
    if (lookPending_ && !decoder_.KeepsAscii()) LookAtText();
    const FieldTable& fields = opened_.database.fields;
    std::vector<std::string> names;
    for (const FieldEntry& field : fields) {
      names.emplace_back();
      decoder_.Decode(field.name, names.back());
    }
    columns_ = NativeColumns(fields, names, format_, line.deleted, opened_.opening.facts.form, &leftOut_);
    KeepAsText(line.asText);
    // The packages open no file of no variables, and the flag alone says nothing.
    const bool noFields = std::none_of(columns_.begin(), columns_.end(), [](const Column& c) { return c.field; });
    if (noFields) throw BatchError{line.database, "has no fields; nothing written"};
    for (const Column& column : columns_) {
      if (column.kind == ValueKind::kMemo && !memo_) {
        memo_ = BatchMemoFile(opened_);
        memoLooked_ = true;
        break;
      }
    }
    outputName_ = format_ == NativeFormat::kSqlite ? line.sqliteFile
                                                   : line.output.value_or(DefaultOutput(line.database, format_));
    std::vector<NamedFile> inputs{{line.database, "the database being read"}};
    if (memo_) inputs.push_back({memo_->name(), "the memo file being read"});
    RefuseOutputs({{outputName_, "the output"}}, inputs);
  }

  Outcome Run() {
    CellRules rules;
    rules.textLimit = TextLimit(format_);
    // A Parquet file builds its numbers from their stored text.
    rules.numberValues = format_ != NativeFormat::kCsv && format_ != NativeFormat::kParquet;
    rules.countLongNumbers = format_ != NativeFormat::kSqlite;  // which stores some whole
    rules.earliestDate = EarliestDate(format_);
    rules.largestNumber = LargestNumber(format_);
    rules.form = opened_.opening.facts.form;
    if (nulls_.any()) rules.nullFlags = &nulls_;
    if (format_ == NativeFormat::kSqlite) {
      RecordCells cells(columns_, decoder_, memo_.get(), rules);
      return WriteTable(cells);
    }
    // Memos are read one by one from the memo file, and a stretch of them
    // could hold any amount of text: those files are walked on one thread.
    const DatabaseState& state = opened_.database.state;
    const bool parquet = format_ == NativeFormat::kParquet;
    const int mostWorkers = parquet ? kMostParquetWorkers : kMostWorkers;
    plan_ = PlanStretches(state.recordCount, state.recordWidth, parquet ? RowGroupStretchBytes(state) : kStretchBytes,
                          memoLooked_ ? 0 : mostWorkers);
    if (plan_.workers > 0 && lookPending_) LookAtText();
    std::vector<RowWorker> workers =
        MakeRowWorkers(plan_, columns_, decoder_, memo_.get(), opened_.opening.facts.memo, rules);
    // Written under a temporary name and put in place once whole: a file
    // cut short is of no use to a package, and would pass for whole.
    StagedOutput out(outputName_, places::kBatchNativeFile);
    out.file().WriteBehind();
    Outcome outcome;
    try {
      if (format_ == NativeFormat::kCsv) {
        outcome = WriteCsv(out.file(), workers);
      } else if (format_ == NativeFormat::kParquet) {
        outcome = WriteParquet(out.file(), workers);
      } else {
        outcome = WriteReadStat(out.file(), workers);
      }
      out.Close();
      out.PutInPlace();
    } catch (const Failure& failure) {
      throw NothingWritten(out, ErrorOf(failure));
    } catch (const BatchError& error) {
      throw NothingWritten(out, error);
    } catch (const std::bad_alloc&) {
      throw NothingWritten(out, BatchError{outputName_, "out of memory"});
    } catch (const std::system_error& error) {  // a thread the writing needs could not start
      throw NothingWritten(out, BatchError{outputName_, std::string("out of resources: ") + error.what()});
    }
    counts_ = CountedFaults(workers);
    return outcome;
  }

  void Report(const Outcome& outcome) const {
    WarnOfShape(opened_);
    std::fprintf(stderr, "%lld records written to %s, %lld deleted records left out; text read as %s (%s)\n",
                 static_cast<long long>(outcome.written), outputName_.c_str(), static_cast<long long>(outcome.leftOut),
                 VisibleText(codePage_.name).c_str(), SourceWords(codePage_.source));
    WarnOfMemosAndFieldsLeftOut(opened_, memoLooked_, memo_.get(), memoCutBefore_, leftOut_);
    if (outcome.unseen > 0) {
      const std::string last =
          outcome.unseen == 1 ? "the last record is" : "the last " + std::to_string(outcome.unseen) + " records are";
      std::fprintf(stderr, "%s blank, which readers of transport files take for padding: they read %lld records\n",
                   last.c_str(), static_cast<long long>(outcome.written - outcome.unseen));
    }
    const FaultContext context{codePage_.name, TextLimit(format_), DateText(EarliestDate(format_))};
    ReportColumnFaults(columns_, counts_, context);
    for (std::size_t i = 0; i < rounded_.size(); ++i) {
      const char* name = columns_[i].name.c_str();
      const int decimals = columns_[i].field ? columns_[i].field->decimals : 0;
      if (rounded_[i] > 0) {
        std::fprintf(stderr, "%s: %lld rounded to the field's %d decimals\n", name, static_cast<long long>(rounded_[i]),
                     decimals);
      }
      if (tooWide_[i] > 0) {
        std::fprintf(stderr, "%s: %lld with more digits than the field holds, made missing\n", name,
                     static_cast<long long>(tooWide_[i]));
      }
    }
  }

 private:
  // The columns of the fields `named` taken as text, as stored.
  void KeepAsText(const std::vector<std::string>& named) {
    for (const std::string& name : named) {
      const auto column = std::find_if(columns_.begin(), columns_.end(), [&](const Column& c) {
        return c.field && SameIgnoringCase(c.field->name, name);
      });
      if (column == columns_.end()) throw BatchError{line_.database, "has no field " + name + " to keep as text"};
      column->kind = ValueKind::kText;
    }
  }

  Outcome WriteParquet(TextOutputFile& out, std::vector<RowWorker>& workers) {
    const ParquetCompression compression = line_.compression == "none"     ? ParquetCompression::kNone
                                           : line_.compression == "snappy" ? ParquetCompression::kSnappy
                                                                           : ParquetCompression::kZstd;
    ParquetWriter writer(out, columns_, ParquetOptions{compression, FilePart(line_.database), codePage_.name});
    Outcome outcome;
    ProgressLine progress(STDERR_FILENO, opened_.database.state.recordCount, clock_);
    if (memoLooked_) {
      WriteRowsHere(writer, *workers[0].cells, progress, outcome);
    } else {
      const ParquetRows rows =
          WriteParquetInStretches(*opened_.file, opened_.database.state, plan_, workers, writer, line_.deleted,
                                  [&](std::int64_t written) { progress.Update(written); });
      outcome.written = rows.written;
      outcome.leftOut = rows.leftOut;
    }
    progress.Erase();
    writer.Finish();
    rounded_ = writer.rounded();
    tooWide_ = writer.tooWide();
    return outcome;
  }

  // The table goes into the SQLite file in one transaction, which a
  // failure rolls back: the file stays as it was.
  Outcome WriteTable(RecordCells& cells) {
    Outcome outcome;
    std::vector<std::int64_t> rounded;
    try {
      SqliteWriter writer(outputName_, columns_,
                          {line_.table.value_or(BaseName(FilePart(line_.database))), line_.replace});
      outcome = WriteRows(writer, cells);
      rounded = writer.TakeLongNumbersRounded();
    } catch (const Failure& failure) {
      BatchError error = ErrorOf(failure);
      error.what += "; nothing written";
      throw error;
    }
    counts_ = cells.counts();
    for (std::size_t i = 0; i < rounded.size(); ++i) counts_[i].Add(Fault::kLongNumber, rounded[i]);
    return outcome;
  }

  Outcome WriteRows(NativeWriter& writer, RecordCells& cells) {
    Outcome outcome;
    ProgressLine progress(STDERR_FILENO, opened_.database.state.recordCount, clock_);
    WriteRowsHere(writer, cells, progress, outcome);
    progress.Erase();
    writer.Finish();
    outcome.unseen = writer.UnseenLastRows();
    return outcome;
  }

  bool LeftOut(std::string_view record) const { return IsDeleted(record) && !line_.deleted; }

  // The code page, or, for a run on this thread alone of a file with no
  // memos and names of ASCII, the page the text is read in unless it looks
  // like UTF-8 (lookPending_): the look at the text then waits for the
  // first read of the file with a byte above 0x7F, since until then the
  // text reads alike in both, and a file with none is read once less.
  CodePage FirstCodePage() {
    const CodePageClues clues = BatchCodePageClues(line_, opened_);
    if (std::optional<CodePage> clued = CodePageOfClues(clues)) return *clued;
    const FieldTable& fields = opened_.database.fields;
    const DatabaseState& state = opened_.database.state;
    const bool oneThread =
        PlanStretches(state.recordCount, state.recordWidth, kStretchBytes, kMostWorkers).workers == 0;
    const bool memos = std::any_of(fields.begin(), fields.end(), [](const FieldEntry& f) { return f.type == 'M'; });
    const bool asciiNames = std::all_of(fields.begin(), fields.end(),
                                        [](const FieldEntry& f) { return FirstHighByte(f.name) == f.name.size(); });
    // A Parquet file names the page before its first row; a table of SQLite is left as it was.
    const bool rowsFirst = format_ != NativeFormat::kParquet && format_ != NativeFormat::kSqlite;
    if (!oneThread || memos || !asciiNames || !rowsFirst) {
      return BatchCodePage(line_, opened_);
    }
    lookPending_ = true;
    return CodePageWithoutUtf8(clues);
  }

  void LookAtText() {
    lookPending_ = false;
    // A reader of its own: the walk that asks holds a view of the file's window.
    const std::unique_ptr<BlockFile> reader = opened_.file->Another(places::kReadRecord);
    if (TextLooksUtf8(*reader, opened_.database.state, opened_.database.fields, nullptr)) {
      codePage_ = {"UTF-8", false, CodePageSource::kLooksUtf8};
      decoder_ = TextDecoder(codePage_.name);
    }
  }

  Outcome WriteCsv(TextOutputFile& out, std::vector<RowWorker>& workers) {
    CsvWriter writer(out, columns_);
    Outcome outcome;
    ProgressLine progress(STDERR_FILENO, opened_.database.state.recordCount, clock_);
    if (plan_.workers == 0) {
      WriteRowsHere(writer, *workers[0].cells, progress, outcome);
    } else {
      // Each stretch's rows formatted into bytes on its thread; this one
      // only writes them.
      Walk<CsvStretch>(
          workers,
          [this](RowWorker& worker, CsvStretch& stretch, std::string_view record) {
            if (LeftOut(record)) {
              ++stretch.leftOut;
              return;
            }
            WriteCsvRow(stretch.bytes, worker.cells->Cells(record));
            ++stretch.written;
          },
          [&](CsvStretch& stretch) {
            out.WriteRaw(stretch.bytes.view());
            outcome.written += stretch.written;
            outcome.leftOut += stretch.leftOut;
            progress.Update(outcome.written);
          });
    }
    progress.Erase();
    writer.Finish();
    return outcome;
  }

  Outcome WriteReadStat(TextOutputFile& out, std::vector<RowWorker>& workers) {
    const std::int64_t rows = MeasureAndGatherTexts(workers);
    // The measuring read each memo once already: the count is the write's.
    memoCutBefore_ = memo_ ? memo_->cut() : 0;
    ReadStatWriter writer(out, columns_, format_, rows, TableName(line_.database), longTexts_.get());
    Outcome outcome;
    ProgressLine progress(STDERR_FILENO, opened_.database.state.recordCount, clock_);
    // A stretch of rows with memos could take any amount of memory: those
    // are written a row at a time.
    if (memoLooked_ || !writer.TakesImages()) {
      WriteRowsHere(writer, *workers[0].cells, progress, outcome);
    } else {
      // Each stretch's rows made on its thread (or, on one processor, on
      // this one) as the file holds them; ReadStat is given them here.
      writer.BeginImages();
      const std::size_t size = writer.ImageSize();
      Walk<ImageStretch>(
          workers,
          [this, &writer, size](RowWorker& worker, ImageStretch& stretch, std::string_view record) {
            if (LeftOut(record)) {
              ++stretch.leftOut;
              return;
            }
            char* const image = stretch.images.Reserve(size);
            stretch.blank.push_back(writer.MakeImage(worker.cells->Cells(record), image, worker.text));
            stretch.images.Commit(size);
          },
          [&](ImageStretch& stretch) {
            writer.WriteImages(stretch.images.view().data(), stretch.blank);
            outcome.written += static_cast<std::int64_t>(stretch.blank.size());
            outcome.leftOut += stretch.leftOut;
            progress.Update(outcome.written);
          });
    }
    progress.Erase();
    writer.Finish();
    outcome.unseen = writer.UnseenLastRows();
    return outcome;
  }

  // The records one after another on this thread, each row written as it is made.
  void WriteRowsHere(NativeWriter& writer, RecordCells& cells, ProgressLine& progress, Outcome& outcome) {
    Scan([&](std::string_view record) {
      if (LeftOut(record)) {
        ++outcome.leftOut;
        return;
      }
      writer.WriteRow(cells.Cells(record));
      if (++outcome.written % kProgressEvery == 0) progress.Update(outcome.written);
    });
  }

  // The temporary goes with `out`; a pipe or a device written straight
  // holds what reached it.
  static BatchError NothingWritten(const StagedOutput& out, BatchError error) {
    if (out.staged()) error.what += "; nothing written";
    return error;
  }

  // The records in order on this thread, a read of the file at a time; a
  // read with a byte above 0x7F, while the look at the text waits for one,
  // has it taken before its records.
  template <typename Each>
  void Scan(Each&& each) {
    const DatabaseState& state = opened_.database.state;
    const auto width = static_cast<std::size_t>(state.recordWidth);
    CurrentRecord scratch;
    ForEachRecordRun(*opened_.file, state, scratch, 1, [&](std::int64_t, std::string_view records) {
      if (lookPending_ && FirstHighByte(records) != records.size()) LookAtText();
      const std::size_t count = records.size() / width;
      for (std::size_t i = 0; i < count; ++i) each(records.substr(i * width, width));
      return RecordsTaken{static_cast<std::int64_t>(count), true};
    });
  }

  template <typename Stretch, typename Work, typename Hand>
  void Walk(std::vector<RowWorker>& workers, Work&& work, Hand&& hand) {
    WalkInStretches<Stretch>(*opened_.file, opened_.database.state, plan_, workers, work, hand);
  }

  // The rows to come and the longest text of each text column, which the
  // formats of ReadStat want before the first row; for a Stata file, also
  // gathers the memos, in case they are too long for a fixed string.
  std::int64_t MeasureAndGatherTexts(std::vector<RowWorker>& workers) {
    if (format_ == NativeFormat::kDta) longTexts_ = std::make_unique<LongTexts>(FolderOf(outputName_));
    const std::int64_t rows = plan_.workers == 0 ? MeasureHere(workers[0]) : MeasureInStretches(workers);
    const std::vector<std::size_t> longest = LongestTexts(workers);
    for (std::size_t i = 0; i < columns_.size(); ++i) columns_[i].textWidth = longest[i];
    return rows;
  }

  std::int64_t MeasureHere(RowWorker& worker) {
    std::int64_t rows = 0;
    Scan([&](std::string_view record) {
      if (LeftOut(record)) return;
      ++rows;
      worker.cells->WidenTexts(record, worker.longest, worker.memos);
      for (std::size_t i = 0; longTexts_ && i < columns_.size(); ++i) {
        if (columns_[i].kind == ValueKind::kMemo) longTexts_->Add(i, worker.memos[i]);
      }
    });
    return rows;
  }

  // With no memos to gather, as the plan has it: a file with memos is
  // walked on one thread, since a stretch's memos have no bound.
  std::int64_t MeasureInStretches(std::vector<RowWorker>& workers) {
    std::int64_t rows = 0;
    Walk<MeasureStretch>(
        workers,
        [this](RowWorker& worker, MeasureStretch& stretch, std::string_view record) {
          if (LeftOut(record)) return;
          ++stretch.rows;
          worker.cells->WidenTexts(record, worker.longest, worker.memos);
        },
        [&](MeasureStretch& stretch) { rows += stretch.rows; });
    return rows;
  }

  const CommandLine& line_;
  Clock& clock_;
  NativeFormat format_;
  OpenedDatabase opened_;
  bool lookPending_ = false;  // set as codePage_ is made
  CodePage codePage_;
  TextDecoder decoder_;
  NullFlags nulls_{opened_.database.fields};
  std::vector<Column> columns_;
  std::vector<std::string> leftOut_;  // fields of bytes that are no text
  std::unique_ptr<MemoFile> memo_;
  std::int64_t memoCutBefore_ = 0;  // memos cut before the pass that writes
  bool memoLooked_ = false;
  std::string outputName_;
  std::vector<FaultCounts> counts_;
  std::vector<std::int64_t> rounded_;  // of a Parquet file's columns
  std::vector<std::int64_t> tooWide_;
  std::unique_ptr<LongTexts> longTexts_;  // a Stata file's memos
  StretchPlan plan_;
};

}  // namespace

std::string DefaultNativeOutput(CommandLine::Mode mode, const std::string& database) {
  return DefaultOutput(database, FormatOf(mode));
}

int RunNativeExport(const CommandLine& line, Clock& clock) {
  return ReportingFailures(1, [&] {
    try {
      NativeExport run(line, clock);
      const Outcome outcome = run.Run();
      run.Report(outcome);
      return 0;
    } catch (const std::bad_alloc&) {
      throw BatchError{line.database, "out of memory; nothing written"};
    } catch (const std::system_error& error) {
      throw BatchError{line.database, std::string("out of resources: ") + error.what() + "; nothing written"};
    }
  });
}

}  // namespace tputil
