/*
 * Saves, loads and lists image files through the prompts of the editor, with the answers typed
 * ahead on a scripted console. The cells of an editor are packed into an image block and written
 * to a file, and loading takes the same path back to cells and pixels. Editor, block and console
 * are shared between the calls of a test, so the tests also check what each call leaves behind:
 * the block cleared past its first word, the channel closed and the recovery point back at
 * general. Answers are used up in the order of the prompts.
 */
#include "image/image_files.h"

#include <gtest/gtest.h>

#include <string>

#include "support/scripted_console.h"
#include "support/temp_dir.h"

namespace tputil {
namespace {

using testing::ScriptedConsole;
using testing::TempDir;

// A new image of the given size with its cells painted by `colour(column, row)`.
template <typename Colour>
void Paint(ScriptedConsole& run, ImageEditor& editor, int width, int height, Colour colour) {
  // The size must be in place before the calls below, which derive the layout from it.
  editor.imageWidth = width;
  editor.imageHeight = height;
  ClearCells(editor);
  PlacePreview(editor);
  DrawEditorScreen(run.console, editor);
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      // PaintCell paints at the cursor, so the cursor moves first. The cross that PaintCell leaves
      // is hidden before the next move, while the cursor still names the cell it stands on.
      editor.cursorColumn = column;
      editor.cursorRow = row;
      PaintCell(run.console, editor, colour(column, row));
      HideCursor(run.console, editor);
    }
  }
  // Cell 1,1 exists even in the smallest image, and being away from 0,0 it shows whether a save
  // moves the cursor.
  editor.cursorColumn = 1;
  editor.cursorRow = 1;
}

std::string FileOf(std::initializer_list<int> first, int zeros) {
  std::string text;
  for (int value : first) text += std::to_string(value) + "\r\n";
  for (int i = 0; i < zeros; ++i) text += "0\r\n";
  return text;
}

TEST(ImageFiles, SavesTheTwoByTwoExample) {
  TempDir dir;
  ScriptedConsole run;
  ImageEditor editor;
  ImageBlock block{};
  // Written row by row as seen on the screen, hence the swapped indexes in the lambda.
  const int colours[2][2] = {{1, 2}, {3, 0}};
  Paint(run, editor, 2, 2, [&](int column, int row) { return colours[row][column]; });
  run.backend.Type("PIC\n");
  EXPECT_EQ(SaveImage(run.console, editor, block), SaveOutcome::kSaved);
  // The block begins with the width in bits, 2 cells of 2 bits = 4, and the height 2. The cells
  // follow, leftmost in the highest bits of a byte: 1, 2 gives hex 60 and 3, 0 gives hex C0. With
  // the low byte first that is the word C060, or -16288 as a signed number.
  EXPECT_EQ(dir.Read("PIC.IMG"), FileOf({152, 2, 2, 4, 2, -16288}, 149));
  EXPECT_EQ(editor.imageFileName, "PIC.IMG");
  // Words 1 onwards are cleared after the save; the cursor and the picture stay.
  EXPECT_EQ(block[0], 4);
  EXPECT_EQ(block[1], 0);
  EXPECT_EQ(block[2], 0);
  EXPECT_EQ(editor.cursorColumn, 1);
  EXPECT_EQ(run.console.graphics().Pixel(editor.previewLeft, editor.previewTop), 1);
  EXPECT_FALSE(run.console.files().IsOpen(Channel::kImage));
  std::string menu = run.console.graphics().TextRowBytes(24);
  EXPECT_EQ(menu.erase(menu.find_last_not_of(' ') + 1), "F1/2-Col (D)ir (G)et (S)ave (N)ew (E)nd");
}

