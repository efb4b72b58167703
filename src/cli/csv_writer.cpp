#include "cli/csv_writer.h"

#include <cstdio>

namespace tputil {

CsvWriter::CsvWriter(TextOutputFile& out, const std::vector<Column>& columns) : out_(out) {
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) out_.WriteRaw(",");
    Field(columns[i].name);
  }
  out_.WriteRaw("\r\n");
}

void CsvWriter::Field(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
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
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) out_.WriteRaw(",");
    const Cell& cell = cells[i];
    switch (cell.kind) {
      case Cell::Kind::kMissing: break;
      case Cell::Kind::kText:
      case Cell::Kind::kNumber: Field(cell.text); break;
      case Cell::Kind::kLogical: out_.WriteRaw(cell.number != 0 ? "true" : "false"); break;
      case Cell::Kind::kDate: {
        char text[16];
        const int length = std::snprintf(text, sizeof text, "%04d-%02d-%02d", cell.date.year, cell.date.month,
                                         cell.date.day);
        out_.WriteRaw(std::string_view(text, static_cast<std::size_t>(length)));
        break;
      }
    }
  }
  out_.WriteRaw("\r\n");
}

}  // namespace tputil
