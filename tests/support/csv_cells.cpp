/*
 * Takes one record off the stream and stops just after its line end, so repeated calls walk
 * through a file.
 */
#include "support/csv_cells.h"

namespace tputil::testing {

std::vector<std::string> CsvCells(std::istream& in) {
  std::vector<std::string> cells(1);
  bool quoted = false;
  for (int c = in.get(); c != std::char_traits<char>::eof(); c = in.get()) {
    if (quoted) {
      // A doubled quote stands for one: "a""b" in the file gives a"b.
      if (c == '"' && in.peek() == '"') {
        cells.back() += '"';
        in.get();
      } else if (c == '"') {
        quoted = false;
      } else {
        cells.back() += static_cast<char>(c);
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      cells.emplace_back();
    } else if (c == '\n') {
      return cells;
    } else if (c != '\r') {
      cells.back() += static_cast<char>(c);
    }
  }
  // A last record without a line end is still returned.
  return cells.size() == 1 && cells[0].empty() ? std::vector<std::string>{} : cells;
}

}  // namespace tputil::testing
