/*
 * Moves a picture between the screen, a block of words and a file. Saving copies the preview's
 * pixels into the block and writes its words; loading reads the words into the block, draws it at
 * the preview and then reads the cells back pixel by pixel. Both work in the caller's block and
 * clear it behind them, since a file may supply fewer words than the block holds.
 */
#include "image/image_files.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "console/file_listing.h"
#include "io/failure.h"
#include "io/file_names.h"
#include "image/places.h"

namespace tputil {
namespace {

void AskName(Console& console, std::string& name) {
  BlankPromptLine(console);
  console.Print("NAME OF IMAGE? ");
  name = console.ReadValue();
}

// Word 0 keeps its last value. The rest go back to 0, so after a load of 152 words the block's
// last word, index 152, is 0 and not a leftover.
void ClearBlockWords(ImageBlock& block) { std::fill(block.begin() + 1, block.end(), 0); }

// The listing of the files matching `pattern` and `empty_lines` after it;
// none is `message` after an empty line. The listing's recovery point
// covers the listing alone.
void ListImages(Console& console, RecoveryPoints& recovery, const std::string& pattern, std::string_view message, int empty_lines) {
  recovery.Guard(
      RecoveryPoint::kImageFiles,
      [&] {
        ListFiles(console, pattern, places::kImageListing);
        for (int i = 0; i < empty_lines; ++i) console.PrintLine();
      },
      [&](const Failure&) {
        // The failure itself is not looked at: whatever stops the listing shows the same message.
        console.PrintLine();
        console.PrintLine(message);
      });
  recovery.Install(RecoveryPoint::kGeneral);
}

}  // namespace

std::string ImageFileName(std::string_view name) {
  std::string file(name);
  // A dot anywhere in the name counts: "PIC" becomes "PIC.IMG", while "PIC.OLD" and "..\PIC" stay
  // as typed.
  if (file.find('.') == std::string::npos) file += ".IMG";
  return file;
}

SaveOutcome SaveImage(Console& console, ImageEditor& editor, ImageBlock& block) {
  std::string name;
  AskName(console, name);
  if (name.empty()) {
    // The menu line is left to the caller, whose step after a cancelled save prints it.
    RedrawFromCells(console, editor);
    return SaveOutcome::kCancelled;
  }
  editor.imageFileName = ImageFileName(name);
  // Both corners belong to the copy, hence the - 1: a picture 10 wide at column 300 ends at column
  // 309. The copy is made before the file is opened, so a failed copy leaves an existing file of
  // that name untouched.
  if (!console.graphics().GetBlock(editor.previewLeft, editor.previewTop, editor.previewLeft + editor.imageWidth - 1,
                                   editor.previewTop + editor.imageHeight - 1, block)) {
    Raise(FailureCode::kInvalidArgument, places::kImageBlockCopy);
  }
  TextOutputFile& file = console.files().OpenOutput(Channel::kImage, editor.imageFileName, places::kImageSaveOpen);
  // The largest picture, 40 by 30, takes 2 + 5 * 30 = 152 words, so the word left out holds none
  // of its pixels. Smaller pictures are written with the same 152 words.
  WriteImageFile(file, {editor.imageWidth, editor.imageHeight, {block.begin(), block.begin() + kImageFileWords}});
  console.files().Close(Channel::kImage);
  ShowMenuLine(console);
  ClearBlockWords(block);
  return SaveOutcome::kSaved;
}

LoadOutcome LoadImage(Console& console, RecoveryPoints& recovery, ImageEditor& editor, ImageBlock& block) {
  std::string name;
  for (;;) {
    console.Clear();
    ListImages(console, recovery, "*.IMG", "NO IMAGE FILES FOUND", 3);
    AskName(console, name);
    // The general recovery point is already back in place here, because ListImages installs it on
    // its way out.
    if (name.empty()) return LoadOutcome::kCancelled;
    editor.imageFileName = ImageFileName(name);
    // The guard swallows a failed open, so this flag is how the loop learns whether to go on or to
    // list and ask again.
    bool opened = false;
    recovery.Guard(
        RecoveryPoint::kImageFiles,
        [&] {
          // A folder opens for reading and fails only at the first read:
          // it is refused here, as a name that does not open.
          std::error_code unknown;
          // With an error code passed in, a path that cannot be examined gives false instead of
          // throwing, and the open below reports the trouble.
          if (std::filesystem::is_directory(ResolvePath(editor.imageFileName), unknown)) {
            RaiseErrno(EISDIR, places::kImageLoadOpen, editor.imageFileName);
          }
          console.files().OpenInput(Channel::kImage, editor.imageFileName, places::kImageLoadOpen);
          opened = true;
        },
        [&](const Failure&) { console.Beep(); });
    if (opened) break;
  }

  // From here on a failure belongs to the general recovery point: bad contents do not lead back to
  // the name prompt.
  recovery.Install(RecoveryPoint::kGeneral);
  const ImageFile image = ReadImageFile(console.files().Input(Channel::kImage, places::kImageLoadRead));
  console.files().Close(Channel::kImage);
  // The reader refuses counts above the block's 153 words, so this copy cannot run past its end.
  std::copy(image.words.begin(), image.words.end(), block.begin());
  editor.imageWidth = image.width;
  editor.imageHeight = image.height;

  // The size must be set before the preview is placed, and the preview placed before the block is
  // drawn and read back at its position.
  PlacePreview(editor);
  DrawEditorScreen(console, editor);
  if (!console.graphics().PutBlock(editor.previewLeft, editor.previewTop, block)) {
    Raise(FailureCode::kInvalidArgument, places::kImageLoadBlock);
  }
  ClearBlockWords(block);
  ClearCells(editor);
  // As in a full redraw, the cells are drawn in less than a frame's time:
  // the terminal gets the loaded picture as one frame.
  console.Locate(kPromptRow, 1);
  console.Print("Just a moment...");
  const GraphicsScreen& screen = console.graphics();
  for (int row = 0; row < editor.imageHeight; ++row) {
    for (int column = 0; column < editor.imageWidth; ++column) {
      // One preview pixel gives one cell: column 3, row 2 comes from previewLeft + 3, previewTop +
      // 2.
      const int colour = screen.Pixel(editor.previewLeft + column, editor.previewTop + row);
      editor.cells[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)] = static_cast<std::int16_t>(colour);
      FillCell(console, editor, column, row, colour);
    }
  }
  return LoadOutcome::kLoaded;
}

void ListImageFiles(Console& console, RecoveryPoints& recovery, const std::string& default_path) {
  console.Clear();
  ListImages(console, recovery, default_path + "*.IMG", "NO IMAGE FILES ", 0);
  console.Locate(kPromptRow, 1);
  console.Print("PRESS ENTER");
  console.ReadLine();
}

}  // namespace tputil
