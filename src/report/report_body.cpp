#include "report/report_body.h"

#include <charconv>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "io/numbers.h"
#include "dbf/table_reader.h"
#include "report/places.h"
#include "report/report_layout.h"

namespace tputil {
namespace {

// Looking at the terminal costs more than writing a record line, so the
// keyboard is polled only when this much time has passed since the last
// poll, and the time is only read every few records. Nobody can tell a
// poll every few milliseconds from one between every two records.
constexpr Clock::Milliseconds kPollInterval{4};
constexpr int kRecordsPerTimeCheck = 32;

// Where one field's value goes in a record line.
struct LineCopy {
  std::size_t from;   // in the record body
  std::size_t to;     // in the line
  std::size_t width;
};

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
        parts_(SplitIntoParts(database.fields, settings.selectedFields, settings.reportWidth, recordNumberWidth_)) {}

  void Print() {
    const auto partCount = static_cast<std::int64_t>(parts_.size());
    for (std::size_t k = 1; k <= parts_.size(); ++k) {
      currentPart_ = k;
      shown_ = 0;  // the part's screen lines may have scrolled the counter away
      if (partCount > 1) {
        console_.PrintLine();
        console_.Print("Printing part " + IntegerItem(static_cast<std::int64_t>(k)) + " of " +
                       IntegerItem(partCount) + "   ");
        settings_.pageNumber = 1;
      }
      console_.PrintLine();
      console_.PrintLine("Press Esc to end printing");
      console_.PrintLine();
      const ReportPart& part = parts_[k - 1];
      if (settings_.withHeadings) headings_ = BuildColumnHeadings(database_.fields, settings_.selectedFields, part);
      PrepareLine(part);
      PrintPageTop();
      recordsOnPage_ = 0;
      if (!PrintRecords()) return;
    }
    out_.Put("\f");
  }

 private:
  // Opens every page: the form feed (none before the report's first page
  // unless asked for), the empty line, the title line and the headings.
  void PrintPageTop() {
    recovery_.Guard(
        RecoveryPoint::kPageTop,
        [&] {
          if (!firstPage_ || settings_.topOfForm) out_.Put("\f");
          out_.NewLine();
        },
        [](const Failure& failure) {
          // A printer that was slow to answer takes the page all the same.
          if (failure.kind() != FailureCode::kDeviceTimeout) throw failure;
        });
    recovery_.Install(RecoveryPoint::kGeneral);
    firstPage_ = false;

    const bool oneLot = parts_.size() == 1;
    std::string line = settings_.title;
    line.resize(static_cast<std::size_t>(settings_.reportWidth - (oneLot ? 20 : 25)), ' ');
    line += console_.Today();
    if (oneLot) {
      line += " page:" + std::to_string(settings_.pageNumber);
    } else {
      line += " pg:" + std::to_string(settings_.pageNumber) + ",pt:" + std::to_string(currentPart_);
    }
    ++settings_.pageNumber;
    out_.PutLine(line);
    out_.NewLine();
    if (settings_.withHeadings) PutHeadings();
  }

  void PutHeadings() {
    const ReportPart& part = parts_[currentPart_ - 1];
    const auto recordColumn = static_cast<std::size_t>(recordNumberWidth_);
    for (int r = 1; r <= headings_.headingRowCount; ++r) {
      std::string row = recordColumn > 0 && r == 1 ? "RECORD " : "";
      row.resize(recordColumn, ' ');
      for (std::size_t s = part.first; s <= part.last; ++s) {
        const int number = settings_.selectedFields[s - 1];
        const auto& pieces = headings_.pieces[static_cast<std::size_t>(number)];
        std::string piece = static_cast<std::size_t>(r) <= pieces.size() ? pieces[static_cast<std::size_t>(r - 1)] : "";
        piece.resize(static_cast<std::size_t>(Field(number).width + 1), ' ');
        row += piece;
      }
      out_.PutLine(row);
    }
    std::string underline = recordColumn > 0 ? "------ " : "";
    underline.resize(recordColumn, ' ');
    for (std::size_t s = part.first; s <= part.last; ++s) {
      underline.append(static_cast<std::size_t>(Field(settings_.selectedFields[s - 1]).width), '-');
      underline += ' ';
    }
    out_.PutLine(underline);
  }

