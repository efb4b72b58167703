/*
 * Serializes the Parquet footer from facts gathered while the pages were written: the schema, the
 * row groups with their column chunks, the key-value metadata and the column orders. The numbers
 * passed to the writer are the Thrift field numbers of Parquet's metadata, which readers go by, so
 * they must not be renumbered. Names, types and each group's chunks are matched by position and
 * must be in the same order.
 */
#include "native/parquet_footer.h"

#include "io/thrift_compact.h"

namespace tputil {
namespace {

using Type = CompactWriter::Type;

// Columns may hold nulls, which is why each data page carries one-bit definition levels.
constexpr int kOptional = 1;
// The converted types that go with the logical ones, for readers older than these.
constexpr int kConvertedUtf8 = 0;
constexpr int kConvertedDecimal = 5;
constexpr int kConvertedDate = 6;
constexpr int kConvertedTimestampMillis = 9;

// Field 10 is a union: the number of the struct opened inside it names the logical type, and that
// struct stays empty where the type has no parameters.
void WriteSchemaElement(CompactWriter& w, const std::string& name, const ParquetType& type) {
  w.BeginElement();
  w.I32(1, static_cast<int>(type.physical));
  if (type.physical == PhysicalType::kFixedLenByteArray) w.I32(2, type.typeLength);
  w.I32(3, kOptional);
  w.Binary(4, name);
  switch (type.logical) {
    case LogicalKind::kNone: break;
    case LogicalKind::kString:
      w.I32(6, kConvertedUtf8);
      w.BeginStruct(10);
      w.BeginStruct(1);
      w.EndStruct();
      w.EndStruct();
      break;
    case LogicalKind::kDecimal:
      w.I32(6, kConvertedDecimal);
      // Scale and precision go out twice, here beside the converted type and again inside the
      // logical type; the two must agree.
      w.I32(7, type.scale);
      w.I32(8, type.precision);
      w.BeginStruct(10);
      w.BeginStruct(5);
      w.I32(1, type.scale);
      w.I32(2, type.precision);
      w.EndStruct();
      w.EndStruct();
      break;
    case LogicalKind::kDate:
      w.I32(6, kConvertedDate);
      w.BeginStruct(10);
      w.BeginStruct(6);
      w.EndStruct();
      w.EndStruct();
      break;
    case LogicalKind::kTimestamp:
      // A dBase date-time is a wall-clock reading with no zone: a local
      // timestamp, not one adjusted to UTC. The converted type goes with
      // it too, for readers that know no logical types.
      w.I32(6, kConvertedTimestampMillis);
      w.BeginStruct(10);
      w.BeginStruct(8);
      w.Bool(1, false);  // isAdjustedToUTC
      w.BeginStruct(2);  // the unit: milliseconds
      w.BeginStruct(1);
      w.EndStruct();
      w.EndStruct();
      w.EndStruct();
      w.EndStruct();
      break;
  }
  w.EndStruct();
}

// The chunk's own offsets count from its start, so `chunkOffset` makes them places in the file.
// For a chunk at 104 with a dictionary page of 30 bytes, the data pages begin at 134 and the
// dictionary at 104.
void WriteColumnChunk(CompactWriter& w, const FileFacts& file, std::size_t column, const ChunkFacts& chunk,
                      std::int64_t chunkOffset) {
  w.BeginElement();
  w.I64(2, 0);  // no metadata kept apart from the footer
  w.BeginStruct(3);
  w.I32(1, static_cast<int>(file.types[column].physical));
  w.BeginList(2, Type::kI32, chunk.encodings.size());
  for (const PageEncoding encoding : chunk.encodings) w.ElementI32(static_cast<int>(encoding));
  w.BeginList(3, Type::kBinary, 1);
  w.ElementBinary(file.names[column]);
  w.I32(4, static_cast<int>(file.codec));
  w.I64(5, chunk.values);
  w.I64(6, chunk.uncompressed);
  w.I64(7, chunk.compressed);
  w.I64(9, chunkOffset + chunk.dataOffset);
  // Left out when there is no dictionary page, as the data pages then begin the chunk.
  if (chunk.dictionary) w.I64(11, chunkOffset);
  chunk.range.Write(w, 12, chunk.nulls);
  w.EndStruct();
  w.EndStruct();
}

void WriteRowGroup(CompactWriter& w, const FileFacts& file, const RowGroupFacts& group) {
  w.BeginElement();
  w.BeginList(1, Type::kStruct, group.chunks.size());
  // Chunks lie end to end in column order, so each begins where the compressed bytes of the one
  // before stop. Those sizes include the page headers; without them later offsets would fall
  // short. A group at 4 whose first chunk takes 100 bytes has its second at 104.
  std::int64_t offset = group.fileOffset;
  std::int64_t uncompressed = 0;
  for (std::size_t c = 0; c < group.chunks.size(); ++c) {
    WriteColumnChunk(w, file, c, group.chunks[c], offset);
    offset += group.chunks[c].compressed;
    uncompressed += group.chunks[c].uncompressed;
  }
  w.I64(2, uncompressed);
  w.I64(3, group.rows);
  w.I64(5, group.fileOffset);
  w.I64(6, offset - group.fileOffset);
  w.EndStruct();
}

}  // namespace

std::string FileMetaDataBytes(const FileFacts& file) {
  CompactWriter w;
  w.I32(1, 1);
  // One element more than there are columns: the schema is a flattened tree, and its root comes
  // first with the number of its children.
  w.BeginList(2, Type::kStruct, file.names.size() + 1);
  w.BeginElement();
  w.Binary(4, "schema");
  w.I32(5, static_cast<std::int32_t>(file.names.size()));
  w.EndStruct();
  for (std::size_t c = 0; c < file.names.size(); ++c) WriteSchemaElement(w, file.names[c], file.types[c]);
  std::int64_t rows = 0;
  // The file's row count is summed from the groups, so the two cannot disagree.
  for (const RowGroupFacts& group : file.rowGroups) rows += group.rows;
  w.I64(3, rows);
  w.BeginList(4, Type::kStruct, file.rowGroups.size());
  for (const RowGroupFacts& group : file.rowGroups) WriteRowGroup(w, file, group);
  w.BeginList(5, Type::kStruct, file.metadata.size());
  for (const auto& [key, value] : file.metadata) {
    w.BeginElement();
    w.Binary(1, key);
    w.Binary(2, value);
    w.EndStruct();
  }
  w.Binary(6, "tputil");
  // Statistics sort as the columns' types do.
  w.BeginList(7, Type::kStruct, file.names.size());
  // One entry per column, in schema order. The empty struct in field 1 picks the order defined by
  // the type, which readers need before they can rely on the minimum and maximum of texts.
  for (std::size_t c = 0; c < file.names.size(); ++c) {
    w.BeginElement();
    w.BeginStruct(1);
    w.EndStruct();
    w.EndStruct();
  }
  w.EndStruct();
  return w.Take();
}

}  // namespace tputil