TEST(ImageFiles, ALargestImageRoundTripsCellForCell) {
  TempDir dir;
  ScriptedConsole run;
  ImageEditor editor;
  ImageBlock block{};
  // The product term makes the step between neighbouring columns differ from row to row, so a row
  // stored in the wrong place does not simply look shifted.
  auto colour = [](int column, int row) { return (column * 5 + row * 3 + column * row) % 4; };
  Paint(run, editor, 40, 30, colour);
  // The first answer is for the save prompt, the second for the load prompt.
  run.backend.Type("big\nbig\n");
  ASSERT_EQ(SaveImage(run.console, editor, block), SaveOutcome::kSaved);
  const std::string file = dir.Read("big.IMG");
  // A row of 40 cells takes 10 bytes, 30 rows take 300 bytes or 150 words, and the block's own
  // width and height make 152. Three numbers stand before them, so 155 lines. The small image
  // above is written at the same length.
  EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 155);
  EXPECT_EQ(file.substr(0, 17), "152\r\n40\r\n30\r\n80\r\n");

  // A fresh editor, so that the cells and sizes checked below can only come from the file.
  ImageEditor loaded;
  ASSERT_EQ(LoadImage(run.console, run.recovery, loaded, block), LoadOutcome::kLoaded);
  EXPECT_EQ(loaded.imageWidth, 40);
  EXPECT_EQ(loaded.imageHeight, 30);
  EXPECT_EQ(loaded.previewLeft, 261);
  EXPECT_EQ(loaded.previewTop, 3);
  EXPECT_EQ(loaded.gridLeft, 1);
  for (int column = 0; column < 40; ++column) {
    for (int row = 0; row < 30; ++row) {
      ASSERT_EQ(loaded.cells[column][row], colour(column, row)) << column << "," << row;
      ASSERT_EQ(run.console.graphics().Pixel(loaded.gridLeft + 6 * column + 3, loaded.gridTop + 6 * row + 3),
                colour(column, row));
    }
  }
  EXPECT_EQ(block[1], 0);
  EXPECT_FALSE(run.console.files().IsOpen(Channel::kImage));
  EXPECT_EQ(run.recovery.current(), RecoveryPoint::kGeneral);
}

TEST(ImageFiles, FormsNamesAndMatchesThemRegardlessOfCase) {
  struct Case {
    const char* typed;
    const char* file;
  };
  // A name without a dot gets ".IMG". A dot anywhere keeps the name as typed, even when it belongs
  // to the path, as in "..\PIC".
  for (const Case& c : {Case{"PIC", "PIC.IMG"}, Case{"PIC.DAT", "PIC.DAT"}, Case{"..\\PIC", "..\\PIC"}}) {
    EXPECT_EQ(ImageFileName(c.typed), c.file);
  }
  TempDir dir;
  dir.Write("pic.img", FileOf({152, 2, 2, 4, 2, -16288}, 149));
  ScriptedConsole run;
  ImageEditor editor;
  ImageBlock block{};
  run.backend.Type("PIC\n");
  ASSERT_EQ(LoadImage(run.console, run.recovery, editor, block), LoadOutcome::kLoaded);
  EXPECT_EQ(editor.cells[0][0], 1);
  // Column first: this is the top right cell, and cells[0][1] below is the bottom left one.
  EXPECT_EQ(editor.cells[1][0], 2);
  EXPECT_EQ(editor.cells[0][1], 3);
  EXPECT_EQ(editor.cells[1][1], 0);
  // Saving under the name in another case replaces that file; the top-left cell is now 0.
  run.backend.Type("Pic\n");
  PaintCell(run.console, editor, 0);
  HideCursor(run.console, editor);
  ASSERT_EQ(SaveImage(run.console, editor, block), SaveOutcome::kSaved);
  // The top left cell holds the bits worth 64 in this word, so going from colour 1 to 0 takes 64
  // off: -16288 becomes -16352.
  EXPECT_EQ(dir.Read("pic.img"), FileOf({152, 2, 2, 4, 2, -16352}, 149));
  EXPECT_FALSE(dir.Exists("Pic.IMG"));
}