  // The blanks of a record line stay; each record's values are copied in.
  void PrepareLine(const ReportPart& part) {
    copies_.clear();
    std::size_t to = static_cast<std::size_t>(recordNumberWidth_);
    for (std::size_t s = part.first; s <= part.last; ++s) {
      const FieldEntry& field = Field(settings_.selectedFields[s - 1]);
      const auto width = static_cast<std::size_t>(field.width);
      copies_.push_back({static_cast<std::size_t>(field.start - 1), to, width});
      to += width + 1;
    }
    line_.assign(to, ' ');
    line_ += "\r\n";
  }

  // Record number `n` as an integer item, then blanks to the column's width.
  void PutRecordNumber(std::int64_t n) {
    char* line = line_.data();
    std::fill(line, line + recordNumberWidth_, ' ');
    std::to_chars(line + 1, line + recordNumberWidth_, n);
  }

  void PutRecordLine(std::int64_t n, std::string_view body) {
    if (recordNumberWidth_ > 0) PutRecordNumber(n);
    // The copies lie inside the record and the line by how they were made.
    char* line = line_.data();
    for (const LineCopy& copy : copies_) std::memcpy(line + copy.to, body.data() + copy.from, copy.width);
    if (file_) {
      file_->WriteRaw(line_);
    } else {
      out_.PutLine(std::string_view(line_).substr(0, line_.size() - 2));
    }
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
  bool EscPressed() {
    if (--untilTimeCheck_ > 0) return false;
    untilTimeCheck_ = kRecordsPerTimeCheck;
    const Clock::Milliseconds now = console_.clock().Now();
    if (now < nextPoll_) return false;
    nextPoll_ = now + kPollInterval;
    ShowCounter();
    const auto key = console_.PollKey();
    return key && *key == CharacterKey(keys::kEscape);
  }

  // One record as stored, its flag first. False when Esc stops the report.
  bool TakeRecord(std::int64_t n, std::string_view text) {
    if (text.empty() || text[0] != ' ') return true;  // deleted
    if (EscPressed()) return false;
    const std::string_view body = text.substr(1);
    if (matching_ && !RecordMatches(criterion_, body.substr(matchFrom_, matchWidth_))) return true;
    PutRecordLine(n, body);
    printed_ = n;
    if (shown_ == 0) {
      // Drawn now: the frames are paced, and a slow output (a pipe, a
      // device) can keep the next one from coming for a long while.
      ShowCounter();
      console_.Refresh();
    }
    if (++recordsOnPage_ == settings_.recordsPerPage) {
      PrintPageTop();
      recordsOnPage_ = 0;
    }
    return true;
  }

  // The part's lines for records 1 to the record count; false on Esc. The
  // records come a read of the file at a time; the current record is left
  // as the last one read.
  bool PrintRecords() {
    const DatabaseState& state = database_.state;
    BlockFile& table = table_;
    CurrentRecord& record = database_.record;
    matching_ = criterion_.matchKind != MatchKind::kNone;
    if (matching_) {
      const FieldEntry& field = Field(criterion_.matchField);
      matchFrom_ = static_cast<std::size_t>(field.start - 1);
      matchWidth_ = static_cast<std::size_t>(field.width);
    }
    std::int64_t done = 0;
    bool going = true;
    try {
      while (going && done < state.recordCount) {
        const RecordRun run = ReadRecordRun(table, state, done + 1, state.recordCount - done);
        if (run.count == 0) {
          // A record longer than a read, or one that runs past the end.
          ReadRecord(table, state, done + 1, record);
          going = TakeRecord(++done, record.text);
          continue;
        }
        const auto width = static_cast<std::size_t>(state.recordWidth);
        std::size_t at = 0;
        for (; going && at < run.bytes.size(); at += width) going = TakeRecord(++done, run.bytes.substr(at, width));
        record.number = done;
        record.text.assign(run.bytes.substr(at - width, width));
        record.deleted = record.text[0] != ' ';
      }
    } catch (const Failure&) {
      ShowCounter();
      throw;
    }
    ShowCounter();
    return going;
  }

  const FieldEntry& Field(int number) const { return database_.fields[static_cast<std::size_t>(number - 1)]; }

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

  std::size_t currentPart_ = 1;
  ColumnHeadings headings_;
  std::vector<LineCopy> copies_;
  std::string line_;
  bool matching_ = false;
  std::size_t matchFrom_ = 0;
  std::size_t matchWidth_ = 0;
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
