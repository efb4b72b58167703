// The image maker's state and everything its editor draws on the graphics
// screen: the magnified grid (a cell of 5 by 5 pixels for every image
// pixel, 6 pixels apart), the same image at actual size in a frame at the
// top right, the four colour swatches, the key legend, the cursor cross and
// the prompt line on text row 24.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "console/console.h"
#include "console/sound_cue.h"
#include "image/image_file_format.h"

namespace tputil {

// The text row of the prompts, the menu line and the questions.
inline constexpr int kPromptRow = 24;

// Colour numbers by column and row, always 40 by 30; only the top-left
// imageWidth by imageHeight part belongs to the image.
using CellGrid = std::array<std::array<std::int16_t, kMaxImageHeight>, kMaxImageWidth>;

struct ImageEditor {
  int backgroundColour = 0;
  int paletteNumber = 0;
  std::string confirmTone{cues::kLowTone};
  int imageWidth = 2;
  int imageHeight = 2;
  int cursorColumn = 0;
  int cursorRow = 0;
  int previewLeft = 0;
  int previewTop = 0;
  int gridLeft = 0;
  int gridTop = 0;
  int gridRight = 0;
  int gridBottom = 0;
  CellGrid cells{};
  std::string imageFileName;
};

struct CellCentre {
  int x = 0;
  int y = 0;
};

void PlacePreview(ImageEditor& editor);
void DrawGrid(Console& console, ImageEditor& editor);
// The whole editor screen without the cells' contents.
void DrawEditorScreen(Console& console, ImageEditor& editor);
CellCentre CursorCellCentre(const ImageEditor& editor);
void ShowCursor(Console& console, const ImageEditor& editor);
void HideCursor(Console& console, const ImageEditor& editor);
// Colours 4 to 9 are kept in the cells as typed and drawn as colour k mod 4.
void PaintCell(Console& console, ImageEditor& editor, int colour);
// The editor screen with every cell drawn from `cells`; the cursor to the
// top-left cell, its cross not shown.
void RedrawFromCells(Console& console, ImageEditor& editor);
void ClearCells(ImageEditor& editor);
// The 5-by-5 inside of cell (column, row) in `colour`.
void FillCell(Console& console, const ImageEditor& editor, int column, int row, int colour);
void BlankPromptLine(Console& console);
void ShowMenuLine(Console& console);

}  // namespace tputil
