/*
 * Holds the character grid, cursor and current colours, and moves text the way a terminal does:
 * Write fills cells and wraps through NewLine, which scrolls through ScrollUp. Positions count
 * from 1 while the cell array counts from 0. A change to what is shown raises version_; SetColours
 * leaves it alone, since it touches no cell already written.
 */
#include "console/screen_model.h"

#include <algorithm>
#include <cmath>

#include "io/cp437.h"
#include "io/failure.h"
#include "console/places.h"

namespace tputil {

ScreenModel::ScreenModel() { Clear(); }

void ScreenModel::Clear() {
  Cell blank{' ', static_cast<std::uint8_t>(colours_.foreground), static_cast<std::uint8_t>(colours_.background)};
  cells_.fill(blank);
  row_ = 1;
  column_ = 1;
  ++version_;
}

// A refused pair leaves the old colours in place. Background 12 is stored as 12 & 7 = 4, while the
// foreground keeps its full range.
void ScreenModel::SetColours(Colours colours) {
  if (colours.foreground < 0 || colours.foreground > 15 || colours.background < 0 || colours.background > 15) {
    Raise(FailureCode::kInvalidArgument, places::kSetColours);
  }
  // The text screen has eight background colours; 8-15 show as their dark forms.
  colours_ = {colours.foreground, colours.background & 7};
}

void ScreenModel::Locate(int row, int column) {
  if (row < 1 || row > kRows || column < 1 || column > kColumns) {
    Raise(FailureCode::kInvalidArgument, places::kLocate);
  }
  row_ = row;
  column_ = column;
  ++version_;
}

void ScreenModel::SetCursorVisible(bool visible) {
  if (cursor_visible_ != visible) ++version_;
  cursor_visible_ = visible;
}

// Control bytes get no special treatment: a 10 or 13 is stored as a character.
void ScreenModel::Write(std::string_view bytes) {
  const Cell pen{' ', static_cast<std::uint8_t>(colours_.foreground), static_cast<std::uint8_t>(colours_.background)};
  for (char byte : bytes) {
    Cell& cell = cells_[(row_ - 1) * kColumns + (column_ - 1)];
    cell = pen;
    cell.character = static_cast<std::uint8_t>(byte);
    // Wrapping at once keeps the cursor within column 80, so the next byte has a valid cell.
    if (column_ == kColumns) {
      NewLine();
    } else {
      ++column_;
    }
  }
  ++version_;
}

void ScreenModel::NewLine() {
  column_ = 1;
  if (row_ == kRows) {
    ScrollUp();
  } else {
    ++row_;
  }
  ++version_;
}

void ScreenModel::ScrollUp() {
  ++scrolls_;
  // std::copy allows this overlap because the destination begins before the source.
  std::copy(cells_.begin() + kColumns, cells_.end(), cells_.begin());
  Cell blank{' ', static_cast<std::uint8_t>(colours_.foreground), static_cast<std::uint8_t>(colours_.background)};
  std::fill(cells_.end() - kColumns, cells_.end(), blank);
}

// `row` must be 1 to 25, here and in PutRow and RowBytes.
ScreenModel::Row ScreenModel::CopyRow(int row) const {
  Row cells;
  std::copy_n(cells_.begin() + (row - 1) * kColumns, kColumns, cells.begin());
  return cells;
}

void ScreenModel::PutRow(int row, const Row& cells) {
  std::copy(cells.begin(), cells.end(), cells_.begin() + (row - 1) * kColumns);
  ++version_;
}

std::string ScreenModel::RowBytes(int row) const {
  std::string bytes(kColumns, ' ');
  for (int column = 1; column <= kColumns; ++column) bytes[column - 1] = static_cast<char>(at(row, column).character);
  return bytes;
}

std::string ScreenModel::ToText() const {
  std::string text;
  for (int row = 1; row <= kRows; ++row) {
    std::string bytes = RowBytes(row);
    // On a blank row the search gives npos, and npos + 1 is 0, so the whole row is erased.
    bytes.erase(bytes.find_last_not_of(' ') + 1);
    text += Cp437ToUtf8(bytes);
    text += '\n';
  }
  return text;
}

int CentredColumn(std::size_t length) {
  // Converting to double first lets a long text go negative instead of wrapping round as unsigned:
  // 84 gives -2. Length 75 gives 2.5, rounded to 2.
  return static_cast<int>(std::nearbyint((ScreenModel::kColumns - static_cast<double>(length)) / 2.0));
}

}  // namespace tputil
