#include "native/csv_writer.h"

#include <cstring>

#include "io/byte_words.h"

namespace tputil {

CsvWriter::CsvWriter(TextOutputFile& out, const std::vector<Column>& columns) : out_(out) {
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) out_.WriteRaw(",");
    Field(columns[i].name);
  }
  out_.WriteRaw("\r\n");
}

namespace {

// Whether `text` holds a byte that puts the field in quotes: one pass over
// it rather than a search for each of the four.
bool NeedsQuotes(std::string_view text) {
  for (const char c : text) {
    if (c == ',' || c == '"' || c == '\r' || c == '\n') return true;
  }
  return false;
}

// "YYYY-MM-DD" into `to`.
void WriteDate(const CivilDate& date, char* to) {
  auto digits = [](int value, char* at, int count) {
    for (int i = count - 1; i >= 0; --i, value /= 10) at[i] = static_cast<char>('0' + value % 10);
  };
  digits(date.year, to, 4);
  to[4] = '-';
  digits(date.month, to + 5, 2);
  to[7] = '-';
  digits(date.day, to + 8, 2);
}

bool IsEmpty(const Cell& cell) {
  return cell.kind == Cell::Kind::kMissing || (cell.kind == Cell::Kind::kText && cell.text.empty());
}

}  // namespace

void CsvWriter::Field(std::string_view text) {
  if (!NeedsQuotes(text)) {
    out_.WriteRaw(text);
    return;
  }
  out_.WriteRaw("\"");
  for (std::size_t quote; (quote = text.find('"')) != std::string_view::npos; text.remove_prefix(quote + 1)) {
    out_.WriteRaw(text.substr(0, quote + 1));
    out_.WriteRaw("\"");
  }
  out_.WriteRaw(text);
  out_.WriteRaw("\"");
}

void CsvWriter::WriteRow(const std::vector<Cell>& cells) {
  // A reader skips an empty line: a row of one empty value says so in quotes.
  if (cells.size() == 1 && IsEmpty(cells[0])) {
    out_.WriteRaw("\"\"\r\n");
    return;
  }
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const Cell& cell = cells[i];
    if (cell.kind == Cell::Kind::kText && !cell.quoteFree) {
      if (i > 0) out_.WriteRaw(",");
      Field(cell.text);
      continue;
    }
    // What is left is short: a comma and at most a field's width, or a
    // date, and room for a copy eight bytes at a time.
    char* const start = out_.Reserve(cell.text.size() + 16);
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
        WriteDate(cell.date, to);
        to += 10;
        break;
    }
    out_.Commit(static_cast<std::size_t>(to - start));
  }
  out_.WriteRaw("\r\n");
}

}  // namespace tputil
