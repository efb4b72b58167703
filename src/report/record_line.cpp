#include "report/record_line.h"

#include <algorithm>
#include <charconv>

#if defined(__x86_64__)
#include <tmmintrin.h>
#endif

namespace tputil {

RecordNumberColumn::RecordNumberColumn() {
  std::memset(text_, ' ', kMostWidth);
  text_[1] = '0';
}

void RecordNumberColumn::Format(std::int64_t number) {
  number_ = number;
  std::memset(text_, ' ', kMostWidth);
  const auto end = std::to_chars(text_ + 1, text_ + kMostWidth, number).ptr;
  digits_ = static_cast<std::size_t>(end - text_ - 1);
}

RecordLine::RecordLine(const FieldTable& fields, const std::vector<int>& selectedFields, const ReportPart& part,
                       int recordNumberWidth, std::size_t bodyWidth)
    : numbered_(recordNumberWidth > 0) {
  auto to = static_cast<std::size_t>(recordNumberWidth);
  for (std::size_t s = part.first; s <= part.last; ++s) {
    const FieldEntry& field = fields[static_cast<std::size_t>(selectedFields[s - 1] - 1)];
    const auto width = static_cast<std::size_t>(field.width);
    const auto from = static_cast<std::size_t>(field.start - 1);
    // A value near the body's end is copied exactly: whole moves would
    // read past the record. Whole moves past the line's end stay inside
    // the slack, since a value ends at least three bytes before it.
    const std::size_t moves = (width + 15) / 16;
    const bool whole = width > 0 && from + 16 * moves <= bodyWidth;
    copies_.push_back({static_cast<std::uint32_t>(from), static_cast<std::uint32_t>(to),
                       static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(whole ? moves : 0)});
    to += width + 1;
  }
  size_ = to + 2;

  // The body byte each line byte shows past the number column, -1 for a blank.
  const auto column = static_cast<std::size_t>(recordNumberWidth);
  std::vector<std::int64_t> sources(size_ - 2 - column, -1);
  for (const Copy& copy : copies_) {
    for (std::size_t k = 0; k < copy.width; ++k) sources[copy.to - column + k] = copy.from + k;
  }
#if defined(__x86_64__)
  if (__builtin_cpu_supports("ssse3")) PlanChunks(sources, column, bodyWidth);
#endif
}

void RecordLine::PlanChunks(const std::vector<std::int64_t>& sources, std::size_t column, std::size_t bodyWidth) {
  if (bodyWidth < 16) return;
  const auto lastRead = static_cast<std::int64_t>(bodyWidth - 16);
  // The last chunk runs past the line into the slack; CR LF follow it.
  for (std::size_t start = 0; start < sources.size(); start += 16) {
    const std::size_t end = std::min(sources.size(), start + 16);
    std::int64_t lo = lastRead;
    std::int64_t hi = -1;
    for (std::size_t p = start; p < end; ++p) {
      if (sources[p] < 0) continue;
      lo = std::min(lo, sources[p]);
      hi = std::max(hi, sources[p]);
    }
    if (hi < lo + 16) {
      Chunk chunk{static_cast<std::uint32_t>(column + start), static_cast<std::uint32_t>(lo), {}, {}};
      for (std::size_t j = 0; j < 16; ++j) {
        const std::int64_t source = start + j < end ? sources[start + j] : -1;
        chunk.pick[j] = source < 0 ? 0x80 : static_cast<unsigned char>(source - lo);
        chunk.blank[j] = source < 0 && start + j < end ? ' ' : 0;
      }
      chunks_.push_back(chunk);
      continue;
    }
    for (std::size_t p = start; p < end;) {
      if (sources[p] < 0) {
        blanks_.push_back(static_cast<std::uint32_t>(column + p++));
        continue;
      }
      std::size_t q = p + 1;
      while (q < end && sources[q] == sources[q - 1] + 1) ++q;
      pieces_.push_back({static_cast<std::uint32_t>(sources[p]), static_cast<std::uint32_t>(column + p),
                         static_cast<std::uint32_t>(q - p), 0});
      p = q;
    }
  }
  byChunks_ = true;
}

#if defined(__x86_64__)
__attribute__((target("ssse3"))) void RecordLine::PutChunks(char* to, const char* body) const {
  for (const Chunk& chunk : chunks_) {
    const __m128i read = _mm_loadu_si128(reinterpret_cast<const __m128i*>(body + chunk.from));
    const __m128i picked = _mm_shuffle_epi8(read, _mm_loadu_si128(reinterpret_cast<const __m128i*>(chunk.pick)));
    const __m128i blanks = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chunk.blank));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + chunk.to), _mm_or_si128(picked, blanks));
  }
}
#else
void RecordLine::PutChunks(char*, const char*) const {}
#endif

}  // namespace tputil
