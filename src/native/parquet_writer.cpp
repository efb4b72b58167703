#include "native/parquet_writer.h"

#include <algorithm>
#include <cstdio>

#include "native/parquet_encoding.h"

namespace tputil {
namespace {

constexpr std::string_view kMagic = "PAR1";
constexpr std::size_t kLargestPage = 1 << 20;
constexpr std::size_t kSmallestPage = 64 << 10;
// Rows between two looks at the row group's size.
constexpr std::int64_t kHeldEvery = 256;

std::string JsonString(std::string_view text) {
  std::string json = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
      json += escape;
    } else {
      json += c;
    }
  }
  return json + '"';
}

// The fields' own names, as the database has them, as a JSON array.
std::string FieldNames(const std::vector<Column>& columns) {
  std::string json = "[";
  for (const Column& column : columns) {
    if (!column.field) continue;
    if (json.size() > 1) json += ',';
    json += JsonString(column.label.empty() ? column.name : column.label);
  }
  return json + ']';
}

}  // namespace

ParquetWriter::ParquetWriter(TextOutputFile& out, const std::vector<Column>& columns, const ParquetOptions& options)
    : out_(out), compressor_(options.compression), rowGroupBytes_(options.rowGroupBytes) {
  // Pages small enough that the open pages of many columns fit a row group.
  const std::size_t pageBytes =
      std::clamp(rowGroupBytes_ / (4 * std::max<std::size_t>(columns.size(), 1)), kSmallestPage, kLargestPage);
  file_.codec = options.compression;
  for (const Column& column : columns) {
    file_.names.push_back(column.name);
    file_.types.push_back(ParquetTypeOf(column));
    chunks_.push_back(std::make_unique<ColumnChunk>(file_.types.back(), compressor_, pageBytes));
  }
  file_.metadata = {{"tputil.database", options.database},
                    {"tputil.code_page", options.codePage},
                    {"tputil.field_names", FieldNames(columns)}};
  Write(kMagic);
}

void ParquetWriter::Write(std::string_view bytes) {
  // In pieces the output's buffer takes, so that its thread writes one
  // while the next is copied.
  constexpr std::size_t kPiece = TextOutputFile::kBufferSize / 2;
  for (std::size_t at = 0; at < bytes.size(); at += kPiece) out_.WriteRaw(bytes.substr(at, kPiece));
  offset_ += static_cast<std::int64_t>(bytes.size());
}

void ParquetWriter::WriteRow(const std::vector<Cell>& cells) {
  for (std::size_t i = 0; i < chunks_.size(); ++i) chunks_[i]->Add(cells[i]);
  if (++groupRows_ % kHeldEvery != 0) return;
  std::size_t encoded = 0;
  for (const auto& chunk : chunks_) encoded += chunk->encoded();
  if (encoded >= rowGroupBytes_) EndRowGroup();
}

void ParquetWriter::EndRowGroup() {
  if (groupRows_ == 0) return;
  RowGroupFacts group;
  group.rows = groupRows_;
  group.fileOffset = offset_;
  for (const auto& chunk : chunks_) {
    group.chunks.push_back(chunk->Finish());
    Write(chunk->dictionaryPage());
    Write(chunk->pages());
    chunk->Restart();
  }
  file_.rowGroups.push_back(std::move(group));
  groupRows_ = 0;
}

void ParquetWriter::Finish() {
  EndRowGroup();
  const std::string footer = FileMetaDataBytes(file_);
  Write(footer);
  std::string length;
  AppendPlain(length, static_cast<std::uint32_t>(footer.size()));
  Write(length);
  Write(kMagic);
}

std::vector<std::int64_t> ParquetWriter::rounded() const {
  std::vector<std::int64_t> counts;
  for (const auto& chunk : chunks_) counts.push_back(chunk->rounded());
  return counts;
}

std::vector<std::int64_t> ParquetWriter::tooWide() const {
  std::vector<std::int64_t> counts;
  for (const auto& chunk : chunks_) counts.push_back(chunk->tooWide());
  return counts;
}

}  // namespace tputil
