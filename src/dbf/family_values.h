// What the stored bytes of the family's other field types mean: Visual
// FoxPro's binary integers, doubles, currency and date-times, its varchar
// fields and the _NullFlags field that marks nulls and lengths, dBase 7's
// sortable integers, doubles and timestamps. Facts of the format, formatted
// for no package.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dbf/database.h"
#include "dbf/field_values.h"
#include "dbf/table_family.h"

namespace tputil {

// How a field of any form of the family is taken.
enum class FamilyKind {
  kText,        // C, and V not marked binary
  kMemo,        // M: a block number of a text memo
  kNumber,      // N, F as digits
  kDate,        // D: YYYYMMDD
  kLogical,     // L
  kInteger,     // I, + : a 32-bit integer, little-endian or (dBase 7) sortable
  kDouble,      // B (Visual FoxPro), O (dBase 7)
  kCurrency,    // Y: ten-thousandths in a 64-bit integer
  kDateTime,    // T, @
  kBinary,      // C, V marked binary; Q
  kBinaryMemo,  // G, P, W, B (dBase IV): a block number of bytes that are no text
  kNullFlags,   // the system field that holds the null and length bits
  kNone,        // no width, or a type no form has
};

FamilyKind FamilyKindOf(const FieldEntry& field, HeaderForm form);

// The 32-bit integer of an I or + field: little-endian in Visual FoxPro,
// big-endian with the sign bit turned in dBase 7. Nothing for blanks, and
// for dBase 7's all-zero empty value.
std::optional<std::int64_t> IntegerOf(std::string_view stored, HeaderForm form);

// A B field's little-endian double; an O field's sortable big-endian one.
std::optional<double> DoubleOf(std::string_view stored, char type);

// A Y field: the amount in ten-thousandths, exact.
std::optional<std::int64_t> CurrencyOf(std::string_view stored);
// "1.0000", "-12.3456": the amount with its four places.
std::string CurrencyText(std::int64_t tenThousandths);

struct DateTime {
  CivilDate date;
  std::int64_t millisecond = 0;  // of the day, 0 to 86,399,999
};

// A T field (Julian day and milliseconds, both little-endian 32-bit) or an
// @ field (dBase 7: milliseconds from the start of Julian day 0, as a
// sortable double), on the proleptic Gregorian calendar. Nothing for an
// empty value or a day outside years 1 to 9999.
std::optional<DateTime> DateTimeOf(std::string_view stored, char type);
// "2003-04-04T16:13:11", with ".mmm" when there are milliseconds.
std::string IsoText(const DateTime& at);
// Seconds from 1 January 1960 00:00.
double SecondsSince1960(const DateTime& at);

// The civil date of Julian day number `day`.
CivilDate DateOfJulianDay(std::int64_t day);

// Visual FoxPro's _NullFlags: one bit for each varchar field (set when its
// length is in its last byte), then one for each nullable field, in field
// order, a field that is both taking its length bit first.
class NullFlags {
 public:
  explicit NullFlags(const FieldTable& fields);

  bool any() const { return flags_ != nullptr; }
  // Whether field `index` of `record` (the record with its flag byte) is null.
  bool IsNull(std::string_view record, std::size_t index) const;
  // The bytes field `index` holds: for a varchar field whose length bit is
  // set, as many as its last byte says.
  std::string_view Value(std::string_view record, std::size_t index) const;

 private:
  bool Bit(std::string_view record, int bit) const;

  const FieldEntry* flags_ = nullptr;
  const FieldTable* fields_;
  std::vector<int> nullBit_;    // -1 where the field has none
  std::vector<int> lengthBit_;  // -1 where the field has none
};

}  // namespace tputil
