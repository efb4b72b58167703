#include "native/parquet_types.h"

#include <algorithm>

namespace tputil {
namespace {

constexpr int kInt32Digits = 9;
constexpr int kInt64Digits = 18;
constexpr int kDecimalDigits = 38;  // what the readers of decimals take

// The bytes of the narrowest fixed-length decimal of `digits` digits.
int DecimalBytes(int digits) {
  int bytes = 1;
  while (DecimalDigitsIn(bytes) < digits) ++bytes;
  return bytes;
}

ParquetType NumberType(const FieldEntry& field) {
  if (field.type == 'F') return {};
  // The stored text holds the point among its characters; every digit
  // else may be a digit of the value.
  const int precision = field.decimals > 0 ? std::max(field.width - 1, field.decimals) : field.width;
  ParquetType type;
  type.precision = std::max(precision, 1);
  type.scale = field.decimals;
  if (type.precision > kDecimalDigits) return {};
  type.logical = type.scale > 0 || type.precision > kInt64Digits ? LogicalKind::kDecimal : LogicalKind::kNone;
  if (type.precision <= kInt32Digits) {
    type.physical = PhysicalType::kInt32;
  } else if (type.precision <= kInt64Digits) {
    type.physical = PhysicalType::kInt64;
  } else {
    type.physical = PhysicalType::kFixedLenByteArray;
    type.typeLength = DecimalBytes(type.precision);
  }
  return type;
}

}  // namespace

int DecimalDigitsIn(int bytes) {
  // The largest value is 2^(8 bytes - 1) - 1, which has floor(log10) + 1
  // digits; all of them are held only up to one fewer.
  static constexpr int kDigits[] = {0, 2, 4, 6, 9, 11, 14, 16, 18, 21, 23, 26, 28, 31, 33, 35, 38};
  return bytes < 17 ? kDigits[bytes] : kDecimalDigits;
}

ParquetType ParquetTypeOf(const Column& column) {
  if (column.deletedFlag) return {PhysicalType::kBoolean};
  // The family's binary numbers: whole numbers, currency of four places, doubles.
  if (column.kind == ValueKind::kNumber && column.family == FamilyKind::kInteger) {
    return {PhysicalType::kInt64, LogicalKind::kNone, kInt64Digits, 0, 0};
  }
  if (column.kind == ValueKind::kNumber && column.family == FamilyKind::kCurrency) {
    return {PhysicalType::kFixedLenByteArray, LogicalKind::kDecimal, 19, 4, DecimalBytes(19)};
  }
  if (column.kind == ValueKind::kNumber && column.family == FamilyKind::kDouble) return {};
  switch (column.kind) {
    case ValueKind::kDateTime: return {PhysicalType::kInt64, LogicalKind::kTimestamp};
    case ValueKind::kText:
    case ValueKind::kMemo: return {PhysicalType::kByteArray, LogicalKind::kString};
    case ValueKind::kDate: return {PhysicalType::kInt32, LogicalKind::kDate};
    case ValueKind::kLogical: return {PhysicalType::kBoolean};
    case ValueKind::kNumber: return NumberType(*column.field);
  }
  return {};
}

}  // namespace tputil
