/*
 * Draws the image editor and keeps the magnified grid and the actual-size preview in step with the
 * cells. DrawGrid derives the grid's place from the image size, and the cell and cross functions
 * measure from it, so it must run before them; preview pixels likewise need PlacePreview first.
 * The cross keeps no saved background: hiding it reads the cell's colour back from a pixel that
 * the cross leaves alone.
 */
#include "image/image_editor.h"

#include <string_view>

namespace tputil {
namespace {

constexpr int kCellPitch = 6;
constexpr int kLineColour = 3;
// The screen left of text column 33 and above text row 24.
constexpr int kFreeRight = 256;
// 23 text rows of 8 pixels; the 256 above is 32 columns of 8.
constexpr int kFreeBottom = 184;

// Where the cross's five pixels go, centre first.
constexpr std::array<std::array<int, 2>, 5> kCross = {{{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}}};

void SetCross(GraphicsScreen& screen, CellCentre centre, int colour) {
  for (const auto& [dx, dy] : kCross) screen.SetPixel(centre.x + dx, centre.y + dy, colour);
}

void PrintAt(Console& console, int row, int column, std::string_view text, bool line_end) {
  console.Locate(row, column);
  if (line_end) {
    console.PrintLine(text);
  } else {
    console.Print(text);
  }
}

}  // namespace

void PlacePreview(ImageEditor& editor) {
  // The largest image, 40 by 30, runs from (261, 3) to (300, 32), just inside the frame drawn from
  // (259, 1) to (302, 34).
  editor.previewLeft = 281 - editor.imageWidth / 2;
  editor.previewTop = 18 - editor.imageHeight / 2;
}

void DrawGrid(Console& console, ImageEditor& editor) {
  // Three pixels are half a cell, so the grid is centred on (121, 91). At 40 by 30 it spans 1 to
  // 241 across and 1 to 181 down, still within the free area.
  editor.gridLeft = 121 - 3 * editor.imageWidth;
  editor.gridTop = 91 - 3 * editor.imageHeight;
  editor.gridRight = editor.gridLeft + kCellPitch * editor.imageWidth;
  editor.gridBottom = editor.gridTop + kCellPitch * editor.imageHeight;
  GraphicsScreen& screen = console.graphics();
  // The end is included because the grid needs one more line than it has cells.
  for (int x = editor.gridLeft; x <= editor.gridRight; x += kCellPitch) {
    screen.Line(x, editor.gridTop, x, editor.gridBottom, kLineColour);
  }
  for (int y = editor.gridTop; y <= editor.gridBottom; y += kCellPitch) {
    screen.Line(editor.gridLeft, y, editor.gridRight, y, kLineColour);
  }
  // Left of the swatches and the actual-size frame, above the prompt line,
  // the screen holds nothing but the grid.
  screen.DeclareGrid({editor.gridLeft, editor.gridTop, kCellPitch, editor.imageWidth, editor.imageHeight, kLineColour,
                      0, 0, kFreeRight, kFreeBottom});
}

void DrawEditorScreen(Console& console, ImageEditor& editor) {
  console.ShowGraphicsScreen();
  GraphicsScreen& screen = console.graphics();
  screen.SetColours(editor.backgroundColour, editor.paletteNumber);
  DrawGrid(console, editor);

  PrintAt(console, 11, 39, "0", true);
  PrintAt(console, 13, 39, "1", true);
  PrintAt(console, 15, 39, "2", true);
  PrintAt(console, 17, 39, "3", true);
  PrintAt(console, 6, 33, "Actual", true);
  PrintAt(console, 7, 33, "Size", false);

  // Each swatch level with its number; colour 0 is the empty one.
  screen.Box(257, 79, 279, 87, kLineColour);
  for (int colour = 1; colour <= 3; ++colour) {
    // Gives 95, 111 and 127, level with the digits on text rows 13, 15 and 17.
    const int top = 79 + 16 * colour;
    screen.Box(257, top, 279, top + (colour == 1 ? 9 : 8), kLineColour);
    // The frame must be closed before the fill, or the colour would spill out. Swatch 3 is filled
    // in its own border colour, which FloodFill copes with by tracking visited pixels.
    screen.FloodFill(258, top + 1, colour, kLineColour);
  }
  screen.Box(259, 1, 302, 34, kLineColour);

  PrintAt(console, 19, 36, "U", true);
  PrintAt(console, 20, 36, "\x18", true);
  // A hex escape takes in every hex digit that follows it, so only characters such as a space or R
  // may come directly after one of these arrows.
  PrintAt(console, 21, 34, "L\x1b \x1aR", true);
  PrintAt(console, 22, 36, "\x19", true);
  PrintAt(console, 23, 36, "D", false);
}

CellCentre CursorCellCentre(const ImageEditor& editor) {
  // A cell's inside covers offsets 1 to 5 from its line, so 3 is the middle. With gridLeft 61 and
  // column 2, x is 61 + 12 + 3 = 76.
  return {editor.gridLeft + kCellPitch * editor.cursorColumn + 3, editor.gridTop + kCellPitch * editor.cursorRow + 3};
}

void ShowCursor(Console& console, const ImageEditor& editor) {
  GraphicsScreen& screen = console.graphics();
  const CellCentre centre = CursorCellCentre(editor);
  // The cross is colour 3, or 0 on a cell of colour 3. The choice reads the centre pixel, so a
  // second call without HideCursor would see the cross itself and could flip its colour.
  SetCross(screen, centre, screen.Pixel(centre.x, centre.y) == 3 ? 0 : 3);
  screen.SetMark(centre.x, centre.y);
}

void HideCursor(Console& console, const ImageEditor& editor) {
  GraphicsScreen& screen = console.graphics();
  const CellCentre centre = CursorCellCentre(editor);
  // The cross covers only the centre and its four straight neighbours, so the diagonal pixel still
  // has the cell's colour.
  SetCross(screen, centre, screen.Pixel(centre.x + 1, centre.y + 1));
  screen.ClearMark();
}

void PaintCell(Console& console, ImageEditor& editor, int colour) {
  editor.cells[static_cast<std::size_t>(editor.cursorColumn)][static_cast<std::size_t>(editor.cursorRow)] =
      static_cast<std::int16_t>(colour);
  HideCursor(console, editor);
  GraphicsScreen& screen = console.graphics();
  const CellCentre centre = CursorCellCentre(editor);
  // Two pixels each way from the centre fill the 5 by 5 inside and leave the grid lines alone.
  screen.FilledBox(centre.x - 2, centre.y - 2, centre.x + 2, centre.y + 2, colour);
  screen.SetPixel(editor.previewLeft + editor.cursorColumn, editor.previewTop + editor.cursorRow, colour);
  // Comes last, because the cross picks its colour from the pixel just painted.
  ShowCursor(console, editor);
}

void RedrawFromCells(Console& console, ImageEditor& editor) {
  DrawEditorScreen(console, editor);
  // Drawing every cell takes well under a frame's time: the terminal gets
  // the whole redraw as one frame, not the message first.
  PrintAt(console, kPromptRow, 1, "Just a moment...", false);
  GraphicsScreen& screen = console.graphics();
  for (int row = 0; row < editor.imageHeight; ++row) {
    for (int column = 0; column < editor.imageWidth; ++column) {
      const int colour = editor.cells[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)];
      FillCell(console, editor, column, row, colour);
      screen.SetPixel(editor.previewLeft + column, editor.previewTop + row, colour);
    }
  }
  editor.cursorColumn = 0;
  editor.cursorRow = 0;
}

void ClearCells(ImageEditor& editor) {
  // Clears the full 40 by 30 array, including cells outside a smaller image.
  for (auto& column : editor.cells) column.fill(0);
}

void FillCell(Console& console, const ImageEditor& editor, int column, int row, int colour) {
  const int left = editor.gridLeft + kCellPitch * column;
  const int top = editor.gridTop + kCellPitch * row;
  console.graphics().FilledBox(left + 1, top + 1, left + 5, top + 5, colour);
}

void BlankPromptLine(Console& console) {
  console.Locate(kPromptRow, 1);
  // 39 blanks stop short of column 40, where the graphics screen's text would move on to row 25.
  console.Print(std::string(39, ' '));
  console.Locate(kPromptRow, 1);
}

void ShowMenuLine(Console& console) {
  BlankPromptLine(console);
  // Exactly 39 characters, the width that BlankPromptLine clears; a longer text would leave
  // remains behind.
  console.Print("F1/2-Col (D)ir (G)et (S)ave (N)ew (E)nd");
  console.Locate(kPromptRow, 1);
}

}  // namespace tputil
