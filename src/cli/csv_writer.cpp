/*
 * Writes rows of cells as CSV, each ended by CR LF. The constructor puts the header line of column
 * names out, and each WriteRow adds a line, text going through Field, which quotes it where it
 * must.
 */
#include "cli/csv_writer.h"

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
    // Filled from the last place back, which pads with zeros: 7 in two places is "07".
    for (int i = count - 1; i >= 0; --i, value /= 10) at[i] = static_cast<char>('0' + value % 10);
  };
  digits(date.year, to, 4);
  to[4] = '-';
  digits(date.month, to + 5, 2);
  to[7] = '-';
  digits(date.day, to + 8, 2);
}

}  // namespace

void CsvWriter::Field(std::string_view text) {
  if (!NeedsQuotes(text)) {
    out_.WriteRaw(text);
    return;
  }
  out_.WriteRaw("\"");
  // Each pass writes up to and with a quote, then a second quote: a"b comes out as "a""b".
  for (std::size_t quote; (quote = text.find('"')) != std::string_view::npos; text.remove_prefix(quote + 1)) {
    out_.WriteRaw(text.substr(0, quote + 1));
    out_.WriteRaw("\"");
  }
  out_.WriteRaw(text);
  out_.WriteRaw("\"");
}

void CsvWriter::WriteRow(const std::vector<Cell>& cells) {
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) out_.WriteRaw(",");
    const Cell& cell = cells[i];
    switch (cell.kind) {
      // Nothing between the commas, the same as an empty text.
      case Cell::Kind::kMissing: break;
      case Cell::Kind::kText: Field(cell.text); break;
      case Cell::Kind::kNumber: out_.WriteRaw(cell.text); break;  // digits, sign, point, exponent: never quoted
      case Cell::Kind::kLogical: out_.WriteRaw(cell.number != 0 ? "true" : "false"); break;
      case Cell::Kind::kDate: {
        // Ten bytes and no terminating zero, hence the length given below.
        char text[10];
        WriteDate(cell.date, text);
        out_.WriteRaw(std::string_view(text, sizeof text));
        break;
      }
    }
  }
  out_.WriteRaw("\r\n");
}

}  // namespace tputil
