/*
 * Puts a Parquet file together front to back: the magic, the row groups, then the footer, its
 * length and the magic again. Rows given singly pass through a builder of the writer's own and
 * reach the file by Append, the same path as groups built elsewhere. The running offset turns each
 * group's position into one within the file, so every byte must go through Write.
 */
#include "native/parquet_writer.h"

#include <algorithm>
#include <cstdio>

#include "native/parquet_encoding.h"

namespace tputil {
namespace {

constexpr std::string_view kMagic = "PAR1";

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
    // Columns without a field are skipped, so the array can be shorter than the column list.
    if (!column.field) continue;
    if (json.size() > 1) json += ',';
    json += JsonString(column.label.empty() ? column.name : column.label);
  }
  return json + ']';
}

}  // namespace

ParquetWriter::ParquetWriter(TextOutputFile& out, const std::vector<Column>& columns, const ParquetOptions& options)
    : out_(out),
      shape_(ShapeOf(columns, options.compression, options.rowGroupBytes)),
      rounded_(columns.size()),
      tooWide_(columns.size()) {
  file_.codec = options.compression;
  for (const Column& column : columns) file_.names.push_back(column.name);
  file_.types = shape_.types;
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
  // Made on the first row, so a writer given only whole groups never holds one. Rows still open in
  // it land after any groups appended meanwhile.
  if (!own_) own_ = std::make_unique<RowGroupBuilder>(shape_);
  own_->Add(cells, ended_);
  if (ended_.groups.empty()) return;
  Append(ended_);
  ended_.Clear();
}

void ParquetWriter::Append(const BuiltGroups& built) {
  for (RowGroupFacts group : built.groups) {
    // The offset must be added before Write below moves it on: the first group, at 0 in its
    // buffer, lands at 4, just past the magic.
    group.fileOffset += offset_;
    file_.rowGroups.push_back(std::move(group));
  }
  for (std::size_t i = 0; i < built.rounded.size(); ++i) {
    rounded_[i] += built.rounded[i];
    tooWide_[i] += built.tooWide[i];
  }
  Write(built.bytes.view());
}

void ParquetWriter::Finish() {
  if (own_) {
    // With no open rows this adds no group, and the Append writes nothing.
    own_->End(ended_);
    Append(ended_);
    ended_.Clear();
  }
  const std::string footer = FileMetaDataBytes(file_);
  Write(footer);
  std::string length;
  // Four bytes counting the footer alone, so a reader can find its start from the file's end.
  AppendPlain(length, static_cast<std::uint32_t>(footer.size()));
  Write(length);
  Write(kMagic);
}

}  // namespace tputil
