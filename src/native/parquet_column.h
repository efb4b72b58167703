// One column of a row group as it is written: each value taken into the
// page being filled (a definition level, then the value plain or as an
// index into the chunk's dictionary), full pages compressed and kept until
// the row group goes out, and the chunk's statistics.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "native/native_columns.h"
#include "native/parquet_compression.h"
#include "native/parquet_dictionary.h"
#include "native/parquet_statistics.h"
#include "native/parquet_types.h"

namespace tputil {

// What the file's footer says of a column chunk; offsets from the chunk's start.
struct ChunkFacts {
  explicit ChunkFacts(const ParquetType& type) : range(type) {}

  std::vector<PageEncoding> encodings;
  std::int64_t values = 0;  // nulls included
  std::int64_t nulls = 0;
  std::int64_t uncompressed = 0;  // the pages with their headers
  std::int64_t compressed = 0;
  bool dictionary = false;  // a dictionary page first
  std::int64_t dataOffset = 0;
  ValueRange range;
};

class ColumnChunk {
 public:
  // A page is cut once its values take about `pageBytes`.
  ColumnChunk(const ParquetType& type, PageCompressor& compressor, std::size_t pageBytes);

  void Add(const Cell& cell);

  // Encoded bytes of the chunk so far, before compression: its pages, its
  // dictionary and the open page's values.
  std::size_t encoded() const {
    return static_cast<std::size_t>(facts_.uncompressed) + dictionary_.plain().size() + values_.size();
  }

  // Cuts the open page and makes the dictionary page; the bytes to write are
  // then dictionaryPage() and pages(), and Restart begins the next chunk
  // afresh, as if it were the first.
  ChunkFacts Finish();
  const std::string& dictionaryPage() const { return dictionaryPage_; }
  const std::string& pages() const { return pages_; }
  void Restart();

  // Numbers of the chunk rounded to the field's decimals, and numbers made
  // null for having more digits than the column's type holds.
  std::int64_t rounded() const { return rounded_; }
  std::int64_t tooWide() const { return tooWide_; }

 private:
  void Null() {
    defs_.push_back(0);
    ++nulls_;
  }
  void AddNumber(const Cell& cell);
  void AddText(std::string_view text);
  void CutPage();
  void WritePage(PageType type, PageEncoding encoding, std::size_t count, std::string_view raw, std::string& to);
  void Used(PageEncoding encoding);

  ParquetType type_;
  PageCompressor& compressor_;
  std::size_t pageBytes_;
  // The open page.
  std::vector<std::uint8_t> defs_;
  std::vector<std::uint8_t> truths_;    // booleans, one a byte until the page is cut
  std::vector<std::uint32_t> indices_;  // into the dictionary
  std::string values_;                  // plain values
  // The chunk.
  bool plainOnly_ = false;  // no dictionary for the type, or the chunk's grew too large
  TextDictionary dictionary_;
  std::string pages_;
  std::string dictionaryPage_;
  std::string raw_;  // a page before compression
  ChunkFacts facts_;
  std::int64_t nulls_ = 0;
  std::int64_t rounded_ = 0;
  std::int64_t tooWide_ = 0;
};

}  // namespace tputil