TEST(ImageFiles, RefusesFilesTheEditorCannotShow) {
  struct Case {
    const char* what;
    std::string file;
  };
  // Apart from the last two, the files hold as many words as their count says, so the named fault
  // is what stops them. In the block too wide, the image size 2 by 2 is valid, but the block's own
  // first word says 200 bits, which is 100 cells.
  const Case cases[] = {
      {"more words than the block holds", FileOf({154, 2, 2, 4, 2}, 152)},
      {"a width of 1", FileOf({152, 1, 2, 2, 2}, 150)},
      {"a width of 41", FileOf({152, 41, 2, 82, 2}, 150)},
      {"a height of 31", FileOf({152, 2, 31, 4, 31}, 150)},
      {"a block too wide for the screen", FileOf({152, 2, 2, 200, 2}, 150)},
      {"an end before the words do", FileOf({152, 2, 2, 4, 2}, 10)},
      {"something not a number", "152\r\n2\r\n2\r\n4\r\n2\r\nx\r\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.Write("BAD.IMG", c.file);
    ScriptedConsole run;
    ImageEditor editor;
    ImageBlock block{};
    run.backend.Type("BAD\n");
    EXPECT_THROW(LoadImage(run.console, run.recovery, editor, block), Failure) << c.what;
    // The recovery point must be back at general even when the load leaves by an exception.
    EXPECT_EQ(run.recovery.current(), RecoveryPoint::kGeneral) << c.what;
  }
}

TEST(ImageFiles, ANameThatDoesNotOpenBeepsAndAsksAgain) {
  // No such file, and a folder of the name the file would have.
  for (const std::string name : {"NOSUCH", "X"}) {
    TempDir dir;
    if (name == "X") std::filesystem::create_directory(dir / "X.IMG");
    ScriptedConsole run;
    ImageEditor editor;
    ImageBlock block{};
    run.console.ShowGraphicsScreen();
    // The first line is the name that fails and beeps; the empty second line answers the repeated
    // prompt and cancels.
    run.backend.Type(name + "\n\n");
    EXPECT_EQ(LoadImage(run.console, run.recovery, editor, block), LoadOutcome::kCancelled) << name;
    EXPECT_EQ(run.backend.bells(), 1) << name;
    EXPECT_EQ(run.recovery.current(), RecoveryPoint::kGeneral);
    // The listing is checked only for the case where the test has put nothing in the folder.
    if (name != "NOSUCH") continue;
    std::string row = run.console.graphics().TextRowBytes(2);
    EXPECT_EQ(row.erase(row.find_last_not_of(' ') + 1), "NO IMAGE FILES FOUND");
  }
}

TEST(ImageFiles, TheListingLooksUnderTheDefaultPath) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "ART");
  // Both files are empty and could not be loaded; the listing goes by the name alone.
  dir.Write("ART/ONE.IMG", "");
  dir.Write("HERE.IMG", "");
  // The path is put to use with its closing backslash, and an empty one means the current folder.
  for (const char* path : {"ART\\", ""}) {
    ScriptedConsole run;
    run.settings.defaultPath = path;
    run.console.ShowGraphicsScreen();
    run.backend.Type("\n");
    ListImageFiles(run.console, run.recovery, run.settings.defaultPath);
    std::string first = run.console.graphics().TextRowBytes(1);
    // The whole row must match, so a file from the other folder listed beside it would fail.
    EXPECT_EQ(first.erase(first.find_last_not_of(' ') + 1), *path ? "ONE.IMG" : "HERE.IMG");
    std::string last = run.console.graphics().TextRowBytes(24);
    EXPECT_EQ(last.erase(last.find_last_not_of(' ') + 1), "PRESS ENTER");
  }
  ScriptedConsole run;
  run.settings.defaultPath = "NONE\\";
  run.console.ShowGraphicsScreen();
  run.backend.Type("\n");
  ListImageFiles(run.console, run.recovery, run.settings.defaultPath);
  // A default path that does not exist gives a message and no failure. The two spaces at the end
  // show that the word FOUND, which ends the message after a failed load, is missing here.
  EXPECT_EQ(run.console.graphics().TextRowBytes(2).substr(0, 16), "NO IMAGE FILES  ");
}

}  // namespace
}  // namespace tputil
