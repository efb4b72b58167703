// How each column of a native file is stored in a Parquet file: its
// physical type and the logical type that says what the values mean.
#pragma once

#include <cstdint>

#include "native/native_columns.h"

namespace tputil {

// The numbers the format gives its types, encodings, codecs and pages.
enum class PhysicalType { kBoolean = 0, kInt32 = 1, kInt64 = 2, kDouble = 5, kByteArray = 6, kFixedLenByteArray = 7 };
enum class PageEncoding { kPlain = 0, kRle = 3, kRleDictionary = 8 };
enum class ParquetCompression { kNone = 0, kSnappy = 1, kZstd = 6 };
enum class PageType { kData = 0, kDictionary = 2 };

enum class LogicalKind { kNone, kString, kDecimal, kDate, kTimestamp };

struct ParquetType {
  PhysicalType physical = PhysicalType::kDouble;
  LogicalKind logical = LogicalKind::kNone;
  // Whole and decimal numbers: the digits a value may have and how many of
  // them follow the point; the values are stored as integers of those digits.
  int precision = 0;
  int scale = 0;
  int typeLength = 0;  // bytes of a fixed-length value
};

// Text and memos UTF-8 strings; numbers of an N field exact integers of
// their digits, plain integers without decimals up to 18 digits, decimals
// otherwise, and doubles past the 38 digits a decimal holds; F numbers
// doubles; dates dates; logicals and the DELETED flag booleans.
ParquetType ParquetTypeOf(const Column& column);

// The most digits a DECIMAL of `bytes` bytes holds, two's complement.
int DecimalDigitsIn(int bytes);

}  // namespace tputil
