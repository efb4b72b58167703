// The 80x25 text screen in memory: the only writer of its cells. Features
// reach it through the console; renderers and the screen log only read it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/cell.h"

namespace tputil {

class ScreenModel {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;

  ScreenModel();

  // Blanks in the current colours; cursor to row 1, column 1.
  void Clear();
  void SetColours(Colours colours);
  Colours colours() const { return colours_; }

  // Rows and columns count from 1; a position off the screen is an invalid
  // argument failure.
  void Locate(int row, int column);
  int row() const { return row_; }
  int column() const { return column_; }
  void SetCursorVisible(bool visible);
  bool cursor_visible() const { return cursor_visible_; }

  // Writes bytes at the cursor; a character written in column 80 moves the
  // cursor to the next line, scrolling at the bottom.
  void Write(std::string_view bytes);
  // Cursor to column 1 of the next row; on row 25 the screen scrolls up.
  void NewLine();

  const Cell& at(int row, int column) const { return cells_[(row - 1) * kColumns + (column - 1)]; }
  // A whole row, to be put back as it was after a notice has stood over it.
  using Row = std::array<Cell, kColumns>;
  Row CopyRow(int row) const;
  void PutRow(int row, const Row& cells);
  // The bytes of one row, all 80 of them.
  std::string RowBytes(int row) const;
  // The whole screen as UTF-8 text, one line per row, trailing blanks dropped.
  std::string ToText() const;

  // Grows with every change; renderers compare it to skip idle frames.
  std::uint64_t version() const { return version_; }
  // Grows each time the screen scrolls up a row: what stood on row r before
  // stands on row r - n after n scrolls.
  std::uint64_t scrolls() const { return scrolls_; }

 private:
  void ScrollUp();

  std::array<Cell, kRows * kColumns> cells_;
  Colours colours_ = kNormal;
  int row_ = 1;
  int column_ = 1;
  bool cursor_visible_ = true;
  std::uint64_t version_ = 0;
  std::uint64_t scrolls_ = 0;
};

// The column where a text of `length` characters starts when centred on a
// row: (80 - length) / 2, a half rounded to even. Below 1 for a text longer
// than the row.
int CentredColumn(std::size_t length);

}  // namespace tputil
