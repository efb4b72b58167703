// The statistics of a column chunk: its nulls, and its least and greatest
// value by the order the column's type sorts in (signed for whole numbers,
// decimals and dates, false before true, bytes unsigned for strings).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "io/thrift_compact.h"
#include "native/parquet_types.h"
#include "native/parquet_values.h"

namespace tputil {

class ValueRange {
 public:
  explicit ValueRange(const ParquetType& type) : type_(type) {}

  // Whole numbers, decimals as their integers, dates as days, truth values as 1 and 0.
  void AddInteger(Int128 value) {
    if (!any_ || value < least_) least_ = value;
    if (!any_ || value > most_) most_ = value;
    any_ = true;
  }
  void AddReal(double value) {
    if (!any_ || value < leastReal_) leastReal_ = value;
    if (!any_ || value > mostReal_) mostReal_ = value;
    any_ = true;
  }
  void AddText(std::string_view value);

  void Reset() { any_ = false; }

  // A Statistics struct as field `id` of the struct `writer` has open.
  void Write(CompactWriter& writer, int id, std::int64_t nulls) const;

  // Strings longer than this go into the statistics cut short, as bounds.
  static constexpr std::size_t kLongestBound = 1024;

 private:
  std::string Plain(Int128 value) const;

  ParquetType type_;
  bool any_ = false;
  Int128 least_ = 0;
  Int128 most_ = 0;
  double leastReal_ = 0;
  double mostReal_ = 0;
  std::string leastText_;
  std::string mostText_;
};

}  // namespace tputil
