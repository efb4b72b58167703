/*
 * Turns the raw bytes of one field into a typed value, or into nothing when they are empty, of the
 * wrong length or fail a decoder's checks. FamilyKindOf picks the kind from the type letter, width
 * and flags; the decoders for integers, doubles, currency and date-times then read the bytes and
 * keep no state. NullFlags works beside them: built once for a field list, it tells for a given
 * record whether a field is null and which of its bytes count. It keeps pointers into that list,
 * so the list must outlive it and stay in place.
 */
#include "dbf/family_values.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "dbf/header_layout.h"

namespace tputil {
namespace {

namespace flag = dbf_layout::field_flag;

constexpr std::int64_t kMillisecondsADay = 86'400'000;
constexpr std::int64_t kJulianDayOfYear1 = 1'721'426;  // 1 January of year 1, proleptic Gregorian

bool AllBytes(std::string_view stored, char byte) {
  for (char c : stored) {
    if (c != byte) return false;
  }
  return true;
}

bool Blank(std::string_view stored) { return stored.empty() || AllBytes(stored, ' '); }

std::uint64_t LittleEndian(std::string_view stored) {
  return static_cast<std::uint64_t>(dbf_layout::Number(stored, {0, stored.size()}));
}

std::uint64_t BigEndian(std::string_view stored) {
  std::uint64_t value = 0;
  for (char c : stored) value = (value << 8) | static_cast<unsigned char>(c);
  return value;
}

// dBase 7 stores a double so that its bytes sort as its values: the sign bit
// turned for a positive number, every bit turned for a negative one.
double OrderedDouble(std::string_view stored) {
  // 1.0 is stored as BF F0 and six zero bytes: the top bit is set, so turning it alone gives 3F
  // F0. -1.0 is stored as 40 0F and six FF bytes, and turning every bit gives BF F0 and zeros.
  std::uint64_t bits = BigEndian(stored);
  bits = (bits >> 63) != 0 ? bits ^ (std::uint64_t{1} << 63) : ~bits;
  return std::bit_cast<double>(bits);
}

FamilyKind KindOfType(char type, int width, HeaderForm form) {
  switch (type) {
    case 'C': return FamilyKind::kText;
    case 'N':
    case 'F': return FamilyKind::kNumber;
    case 'D': return width == 8 ? FamilyKind::kDate : FamilyKind::kText;
    case 'L': return width == 1 ? FamilyKind::kLogical : FamilyKind::kText;
    case 'M': return FamilyKind::kMemo;
    case 'I':
    case '+': return width == 4 ? FamilyKind::kInteger : FamilyKind::kNone;
    // Outside Visual FoxPro the width decides, so a B of width 10 there is a memo block number. A
    // Visual FoxPro B of another width counts as a double here, but DoubleOf gives nothing for it.
    case 'B': return width == 8 || form == HeaderForm::kVisual ? FamilyKind::kDouble : FamilyKind::kBinaryMemo;
    case 'O': return width == 8 ? FamilyKind::kDouble : FamilyKind::kNone;
    case 'Y': return width == 8 ? FamilyKind::kCurrency : FamilyKind::kNone;
    case 'T':
    case '@': return width == 8 ? FamilyKind::kDateTime : FamilyKind::kNone;
    case 'V': return FamilyKind::kText;
    case 'Q': return FamilyKind::kBinary;
    case 'G':
    case 'P':
    case 'W': return FamilyKind::kBinaryMemo;
    case '0': return FamilyKind::kNullFlags;
    default: return FamilyKind::kNone;
  }
}

bool IsVarying(const FieldEntry& field) { return field.type == 'V' || field.type == 'Q'; }

}  // namespace

FamilyKind FamilyKindOf(const FieldEntry& field, HeaderForm form) {
  if (field.width <= 0) return FamilyKind::kNone;
  // Tested before the type letter, so that a system field is not taken for data whatever its type.
  if ((field.flags & flag::kSystem) != 0) return FamilyKind::kNullFlags;
  const FamilyKind kind = KindOfType(field.type, field.width, form);
  // The binary flag changes text and memo kinds alone; an integer or double that carries it keeps
  // its kind.
  if ((field.flags & flag::kBinary) == 0) return kind;
  if (kind == FamilyKind::kText) return FamilyKind::kBinary;
  if (kind == FamilyKind::kMemo) return FamilyKind::kBinaryMemo;
  return kind;
}

std::optional<std::int64_t> IntegerOf(std::string_view stored, HeaderForm form) {
  if (stored.size() != 4 || Blank(stored)) return std::nullopt;
  // Narrowing to 32 bits before widening restores the sign: FF FF FF FF becomes -1, not
  // 4294967295. Four zero bytes are a plain 0 here.
  if (form != HeaderForm::kLevel7) return static_cast<std::int32_t>(static_cast<std::uint32_t>(LittleEndian(stored)));
  if (AllBytes(stored, '\0')) return std::nullopt;
  // 80 00 00 05 gives 5, and 7F FF FF FF gives -1.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(BigEndian(stored)) ^ 0x8000'0000u);
}

std::optional<double> DoubleOf(std::string_view stored, char type) {
  if (stored.size() != 8 || Blank(stored)) return std::nullopt;
  if (type == 'O') {
    // OrderedDouble would turn eight zero bytes into all ones, which is a NaN.
    if (AllBytes(stored, '\0')) return std::nullopt;
    return OrderedDouble(stored);
  }
  const double value = std::bit_cast<double>(LittleEndian(stored));
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<std::int64_t> CurrencyOf(std::string_view stored) {
  if (stored.size() != 8 || Blank(stored)) return std::nullopt;
  return static_cast<std::int64_t>(LittleEndian(stored));
}

std::string CurrencyText(std::int64_t tenThousandths) {
  // The magnitude as unsigned, so that the most negative amount has one too.
  const bool negative = tenThousandths < 0;
  const std::uint64_t magnitude =
      negative ? ~static_cast<std::uint64_t>(tenThousandths) + 1 : static_cast<std::uint64_t>(tenThousandths);
  char text[32];
  // -123456 prints as 12 and 3456 behind the sign. The sign is printed apart because the whole
  // part of -5 is 0 and would lose it: "-0.0005".
  std::snprintf(text, sizeof text, "%s%llu.%04llu", negative ? "-" : "",
                static_cast<unsigned long long>(magnitude / 10000), static_cast<unsigned long long>(magnitude % 10000));
  return text;
}

CivilDate DateOfJulianDay(std::int64_t day) {
  // The Gregorian date by Fliegel and Van Flandern's integer arithmetic.
  std::int64_t l = day + 68569;
  // Day 2451545 gives n = 68, then i = 99 and j = 11, where j counts months from March. The last l
  // is 1 for January and February, which moves them into the next year: 100 * 19 + 99 + 1 is 2000,
  // month 11 + 2 - 12 is 1, day 1.
  const std::int64_t n = 4 * l / 146097;
  l -= (146097 * n + 3) / 4;
  const std::int64_t i = 4000 * (l + 1) / 1461001;
  l = l - 1461 * i / 4 + 31;
  const std::int64_t j = 80 * l / 2447;
  const std::int64_t d = l - 2447 * j / 80;
  l = j / 11;
  return {static_cast<int>(100 * (n - 49) + i + l), static_cast<int>(j + 2 - 12 * l), static_cast<int>(d)};
}

std::optional<DateTime> DateTimeOf(std::string_view stored, char type) {
  if (stored.size() != 8 || Blank(stored) || AllBytes(stored, '\0')) return std::nullopt;
  std::int64_t day = 0;
  std::int64_t millisecond = 0;
  if (type == '@') {
    const double total = OrderedDouble(stored);
    // The upper bound keeps the conversion to a 64-bit integer from overflowing; the exact day
    // range is checked below.
    if (!std::isfinite(total) || total < 0 || total > 1e17) return std::nullopt;
    // Rounded before it is split, so that a fraction just short of midnight carries into the next
    // day instead of giving 86,400,000 milliseconds.
    const auto whole = static_cast<std::int64_t>(std::llround(total));
    day = whole / kMillisecondsADay;
    millisecond = whole % kMillisecondsADay;
  } else {
    day = static_cast<std::int32_t>(static_cast<std::uint32_t>(LittleEndian(stored.substr(0, 4))));
    millisecond = static_cast<std::int32_t>(static_cast<std::uint32_t>(LittleEndian(stored.substr(4))));
  }
  // Day 5,373,484 is 31 December 9999. A time of a full day or more is refused, not carried over.
  if (day < kJulianDayOfYear1 || day > 5'373'484 || millisecond < 0 || millisecond >= kMillisecondsADay) {
    return std::nullopt;  // outside years 1 to 9999, as a D field's dates are
  }
  return DateTime{DateOfJulianDay(day), millisecond};
}

std::string IsoText(const DateTime& at) {
  const std::int64_t seconds = at.millisecond / 1000;
  char text[40];
  int length = std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02lld:%02lld:%02lld", at.date.year, at.date.month,
                             at.date.day, static_cast<long long>(seconds / 3600),
                             static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  if (at.millisecond % 1000 != 0) {
    std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length), ".%03lld",
                  static_cast<long long>(at.millisecond % 1000));
  }
  return text;
}

