/*
 * Builds one column chunk in memory. Add appends a definition level for each cell, 0 for a null
 * and 1 otherwise, and for the latter also a value, which goes to values_, truths_ or indices_
 * depending on the type. CutPage joins levels and values into one raw page, and WritePage
 * compresses it behind its header and adds its sizes to facts_. Finish must come before the pages
 * are taken, and Restart before the next chunk's first value.
 */
#include "native/parquet_column.h"

#include <algorithm>
#include <charconv>

#include "io/thrift_compact.h"
#include "native/parquet_encoding.h"
#include "native/parquet_values.h"

namespace tputil {
namespace {

// Rows of a page at most, so that the levels of a page of booleans or of
// short dictionary indices stay small too.
constexpr std::size_t kPageRows = 1 << 17;

}  // namespace

// The compressor is held by reference and must outlive the chunk. Chunks can share one, because
// WritePage copies the compressed bytes out before anything else is compressed.
ColumnChunk::ColumnChunk(const ParquetType& type, PageCompressor& compressor, std::size_t pageBytes)
    : type_(type), compressor_(compressor), pageBytes_(pageBytes), facts_(type) {
  plainOnly_ = type_.physical != PhysicalType::kByteArray;
}

void ColumnChunk::Add(const Cell& cell) {
  switch (cell.kind) {
    case Cell::Kind::kMissing: Null(); break;
    case Cell::Kind::kText: AddText(cell.text); break;
    case Cell::Kind::kNumber: AddNumber(cell); break;
    case Cell::Kind::kDate: {
      const std::int32_t days = DaysSince1970(cell.date);
      defs_.push_back(1);
      AppendPlain(values_, days);
      facts_.range.AddInteger(days);
      break;
    }
    case Cell::Kind::kDateTime: {
      const std::int64_t milliseconds = MillisecondsSince1970(cell.date, cell.millisecond);
      defs_.push_back(1);
      AppendPlain(values_, milliseconds);
      facts_.range.AddInteger(milliseconds);
      break;
    }
    case Cell::Kind::kLogical:
      defs_.push_back(1);
      truths_.push_back(cell.number != 0);
      facts_.range.AddInteger(cell.number != 0);
      break;
  }
  // Checked after the value is in, so a page can pass `pageBytes` by its last value. Nulls,
  // booleans and dictionary indices add nothing to values_; their pages are cut by the row cap,
  // 131072.
  if (values_.size() >= pageBytes_ || defs_.size() >= kPageRows) CutPage();
}

void ColumnChunk::AddNumber(const Cell& cell) {
  switch (type_.physical) {
    case PhysicalType::kBoolean:  // the DELETED flag
      defs_.push_back(1);
      truths_.push_back(cell.number != 0);
      facts_.range.AddInteger(cell.number != 0);
      return;
    case PhysicalType::kDouble: {
      // The cell holds the number's text alone, already read as a number.
      std::string_view text = cell.text;
      // std::from_chars takes a minus sign but no plus sign.
      if (!text.empty() && text[0] == '+') text.remove_prefix(1);
      double value = 0;
      std::from_chars(text.data(), text.data() + text.size(), value);
      defs_.push_back(1);
      AppendPlain(values_, value);
      facts_.range.AddReal(value);
      return;
    }
    default: break;
  }
  // A decimal is stored as a whole number, the value times ten to the scale: 12.5 at scale 2 is
  // 1250.
  bool rounded = false;
  const std::optional<Int128> unscaled = UnscaledDecimal(cell.text, type_.scale, type_.precision, &rounded);
  rounded_ += rounded;
  // The row still needs its level, so a number that does not fit becomes a null and is counted in
  // both tallies.
  if (!unscaled) {
    ++tooWide_;
    Null();
    return;
  }
  defs_.push_back(1);
  facts_.range.AddInteger(*unscaled);
  // The narrowing casts lose nothing as long as the type's precision fits its physical type.
  if (type_.physical == PhysicalType::kInt32) {
    AppendPlain(values_, static_cast<std::int32_t>(*unscaled));
  } else if (type_.physical == PhysicalType::kInt64) {
    AppendPlain(values_, static_cast<std::int64_t>(*unscaled));
  } else {
    AppendBigEndian(values_, *unscaled, type_.typeLength);
  }
}

void ColumnChunk::AddText(std::string_view text) {
  defs_.push_back(1);
  if (!plainOnly_) {
    bool added = false;
    if (const std::optional<std::uint32_t> index = dictionary_.IndexOf(text, added)) {
      // A text found again has already been through the range, so only new ones are added to it.
      if (added) facts_.range.AddText(text);
      indices_.push_back(*index);
      return;
    }
    // The pages so far keep their indices; the rest of the chunk is plain.
    defs_.pop_back();
    CutPage();
    plainOnly_ = true;
    defs_.push_back(1);
  }
  facts_.range.AddText(text);
  AppendPlain(values_, static_cast<std::uint32_t>(text.size()));
  values_ += text;
}

void ColumnChunk::Used(PageEncoding encoding) {
  if (std::find(facts_.encodings.begin(), facts_.encodings.end(), encoding) == facts_.encodings.end()) {
    facts_.encodings.push_back(encoding);
  }
}

void ColumnChunk::WritePage(PageType type, PageEncoding encoding, std::size_t count, std::string_view raw,
                            std::string& to) {
  const std::string_view compressed = compressor_.Compress(raw);
  CompactWriter header;
  header.I32(1, static_cast<int>(type));
  header.I32(2, static_cast<std::int32_t>(raw.size()));
  header.I32(3, static_cast<std::int32_t>(compressed.size()));
  // The Thrift field number tells readers which page header follows: 5 for a data page, 7 for a
  // dictionary page. The second EndStruct below closes the page header around it.
  header.BeginStruct(type == PageType::kData ? 5 : 7);
  header.I32(1, static_cast<std::int32_t>(count));
  header.I32(2, static_cast<int>(encoding));
  if (type == PageType::kData) {
    header.I32(3, static_cast<int>(PageEncoding::kRle));  // definition levels
    header.I32(4, static_cast<int>(PageEncoding::kRle));  // repetition levels, of which there are none
  }
  header.EndStruct();
  header.EndStruct();
  to += header.bytes();
  to += compressed;
  facts_.uncompressed += static_cast<std::int64_t>(header.bytes().size() + raw.size());
  facts_.compressed += static_cast<std::int64_t>(header.bytes().size() + compressed.size());
  Used(encoding);
}

void ColumnChunk::CutPage() {
  if (defs_.empty()) return;
  // Four bytes are held for the length of the levels, known only once they are encoded. Ten rows
  // without a null make one run of 2 bytes, 20 and 1, so the length is 2.
  raw_.assign(4, '\0');
  AppendHybrid(raw_, defs_, 1);
  const auto levelBytes = static_cast<std::uint32_t>(raw_.size() - 4);
  std::memcpy(raw_.data(), &levelBytes, 4);
  PageEncoding encoding = PageEncoding::kPlain;
  if (!indices_.empty()) {
    encoding = PageEncoding::kRleDictionary;
    // At least one bit, even for a dictionary of one text, whose largest index is 0. Five texts
    // have 4 as the largest index and take 3 bits. The width goes out as a byte before the
    // indices.
    const int width = std::max(1, BitWidthOf(dictionary_.size() - 1));
    raw_ += static_cast<char>(width);
    AppendHybrid(raw_, indices_, width);
  } else if (type_.physical == PhysicalType::kBoolean) {
    AppendBits(raw_, truths_);
  } else {
    raw_ += values_;
  }
  WritePage(PageType::kData, encoding, defs_.size(), raw_, pages_);
  Used(PageEncoding::kRle);
  facts_.values += static_cast<std::int64_t>(defs_.size());
  defs_.clear();
  truths_.clear();
  indices_.clear();
  values_.clear();
}

ChunkFacts ColumnChunk::Finish() {
  // The open page goes first, as it may still hold indices. The dictionary page is made last, when
  // no more texts can join it, yet its size is the data's offset because it stands first in the
  // chunk.
  CutPage();
  dictionaryPage_.clear();
  facts_.nulls = nulls_;
  facts_.dictionary = dictionary_.size() > 0;
  if (facts_.dictionary) {
    WritePage(PageType::kDictionary, PageEncoding::kPlain, dictionary_.size(), dictionary_.plain(), dictionaryPage_);
  }
  facts_.dataOffset = static_cast<std::int64_t>(dictionaryPage_.size());
  return facts_;
}

void ColumnChunk::Restart() {
  pages_.clear();
  dictionaryPage_.clear();
  dictionary_.Clear();
  facts_ = ChunkFacts(type_);
  plainOnly_ = type_.physical != PhysicalType::kByteArray;
  nulls_ = 0;
  rounded_ = 0;
  tooWide_ = 0;
}

}  // namespace tputil
