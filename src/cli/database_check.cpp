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

namespace tputil {
namespace {

constexpr char kEndOfFile = 0x1A;

struct FieldFindings {
  std::int64_t notANumber = 0;
  std::int64_t overflow = 0;
  std::int64_t notADate = 0;
  std::int64_t notALogical = 0;
  std::int64_t carriageReturns = 0;
  std::int64_t lineFeeds = 0;
  std::int64_t nuls = 0;
  std::int64_t otherControls = 0;
  std::int64_t invalidBytes = 0;
  std::int64_t memoMissing = 0;
};

void CountControls(std::string_view text, FieldFindings& findings) {
  for (unsigned char byte : text) {
    if (byte >= 0x20 && byte != 0x7F) continue;
    if (byte == '\r') ++findings.carriageReturns;
    else if (byte == '\n') ++findings.lineFeeds;
    else if (byte == 0) ++findings.nuls;
    else ++findings.otherControls;
  }
}

class DatabaseCheck {
 public:
  explicit DatabaseCheck(OpenedDatabase& opened)
      : opened_(opened),
        state_(opened.database.state),
        fields_(opened.database.fields),
        codePage_(CodePageOfDriver(opened.database.state.languageDriver)),
        decoder_(codePage_.name),
        findings_(fields_.size()) {
    for (const FieldEntry& field : fields_) {
      if (ValueKindOf(field) == ValueKind::kMemo) {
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
    ForEachRecord(*opened_.file, readable, [&](std::string_view record) { CheckRecord(record); });

    bool found = false;
    auto finding = [&](const std::string& who, std::int64_t count, const char* what) {
      if (count == 0) return;
      std::printf("%s: %lld %s\n", who.c_str(), static_cast<long long>(count), what);
      found = true;
    };
    for (std::size_t i = 0; i < fields_.size(); ++i) {
      const FieldFindings& f = findings_[i];
      const std::string& name = fields_[i].name;
      finding(name, f.notANumber, "values that are not numbers");
      finding(name, f.overflow, "values of overflow stars");
      finding(name, f.notADate, "values that are not dates");
      finding(name, f.notALogical, "values that are not truth values");
      finding(name, f.carriageReturns, "CR bytes in text");
      finding(name, f.lineFeeds, "LF bytes in text");
      finding(name, f.nuls, "NUL bytes in text");
      finding(name, f.otherControls, "other control bytes in text");
      finding(name, f.invalidBytes, ("bytes invalid in " + codePage_.name).c_str());
      finding(name, f.memoMissing, "memo blocks missing");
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
  void CheckRecord(std::string_view record) {
    for (std::size_t i = 0; i < fields_.size(); ++i) {
      const FieldEntry& field = fields_[i];
      const auto kind = ValueKindOf(field);
      if (!kind) continue;
      const std::string_view stored =
          record.substr(static_cast<std::size_t>(field.start), static_cast<std::size_t>(field.width));
      FieldFindings& f = findings_[i];
      switch (*kind) {
        case ValueKind::kText: {
          const std::string_view text = TrimEnd(stored);
          CountControls(text, f);
          scratch_.clear();
          f.invalidBytes += decoder_.Decode(text, scratch_);
          break;
        }
        case ValueKind::kMemo: {
          std::optional<std::string> text = MemoFile::TextIn(memo_.get(), stored);
          if (!text) {
            ++f.memoMissing;
            break;
          }
          scratch_.clear();
          f.invalidBytes += decoder_.Decode(*text, scratch_);
          break;
        }
        case ValueKind::kNumber: {
          const Fault fault = NumberOf(stored).fault;
          f.notANumber += fault == Fault::kNotANumber;
          f.overflow += fault == Fault::kOverflow;
          break;
        }
        case ValueKind::kDate: f.notADate += DateOf(stored).fault == Fault::kNotADate; break;
        case ValueKind::kLogical: f.notALogical += LogicalOf(stored).fault == Fault::kNotALogical; break;
      }
    }
  }

  OpenedDatabase& opened_;
  const DatabaseState& state_;
  const FieldTable& fields_;
  CodePage codePage_;
  TextDecoder decoder_;
  std::unique_ptr<MemoFile> memo_;
  std::vector<FieldFindings> findings_;
  std::string scratch_;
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
    const bool flushed = std::fflush(stdout) == 0 && !std::ferror(stdout);
    return flushed ? (found ? 1 : 0) : 1;
  });
}

}  // namespace tputil
