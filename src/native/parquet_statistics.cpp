#include "native/parquet_statistics.h"

#include <optional>

#include "native/parquet_encoding.h"

namespace tputil {
namespace {

// The start of `text` within `limit` bytes that cuts no UTF-8 character.
std::string_view CutWhole(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text;
  std::size_t cut = limit;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut);
}

// A string past every string that starts as `text` does, still UTF-8: the
// last ASCII character below 0x7F among the first `limit` bytes raised by
// one, and what follows it cut. Nothing when there is no such character.
std::optional<std::string> UpperBound(std::string_view text, std::size_t limit) {
  std::string bound(CutWhole(text, limit));
  while (!bound.empty()) {
    const auto last = static_cast<unsigned char>(bound.back());
    if (last < 0x7F) {
      bound.back() = static_cast<char>(last + 1);
      return bound;
    }
    bound.pop_back();
  }
  return std::nullopt;
}

}  // namespace

void ValueRange::AddText(std::string_view value) {
  if (!any_ || value < leastText_) leastText_ = value;
  if (!any_ || value > mostText_) mostText_ = value;
  any_ = true;
}

std::string ValueRange::Plain(Int128 value) const {
  std::string bytes;
  switch (type_.physical) {
    case PhysicalType::kBoolean: bytes += static_cast<char>(value != 0); break;
    case PhysicalType::kInt32: AppendPlain(bytes, static_cast<std::int32_t>(value)); break;
    case PhysicalType::kInt64: AppendPlain(bytes, static_cast<std::int64_t>(value)); break;
    case PhysicalType::kFixedLenByteArray: AppendBigEndian(bytes, value, type_.typeLength); break;
    default: break;
  }
  return bytes;
}

void ValueRange::Write(CompactWriter& writer, int id, std::int64_t nulls) const {
  writer.BeginStruct(id);
  writer.I64(3, nulls);
  if (any_) {
    if (type_.physical == PhysicalType::kByteArray) {
      const bool exactMost = mostText_.size() <= kLongestBound;
      const std::optional<std::string> most = exactMost ? mostText_ : UpperBound(mostText_, kLongestBound);
      if (most) writer.Binary(5, *most);
      writer.Binary(6, CutWhole(leastText_, kLongestBound));
      if (most) writer.Bool(7, exactMost);
      writer.Bool(8, leastText_.size() <= kLongestBound);
    } else if (type_.physical == PhysicalType::kDouble) {
      // A zero at either end is written as the zero that bounds both.
      std::string most;
      std::string least;
      AppendPlain(most, mostReal_ == 0 ? 0.0 : mostReal_);
      AppendPlain(least, leastReal_ == 0 ? -0.0 : leastReal_);
      writer.Binary(5, most);
      writer.Binary(6, least);
      writer.Bool(7, true);
      writer.Bool(8, true);
    } else {
      writer.Binary(5, Plain(most_));
      writer.Binary(6, Plain(least_));
      writer.Bool(7, true);
      writer.Bool(8, true);
    }
  }
  if (type_.physical == PhysicalType::kDouble) writer.I64(9, 0);
  writer.EndStruct();
}

}  // namespace tputil
