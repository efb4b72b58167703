// Tests on the bytes of a stored value eight at a time, in one 64-bit word:
// the native files run them on every value of every record. Each reads up to
// 8 bytes before or after the bytes it is given, so those must be readable
// (PaddedRecord holds a record with room on both sides).
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace tputil {

static_assert(std::endian::native == std::endian::little, "byte k of a word is its bits 8k to 8k + 7");

namespace words {

inline constexpr std::uint64_t kOnes = 0x0101010101010101u;
inline constexpr std::uint64_t kHighs = 0x8080808080808080u;
inline constexpr std::uint64_t kBlanks = kOnes * ' ';

inline std::uint64_t Load(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// The high bit of each byte of `word` that is not 0, and of no other.
inline std::uint64_t NonZeroBytes(std::uint64_t word) { return (((word & ~kHighs) + ~kHighs) | word) & kHighs; }

// Whether any byte is below 0x20 or above 0x7E; any byte equal to `a` or `b`.
inline bool AnyOutsidePrintable(std::uint64_t word) {
  // Adding 1 sets the high bit of 0x7F; 0xFF, which it carries out of, has it.
  return (((word - kOnes * 0x20) & ~word) | (word + kOnes) | word) & kHighs;
}
inline bool AnyOf(std::uint64_t word, char a, char b) {
  const std::uint64_t x = word ^ (kOnes * static_cast<unsigned char>(a));
  const std::uint64_t y = word ^ (kOnes * static_cast<unsigned char>(b));
  return (((x - kOnes) & ~x) | ((y - kOnes) & ~y)) & kHighs;
}

// The high bit of each byte of `word` that is an ASCII digit, and of no other.
inline std::uint64_t DigitBytes(std::uint64_t word) {
  const std::uint64_t low = word & ~kHighs;  // adding to 7 bits carries into no other byte
  const std::uint64_t atLeast0 = low + kOnes * (0x80 - '0');
  const std::uint64_t past9 = low + kOnes * (0x80 - '9' - 1);
  return atLeast0 & ~past9 & ~word & kHighs;
}

// The high bit of each byte of `word` equal to `c`, and of no other.
inline std::uint64_t BytesEqual(std::uint64_t word, char c) {
  return ~NonZeroBytes(word ^ (kOnes * static_cast<unsigned char>(c))) & kHighs;
}

}  // namespace words

// The length of `bytes` without the blanks and NUL bytes that end them.
inline std::size_t TrimmedLength(std::string_view bytes) {
  std::size_t length = bytes.size();
  while (length > 0) {
    const std::size_t take = length < 8 ? length : 8;
    const std::uint64_t word = words::Load(bytes.data() + length - 8);
    // Bytes of the word before `bytes` do not count.
    const std::uint64_t kept = words::NonZeroBytes(word) & words::NonZeroBytes(word ^ words::kBlanks) &
                               (~std::uint64_t{0} << (8 * (8 - take)));
    if (kept != 0) return length + 1 - (8 - static_cast<std::size_t>(63 - std::countl_zero(kept)) / 8);
    length -= take;
  }
  return 0;
}

// The count of blanks that begin `bytes`.
inline std::size_t LeadingBlanks(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size(); at += 8) {
    const std::uint64_t other = words::NonZeroBytes(words::Load(bytes.data() + at) ^ words::kBlanks);
    if (other != 0) {
      const std::size_t blanks = at + static_cast<std::size_t>(std::countr_zero(other)) / 8;
      return blanks < bytes.size() ? blanks : bytes.size();
    }
  }
  return bytes.size();
}

// Whether every byte of `bytes` is printable ASCII (0x20-0x7E), and whether
// one of them is a comma or a double quote, the two that a CSV field of such
// bytes puts in quotes for.
struct PlainText {
  bool plain = false;
  bool quoted = false;
};

inline PlainText PlainTextOf(std::string_view bytes) {
  bool outside = false;
  bool quoted = false;
  for (std::size_t at = 0; at < bytes.size(); at += 8) {
    std::uint64_t word = words::Load(bytes.data() + at);
    const std::size_t left = bytes.size() - at;
    if (left < 8) {
      // Bytes past the end read as blanks, which change nothing.
      const std::uint64_t inside = (std::uint64_t{1} << (8 * left)) - 1;
      word = (word & inside) | (words::kBlanks & ~inside);
    }
    outside |= words::AnyOutsidePrintable(word);
    quoted |= words::AnyOf(word, ',', '"');
  }
  return {!outside, quoted};
}

// A number as most databases store it: [+-] digits [. digits] with at most
// 16 bytes after the sign, no doubt a double.
struct PlainDecimal {
  bool plain = false;
  std::size_t digits = 0;
  std::size_t places = 0;  // digits after the point
};

inline PlainDecimal PlainDecimalOf(std::string_view text) {
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
  if (text.empty() || text.size() > 16) return {};
  std::uint64_t others = 0;
  std::size_t points = 0;
  std::size_t point = 0;
  for (std::size_t at = 0; at < text.size(); at += 8) {
    std::uint64_t word = words::Load(text.data() + at);
    const std::size_t left = text.size() - at;
    if (left < 8) {
      // Bytes past the end read as digits, which change nothing.
      const std::uint64_t inside = (std::uint64_t{1} << (8 * left)) - 1;
      word = (word & inside) | (words::kOnes * '0' & ~inside);
    }
    const std::uint64_t points_here = words::BytesEqual(word, '.');
    others |= ~words::DigitBytes(word) & ~points_here & words::kHighs;
    if (points_here != 0) {
      // A second point, in this word or an earlier one: not a number.
      if (points != 0 || (points_here & (points_here - 1)) != 0) return {};
      point = at + static_cast<std::size_t>(std::countr_zero(points_here)) / 8;
      points = 1;
    }
  }
  if (others != 0 || text.size() == points) return {};
  return {true, text.size() - points, points == 0 ? 0 : text.size() - point - 1};
}

// A stored text field of printable ASCII alone, in one pass: its length
// without the blanks that end it, and, when `kQuotes`, whether a comma or a
// double quote is among its bytes. Not `plain` when any byte is outside
// printable ASCII, a NUL among them: TrimmedLength and PlainTextOf then
// tell what it holds.
struct PrintableField {
  bool plain = false;
  bool quoted = false;
  std::size_t length = 0;
};

template <bool kQuotes = true>
inline PrintableField PrintableFieldOf(std::string_view stored) {
  // AnyOutsidePrintable's and AnyOf's sums gathered over the words before
  // their high bits are taken, and the last word with a byte that is no
  // blank.
  std::uint64_t outside = 0;
  std::uint64_t quotes = 0;
  std::uint64_t lastKept = 0;
  std::size_t lastAt = 0;
  const auto take = [&](std::uint64_t word, std::size_t at) {
    outside |= ((word - words::kOnes * 0x20) & ~word) | (word + words::kOnes) | word;
    if constexpr (kQuotes) {
      const std::uint64_t x = word ^ (words::kOnes * ',');
      const std::uint64_t y = word ^ (words::kOnes * '"');
      quotes |= ((x - words::kOnes) & ~x) | ((y - words::kOnes) & ~y);
    }
    const std::uint64_t kept = words::NonZeroBytes(word ^ words::kBlanks);
    lastAt = kept != 0 ? at : lastAt;
    lastKept = kept != 0 ? kept : lastKept;
  };
  std::size_t at = 0;
  for (; at + 8 <= stored.size(); at += 8) take(words::Load(stored.data() + at), at);
  if (at < stored.size()) {
    // Bytes past the end read as blanks, which change nothing.
    const std::uint64_t inside = (std::uint64_t{1} << (8 * (stored.size() - at))) - 1;
    take((words::Load(stored.data() + at) & inside) | (words::kBlanks & ~inside), at);
  }
  if ((outside & words::kHighs) != 0) return {};
  const std::size_t length = lastKept == 0 ? 0 : lastAt + static_cast<std::size_t>(64 - std::countl_zero(lastKept)) / 8;
  return {true, (quotes & words::kHighs) != 0, length};
}

// A number field as most databases store it, in one pass: blanks, then what
// PlainDecimalOf takes, then blanks or NULs. `start` and `length` place the
// number in the field; `value` is its digits read as one whole number,
// without the point, when there are at most 19.
struct StoredDecimal {
  bool plain = false;
  std::size_t start = 0;
  std::size_t length = 0;
  std::size_t digits = 0;
  std::size_t places = 0;  // digits after the point
  std::uint64_t value = 0;
};

inline StoredDecimal StoredDecimalOf(std::string_view stored) {
  const char* const bytes = stored.data();
  const std::size_t size = stored.size();
  StoredDecimal number;
  std::size_t at = LeadingBlanks(stored);
  number.start = at;
  if (at < size && (bytes[at] == '-' || bytes[at] == '+')) ++at;
  const std::size_t body = at;
  std::size_t point = size;
  for (; at < size; ++at) {
    const unsigned digit = static_cast<unsigned char>(bytes[at]) - unsigned{'0'};
    if (digit < 10) {
      number.value = number.value * 10 + digit;
      ++number.digits;
    } else if (bytes[at] != '.' || point != size) {
      break;
    } else {
      point = at;
    }
  }
  const std::size_t end = at;
  for (; at < size; ++at) {
    if (bytes[at] != ' ' && bytes[at] != '\0') return {};
  }
  if (number.digits == 0 || end - body > 16) return {};
  number.plain = true;
  number.length = end - number.start;
  number.places = point == size ? 0 : end - point - 1;
  return number;
}

// `bytes` copied to `to` eight at a time: up to 7 bytes past them are read,
// and written after the copy. The end of the copy.
inline char* CopyWords(char* to, std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size(); at += 8) std::memcpy(to + at, bytes.data() + at, 8);
  return to + bytes.size();
}

// A copy of a record with 8 readable bytes on either side, for the tests above.
class PaddedRecord {
 public:
  explicit PaddedRecord(std::size_t width) : bytes_(width + 16, ' '), width_(width) {}

  // `record` copied in; the view of the copy, valid until the next call.
  std::string_view Hold(std::string_view record) {
    if (record.size() != width_) {
      width_ = record.size();
      bytes_.assign(width_ + 16, ' ');
    }
    std::memcpy(bytes_.data() + 8, record.data(), width_);
    return {bytes_.data() + 8, width_};
  }

 private:
  std::vector<char> bytes_;
  std::size_t width_;
};

}  // namespace tputil
