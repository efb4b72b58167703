// A row of cells as comma-separated values, written into anything that
// takes WriteRaw, Reserve and Commit: the output file itself, or a buffer
// of its own for a row formatted on another thread.
#pragma once

#include <cstring>
#include <span>
#include <string_view>

#include "io/byte_words.h"
#include "native/native_columns.h"

namespace tputil {
namespace csv_rows {

// Whether `text` holds a byte that puts the field in quotes: one pass over
// it rather than a search for each of the four.
inline bool NeedsQuotes(std::string_view text) {
  for (const char c : text) {
    if (c == ',' || c == '"' || c == '\r' || c == '\n') return true;
  }
  return false;
}

// "YYYY-MM-DD" into `to`.
inline void WriteDate(const CivilDate& date, char* to) {
  auto digits = [](int value, char* at, int count) {
    for (int i = count - 1; i >= 0; --i, value /= 10) at[i] = static_cast<char>('0' + value % 10);
  };
  digits(date.year, to, 4);
  to[4] = '-';
  digits(date.month, to + 5, 2);
  to[7] = '-';
  digits(date.day, to + 8, 2);
}

inline bool IsEmpty(const Cell& cell) {
  return cell.kind == Cell::Kind::kMissing || (cell.kind == Cell::Kind::kText && cell.text.empty());
}

}  // namespace csv_rows

// `text` as one field, in quotes with its quotes doubled when it needs them.
template <typename Out>
void WriteCsvField(Out& out, std::string_view text) {
  if (!csv_rows::NeedsQuotes(text)) {
    out.WriteRaw(text);
    return;
  }
  out.WriteRaw("\"");
  for (std::size_t quote; (quote = text.find('"')) != std::string_view::npos; text.remove_prefix(quote + 1)) {
    out.WriteRaw(text.substr(0, quote + 1));
    out.WriteRaw("\"");
  }
  out.WriteRaw(text);
  out.WriteRaw("\"");
}

// The row of `cells` with its CR LF.
template <typename Out>
void WriteCsvRow(Out& out, std::span<const Cell> cells) {
  // A reader skips an empty line: a row of one empty value says so in quotes.
  if (cells.size() == 1 && csv_rows::IsEmpty(cells[0])) {
    out.WriteRaw("\"\"\r\n");
    return;
  }
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const Cell& cell = cells[i];
    if (cell.kind == Cell::Kind::kText && !cell.quoteFree) {
      if (i > 0) out.WriteRaw(",");
      WriteCsvField(out, cell.text);
      continue;
    }
    // What is left is short: a comma and at most a field's width, or a
    // date, and room for a copy eight bytes at a time.
    char* const start = out.Reserve(cell.text.size() + 16);
    char* to = start;
    if (i > 0) *to++ = ',';
    switch (cell.kind) {
      case Cell::Kind::kMissing: break;
      case Cell::Kind::kText:
      case Cell::Kind::kDateTime:                                      // ISO 8601: digits, "-", ":", "T", "."
      case Cell::Kind::kNumber: to = CopyWords(to, cell.text); break;  // digits, sign, point, exponent: never quoted
      case Cell::Kind::kLogical: {
        const std::string_view text = cell.number != 0 ? "true" : "false";
        std::memcpy(to, text.data(), text.size());
        to += text.size();
        break;
      }
      case Cell::Kind::kDate:
        csv_rows::WriteDate(cell.date, to);
        to += 10;
        break;
    }
    out.Commit(static_cast<std::size_t>(to - start));
  }
  out.WriteRaw("\r\n");
}

}  // namespace tputil
