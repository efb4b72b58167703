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
#include "dbf/record_walk.h"
#include "io/ascii_text.h"
#include "io/text_decoder.h"
#include "native/native_columns.h"
#include "native/record_cells.h"

namespace tputil {
namespace {

constexpr char kEndOfFile = 0x1A;

class DatabaseCheck {
 public:
  explicit DatabaseCheck(OpenedDatabase& opened)
      : opened_(opened),
        state_(opened.database.state),
        fields_(opened.database.fields),
        codePage_(CodePageOfDriver(opened.database.state.languageDriver)),
        decoder_(codePage_.name) {
    std::vector<std::string> names;
    for (const FieldEntry& field : fields_) names.push_back(field.name);
    columns_ = NativeColumns(fields_, names, NativeFormat::kCsv, false);
    for (const Column& column : columns_) {
      if (column.kind == ValueKind::kMemo) {
        memo_ = MemoFile::Beside(state_.fileName);
        break;
      }
    }
  }

  // The file's line, then the findings; whether there were any.
  bool Run() {
    const std::int64_t size = opened_.file->size();
    const std::int64_t width = state_.recordWidth;
    const std::int64_t held = size > state_.headerLength && width > 0 ? (size - state_.headerLength) / width : 0;
    std::printf(
        "%s: dBase III, %lld records (the file holds %lld), header %lld bytes, record %lld bytes, "
        "code page %s (%s)\n",
        VisibleText(state_.fileName).c_str(), static_cast<long long>(state_.recordCount), static_cast<long long>(held),
        static_cast<long long>(state_.headerLength), static_cast<long long>(width), codePage_.name.c_str(),
        codePage_.fromHeader ? "declared" : "assumed");
    const bool valueFindings = ValueFindings(std::min(state_.recordCount, held));
    const bool fileFindings = FileFindings(size);
    return valueFindings || fileFindings;
  }

 private:
  // A line per fault of each field's values, over the first `records`.
  bool ValueFindings(std::int64_t records) {
    DatabaseState readable = state_;
    readable.recordCount = records;
    CellRules rules;
    rules.countControls = true;
    RecordCells cells(columns_, decoder_, memo_.get(), rules);
    ForEachRecord(*opened_.file, readable, [&](std::string_view record) { cells.Cells(record); });
    bool found = false;
    const FaultContext context{codePage_.name, 0, ""};
    for (std::size_t i = 0; i < columns_.size(); ++i) {
      ForEachFault(cells.counts()[i], [&](Fault fault, std::int64_t count) {
        std::printf("%s: %s\n", VisibleText(columns_[i].field->name).c_str(),
                    FaultPhrase(fault, count, context).c_str());
        found = true;
      });
    }
    return found;
  }

  // Whether the file is as long as its header says, with the end-of-file
  // mark after the records and nothing after that, and the header as long
  // as its fields.
  bool FileFindings(std::int64_t size) {
    bool found = false;
    auto finding = [&found](const std::string& text) {
      std::printf("FILE: %s\n", text.c_str());
      found = true;
    };
    const std::int64_t width = state_.recordWidth;
    const std::int64_t count = state_.recordCount;
    const std::int64_t end = state_.headerLength + count * width;  // where the mark belongs
    const bool marked = size > end && opened_.file->ReadBytes(end, 1, places::kBatchReadDatabase)[0] == kEndOfFile;
    const std::int64_t after = size - end - (marked ? 1 : 0);
    if (size < end || (!marked && after >= width)) {
      finding(Counted(count, "record in the header disagrees", "records in the header disagree") +
              " with the file's size of " + std::to_string(size) + " bytes");
    } else if (after > 0) {
      finding(Counted(after, "trailing byte", "trailing bytes") +
              (marked ? " after the end-of-file mark" : " after the last record"));
    }
    if (!marked) finding("1 end-of-file mark missing");
    const std::int64_t expected_header = 32 * (static_cast<std::int64_t>(fields_.size()) + 1) + 1;
    if (state_.headerLength != expected_header) {
      finding("header length " + std::to_string(state_.headerLength) + " disagrees with " +
              std::to_string(fields_.size()) + " fields, which take " + std::to_string(expected_header) + " bytes");
    }
    return found;
  }

  static std::string Counted(std::int64_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
  }

  OpenedDatabase& opened_;
  const DatabaseState& state_;
  const FieldTable& fields_;
  CodePage codePage_;
  TextDecoder decoder_;
  std::vector<Column> columns_;
  std::unique_ptr<MemoFile> memo_;
};

}  // namespace

int RunDatabaseCheck(const CommandLine& line) {
  OpenedDatabase opened;
  if (const int status = ReportingFailures(2,
                                           [&] {
                                             opened = OpenForBatch(line.database);
                                             return 0;
                                           });
      status != 0) {
    return status;
  }
  return ReportingFailures(1, [&] {
    DatabaseCheck check(opened);
    const bool found = check.Run();
    // A listing that cannot be written is no finding: a status of its own.
    if (const int unwritten = FlushStandardOutput(kCheckNotWritten); unwritten != 0) return unwritten;
    return found ? 1 : 0;
  });
}

}  // namespace tputil
