#include "dbf/table_reader.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "io/failure.h"
#include "dbf/header_layout.h"
#include "dbf/places.h"

namespace tputil {
namespace {

constexpr unsigned char kVersionPlain = 3;
constexpr unsigned char kVersionWithMemo = 131;
// The header block, the descriptors and the terminator byte within the
// 65,535 bytes that the header length can state.
constexpr std::size_t kMostDescriptors = (65535 - 32 - 1) / 32;

// The descriptor list ends at a block whose first byte is 13; some writers
// put 10 there instead. A field name never begins with either.
bool IsTerminator(std::string_view block) { return !block.empty() && (block[0] == 13 || block[0] == 10); }

FieldEntry Descriptor(std::string_view block) {
  namespace at = dbf_layout::descriptor;
  FieldEntry field;
  field.name = dbf_layout::Text(block, at::kName);
  field.type = block[at::kType.at];
  field.width = static_cast<int>(dbf_layout::Number(block, at::kWidth));
  field.decimals = static_cast<int>(dbf_layout::Number(block, at::kDecimals));
  return field;
}

}  // namespace

bool LoadTable(BlockFile& file, DatabaseState& state, FieldTable& fields) {
  std::string_view header = file.ReadBlock(1, places::kReadHeader);
  if (header.size() < BlockFile::kBlockSize) return false;
  namespace at = dbf_layout::header;
  const std::int64_t version = dbf_layout::Number(header, at::kVersion);
  if (version != kVersionPlain && version != kVersionWithMemo) return false;
  const std::int64_t record_count = dbf_layout::Number(header, at::kRecordCount);
  const std::int64_t header_length = dbf_layout::Number(header, at::kHeaderLength);
  const std::int64_t header_record_width = dbf_layout::Number(header, at::kRecordWidth);
  const auto language_driver = static_cast<unsigned char>(dbf_layout::Number(header, at::kLanguageDriver));

  // The list is found by its terminator, not bounded by dBase's 128 fields:
  // real files written by other programs carry more. It is bounded by what
  // a header of 16-bit length can hold, so that a large file that is no
  // database is refused without being read through.
  FieldTable loaded;
  for (std::int64_t block_number = 2;; ++block_number) {
    std::string_view block = file.ReadBlock(block_number, places::kReadDescriptor);
    if (IsTerminator(block)) break;
    if (block.size() < BlockFile::kBlockSize || loaded.size() == kMostDescriptors) return false;
    loaded.push_back(Descriptor(block));
  }

  state.recordCount = record_count;
  state.headerLength = header_length;
  state.headerRecordWidth = header_record_width;
  state.languageDriver = language_driver;
  state.estimatedFileLength = record_count * header_record_width + header_length + 1;
  state.fieldCount = static_cast<int>(loaded.size());
  fields = std::move(loaded);
  return true;
}

void ComputeFieldLayout(DatabaseState& state, FieldTable& fields) {
  std::int64_t column = 1;
  for (FieldEntry& field : fields) {
    field.start = column;
    column += field.width;
  }
  state.recordWidth = column;
  state.readBase = state.estimatedFileLength - state.recordCount * state.recordWidth + 32;
}

void ReadRecord(BlockFile& file, const DatabaseState& state, std::int64_t number, CurrentRecord& record) {
  // Record n's first byte, its deletion flag, is file byte p - 33 for
  // p = (n - 1) * recordWidth + readBase: in a consistent file
  // headerLength + (n - 1) * recordWidth. The bytes are the same ones the
  // block arithmetic gathers from the 32-byte blocks that hold the record.
  const std::int64_t position = (number - 1) * state.recordWidth + state.readBase;
  const std::int64_t first = position - 33;
  if (first < 0) Raise(FailureCode::kBadRecordNumber, places::kReadRecord, file.name());
  TakeAsCurrentRecord(number, file.ReadBytes(first, static_cast<std::size_t>(state.recordWidth), places::kReadRecord),
                      record);
}

void TakeAsCurrentRecord(std::int64_t number, std::string_view text, CurrentRecord& record) {
  record.number = number;
  record.text.assign(text.data(), text.size());
  record.deleted = !record.text.empty() && record.text[0] != ' ';
}

RecordRun ReadRecordRun(BlockFile& file, const DatabaseState& state, std::int64_t first, std::int64_t count) {
  // Record positions grow by recordWidth from one record to the next, so
  // records that follow each other lie side by side in the file.
  const std::int64_t width = state.recordWidth;
  const std::int64_t start = (first - 1) * width + state.readBase - 33;
  if (start < 0 || count <= 0 || width <= 0) return {};
  const std::int64_t wanted = std::min<std::int64_t>(count, std::numeric_limits<std::int64_t>::max() / width);
  std::string_view bytes = file.ReadSpan(start, static_cast<std::size_t>(wanted * width), places::kReadRecord);
  const std::int64_t whole = std::min<std::int64_t>(wanted, static_cast<std::int64_t>(bytes.size()) / width);
  return {bytes.substr(0, static_cast<std::size_t>(whole * width)), whole};
}

}  // namespace tputil
