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
    std::printf("%s: dBase III, %lld records (the file holds %lld), header %lld bytes, record %lld bytes, "
                "code page %s (%s)\n",
                state_.fileName.c_str(), static_cast<long long>(state_.recordCount), static_cast<long long>(held),
                static_cast<long long>(state_.headerLength), static_cast<long long>(width), codePage_.name.c_str(),
                codePage_.fromHeader ? "declared" : "assumed");

    DatabaseState readable = state_;
    readable.recordCount = std::min(state_.recordCount, held);
    CellRules rules;
    rules.countControls = true;
    RecordCells cells(columns_, decoder_, memo_.get(), rules);
    ForEachRecord(*opened_.file, readable, [&](std::string_view record) { cells.Cells(record); });

    bool found = false;
    const FaultContext context{codePage_.name, 0, ""};
    for (std::size_t i = 0; i < columns_.size(); ++i) {
      ForEachFault(cells.counts()[i], [&](Fault fault, std::int64_t count) {
        std::printf("%s: %s\n", columns_[i].field->name.c_str(), FaultPhrase(fault, count, context).c_str());
        found = true;
      });
    }

    const std::int64_t expected_size = state_.headerLength + state_.recordCount * width;
    if (held != state_.recordCount || (size != expected_size && size != expected_size + 1)) {
      found = true;
      std::printf("FILE: %lld records in the header disagree with the file's size of %lld bytes\n",
                  static_cast<long long>(state_.recordCount), static_cast<long long>(size));
    }
    if (size <= expected_size ||
        opened_.file->ReadBytes(expected_size, 1, places::kBatchReadDatabase)[0] != kEndOfFile) {
      found = true;
      std::printf("FILE: 1 end-of-file mark missing\n");
    }
    const std::int64_t expected_header = 32 * (static_cast<std::int64_t>(fields_.size()) + 1) + 1;
    if (state_.headerLength != expected_header) {
      found = true;
      std::printf("FILE: header length %lld disagrees with %lld fields, which take %lld bytes\n",
                  static_cast<long long>(state_.headerLength), static_cast<long long>(fields_.size()),
                  static_cast<long long>(expected_header));
    }
    return found;
  }

 private:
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
