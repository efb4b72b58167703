#include "native/csv_writer.h"

#include "native/csv_rows.h"

namespace tputil {

CsvWriter::CsvWriter(TextOutputFile& out, const std::vector<Column>& columns) : out_(out) {
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) out_.WriteRaw(",");
    WriteCsvField(out_, columns[i].name);
  }
  out_.WriteRaw("\r\n");
}

void CsvWriter::WriteRow(const std::vector<Cell>& cells) { WriteCsvRow(out_, cells); }

}  // namespace tputil
