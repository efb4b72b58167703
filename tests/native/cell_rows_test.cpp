// A stretch's rows kept as cells, and a row formatted as CSV into a buffer
// of its own, as a thread other than the writer's makes them.
#include "native/cell_rows.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "native/byte_buffer.h"
#include "native/csv_rows.h"

namespace tputil {
namespace cell_rows_test {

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

// The texts are copied: the strings they were made from are overwritten
// and gone before the rows are read, and one is longer than a block.
TEST(CellRows, KeepsEachRowsTextsPastTheirSource) {
  CellRows rows;
  for (int round = 0; round < 2; ++round) {
    rows.Clear();
    std::vector<std::string> expected;
    for (int n = 0; n < 5000; ++n) {
      std::string text =
          n == 1234 ? std::string(100'000, 'x') : "row " + std::to_string(n) + " of " + std::to_string(round);
      std::string number = std::to_string(n * 3);
      Cell row[] = {TextCell(""), NumberCell("", n * 3), Cell{}};
      row[0].text = text;  // viewing the strings themselves
      row[1].text = number;
      rows.Add(row);
      expected.push_back(text);
      text.assign(text.size(), '#');
      number.assign(number.size(), '#');
    }
    ASSERT_EQ(rows.size(), 5000u);
    for (std::size_t n = 0; n < rows.size(); ++n) {
      const std::span<const Cell> row = rows.Row(n);
      ASSERT_EQ(row.size(), 3u);
      EXPECT_EQ(row[0].text, expected[n]);
      EXPECT_EQ(row[1].text, std::to_string(n * 3));
      EXPECT_EQ(row[1].number, static_cast<double>(n * 3));
      EXPECT_EQ(row[2].kind, Cell::Kind::kMissing);
    }
  }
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

}  // namespace cell_rows_test
}  // namespace tputil