double SecondsSince1960(const DateTime& at) {
  // Days before 1960 are negative while the time still counts forward: 31 December 1959 23:59:59.5
  // is -86400 + 86399.5, or -0.5.
  return static_cast<double>(DaysSince1960(at.date)) * 86400.0 + static_cast<double>(at.millisecond) / 1000.0;
}

NullFlags::NullFlags(const FieldTable& fields)
    : fields_(&fields), nullBit_(fields.size(), -1), lengthBit_(fields.size(), -1) {
  int next = 0;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const FieldEntry& field = fields[i];
    if ((field.flags & flag::kSystem) != 0) {
      if (field.type == '0' && !flags_) flags_ = &field;
      continue;
    }
    // The order of these two lines fixes the bit numbers. A nullable varchar followed by a
    // nullable C field takes bits 0 (length) and 1 (null), and the C field takes bit 2.
    if (IsVarying(field)) lengthBit_[i] = next++;
    if ((field.flags & flag::kNullable) != 0) nullBit_[i] = next++;
  }
}

bool NullFlags::Bit(std::string_view record, int bit) const {
  // A field without a bit passes -1 and so reads as not set, as does every field when the table
  // has no flags field.
  if (!flags_ || bit < 0 || bit >= 8 * flags_->width) return false;
  // Bits count from the lowest of each byte: bit 10 is bit 2 of the second byte.
  const auto at = static_cast<std::size_t>(flags_->start) + static_cast<std::size_t>(bit / 8);
  return at < record.size() && (static_cast<unsigned char>(record[at]) >> (bit % 8) & 1) != 0;
}

bool NullFlags::IsNull(std::string_view record, std::size_t index) const { return Bit(record, nullBit_[index]); }

std::string_view NullFlags::Value(std::string_view record, std::size_t index) const {
  const FieldEntry& field = (*fields_)[index];
  const auto start = static_cast<std::size_t>(field.start);
  if (start >= record.size()) return {};
  const std::string_view stored = record.substr(start, static_cast<std::size_t>(field.width));
  if (!Bit(record, lengthBit_[index]) || stored.empty()) return stored;
  const auto length = static_cast<unsigned char>(stored.back());
  // In a field of width 10 whose last byte is 3, the first 3 bytes are the value. A length above 9
  // is held to 9, so the length byte itself is never part of it.
  return stored.substr(0, std::min<std::size_t>(length, stored.size() - 1));
}

}  // namespace tputil
