// A row formatted as CSV into a buffer of its own, as a thread other than
// the writer's makes it.
#include "native/csv_rows.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "native/byte_buffer.h"

namespace tputil {
namespace csv_rows_test {

// `text` kept with the 8 readable bytes after it that a cell's text has.
std::string_view Padded(std::string_view text) {
  static std::deque<std::string> kept;
  return std::string_view(kept.emplace_back(std::string(text) + "        ")).substr(0, text.size());
}

Cell TextCell(std::string_view text, bool quoteFree = false) {
  Cell cell;
  cell.kind = Cell::Kind::kText;
  cell.text = Padded(text);
  cell.quoteFree = quoteFree;
  return cell;
}

Cell NumberCell(std::string_view text, double value) {
  Cell cell;
  cell.kind = Cell::Kind::kNumber;
  cell.text = Padded(text);
  cell.number = value;
  return cell;
}

TEST(CsvRows, FormatsARowIntoABufferOfItsOwn) {
  Cell date;
  date.kind = Cell::Kind::kDate;
  date.date = {1999, 3, 7};
  Cell yes;
  yes.kind = Cell::Kind::kLogical;
  yes.number = 1;
  Cell no = yes;
  no.number = 0;
  struct Case {
    std::vector<Cell> cells;
    std::string csv;
  };
  const Case cases[] = {
      {{TextCell("plain", true), NumberCell("-12.50", -12.5), date, yes, no, Cell{}},
       "plain,-12.50,1999-03-07,true,false,\r\n"},
      {{TextCell("a, \"b\""), TextCell("line\nend"), TextCell("")}, "\"a, \"\"b\"\"\",\"line\nend\",\r\n"},
      {{TextCell("")}, "\"\"\r\n"},
      {{Cell{}}, "\"\"\r\n"},
      {{Cell{}, Cell{}}, ",\r\n"},
  };
  ByteBuffer buffer;
  std::string all;
  for (const Case& c : cases) {
    WriteCsvRow(buffer, c.cells);
    all += c.csv;
  }
  EXPECT_EQ(buffer.view(), all);
  buffer.Clear();
  const std::string wide(300'000, 'w');  // past the buffer's first room
  const Cell row[] = {TextCell(wide)};
  WriteCsvRow(buffer, row);
  EXPECT_EQ(buffer.view(), wide + "\r\n");
}

}  // namespace csv_rows_test
}  // namespace tputil
