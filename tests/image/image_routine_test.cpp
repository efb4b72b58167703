#include "image/image_routine.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/program_run.h"
#include "support/scripted_console.h"
#include "support/temp_dir.h"
#include "support/text.h"

namespace tputil {
namespace {

using testing::RunScript;
using testing::ScriptedConsole;
using testing::TempDir;

// The image maker run on a script of keys; what is left when the script
// runs out (or the image maker returns) is looked at.
struct ImageRun {
  explicit ImageRun(int graphics_mode = 1) { run.settings.graphicsMode = graphics_mode; }

  void Type(std::string_view text) { run.backend.Type(text); }
  void Press(int scan_code, int times = 1) {
    for (int i = 0; i < times; ++i) run.backend.Press(ExtendedKey(scan_code));
  }
  // Runs until the image maker returns (true) or the keys are used up.
  bool Run() {
    try {
      ImageRoutine(run.console, run.recovery, run.settings, state);
      return true;
    } catch (const InputEnded&) {
      return false;
    }
  }
  std::string Text(int row) const {
    std::string bytes = run.console.graphics_showing() ? run.console.graphics().TextRowBytes(row) : run.Row(row);
    return bytes.erase(bytes.find_last_not_of(' ') + 1);
  }
  const GraphicsScreen& screen() const { return run.console.graphics(); }
  int CrossCentre() const {
    const CellCentre c = CursorCellCentre(state.editor);
    return screen().Pixel(c.x, c.y);
  }

  ScriptedConsole run;
  ImageMakerState state;
};

TEST(ImageRoutine, RefusesToStartInHerculesMode) {
  ImageRun image(3);
  image.Type("x\n");
  ASSERT_TRUE(image.Run());
  EXPECT_FALSE(image.run.console.graphics_showing());
  EXPECT_EQ(image.Text(1), "IMAGE MAKER NOT SUPPORTED IN HERCULES MODE. PRESS ENTER:x");
}

TEST(ImageRoutine, TheFirstQuestionTakesOnlyNOOrE) {
  ImageRun image;
  image.Type("new\n\nn\n");
  EXPECT_FALSE(image.Run());
  EXPECT_EQ(image.Text(15), "Specify (N)ew image, (O)ld or (E)nd:new");
  EXPECT_EQ(image.Text(16), "");
  EXPECT_EQ(image.Text(17), "n");
  EXPECT_EQ(image.Text(20), "Specify width of image (2 to 40) ?");
  ImageRun end;
  end.Type("e\n");
  ASSERT_TRUE(end.Run());
  EXPECT_FALSE(end.run.console.graphics_showing());
  EXPECT_EQ(end.run.Screen(), std::string(25, '\n'));
}

TEST(ImageRoutine, AsksForSizesUntilTheyAreInRange) {
  struct Case {
    const char* keys;
    int width, height;
  };
  for (const Case& c : {Case{"N\n1\n41\n2\n1\n31\n2\n", 2, 2}, Case{"N\n40\n30\n", 40, 30},
                        Case{"N\nten\n7\n3\n", 7, 3}}) {
    ImageRun image;
    image.Type(c.keys);
    EXPECT_FALSE(image.Run());
    EXPECT_EQ(image.state.editor.imageWidth, c.width) << c.keys;
    EXPECT_EQ(image.state.editor.imageHeight, c.height) << c.keys;
    // The editor is waiting with the cross on the top-left cell, in colour 3 on the empty cell.
    EXPECT_EQ(image.Text(24), "F1/2-Col (D)ir (G)et (S)ave (N)ew (E)nd") << c.keys;
    EXPECT_EQ(image.state.editor.cursorColumn, 0);
    EXPECT_EQ(image.CrossCentre(), 3);
  }
  ImageRun refused;
  refused.Type("N\nten\n");
  refused.Run();
  EXPECT_EQ(refused.Text(19), "?Redo from start");
  EXPECT_EQ(refused.Text(20), "Specify width of image (2 to 40) ?");
}

TEST(ImageRoutine, CursorKeysMoveTheCrossWithinTheImage) {
  struct Case {
    const char* what;
    std::vector<int> keys;
    int column, row;
  };
  using namespace keys;
  const Case cases[] = {
      {"up and left at the top-left do nothing", {kUp, kLeft}, 0, 0},
      {"right and down", {kRight, kRight, kDown}, 2, 1},
      {"right and down stop at the edge", {kRight, kRight, kRight, kRight, kRight, kDown, kDown, kDown}, 3, 2},
      {"end keeps the row", {kDown, kEnd}, 3, 1},
      {"page down keeps the column", {kRight, kPageDown}, 1, 2},
      {"page up keeps the column", {kRight, kPageDown, kPageUp}, 1, 0},
      {"home", {kRight, kDown, kHome}, 0, 0},
      {"keys without a use", {kInsert, kF1 + 5}, 0, 0},
  };
  for (const Case& c : cases) {
    ImageRun image;
    image.Type("N\n4\n3\n");
    for (int key : c.keys) image.Press(key);
    EXPECT_FALSE(image.Run());
    EXPECT_EQ(image.state.editor.cursorColumn, c.column) << c.what;
    EXPECT_EQ(image.state.editor.cursorRow, c.row) << c.what;
    EXPECT_EQ(image.CrossCentre(), 3) << c.what;
    EXPECT_EQ(image.run.backend.bells(), 0) << c.what;
  }
}

TEST(ImageRoutine, DigitsPaintAndOtherCharactersPaintColourZero) {
  ImageRun image;
  image.Type("N\n4\n3\n2");
  image.Press(keys::kRight);
  image.Type("3");
  image.Press(keys::kRight);
  image.Type("1x");
  image.Press(keys::kRight);
  image.Type("7 ");
  EXPECT_FALSE(image.Run());
  const CellGrid& cells = image.state.editor.cells;
  EXPECT_EQ(cells[0][0], 2);
  EXPECT_EQ(cells[1][0], 3);
  EXPECT_EQ(cells[2][0], 0);
  EXPECT_EQ(cells[3][0], 0);
  EXPECT_EQ(image.CrossCentre(), 3);
  const ImageEditor& editor = image.state.editor;
  EXPECT_EQ(image.screen().Pixel(editor.previewLeft, editor.previewTop), 2);
  EXPECT_EQ(image.screen().Pixel(editor.previewLeft + 1, editor.previewTop), 3);

  ImageRun three;
  three.Type("N\n4\n3\n3");
  EXPECT_FALSE(three.Run());
  EXPECT_EQ(three.CrossCentre(), 0);  // the cross over colour 3
}

TEST(ImageRoutine, F1AndF2ChangeTheColoursOnlyAndComeRound) {
  ImageRun image;
  image.Type("N\n2\n2\n3");
  image.Press(keys::kF1, 5);
  image.Press(keys::kF1 + 1);
  EXPECT_FALSE(image.Run());
  EXPECT_EQ(image.screen().background(), 5);
  EXPECT_EQ(image.screen().palette(), 1);
  EXPECT_EQ(image.run.clock.slept().count(), 6 * 125);

  ImageRun round;
  round.Type("N\n2\n2\n");
  round.Press(keys::kF1, 16);
  round.Press(keys::kF1 + 1, 2);
  EXPECT_FALSE(round.Run());
  EXPECT_EQ(round.screen().background(), 0);
  EXPECT_EQ(round.screen().palette(), 0);

  // A full redraw keeps the colours chosen.
  ImageRun redrawn;
  redrawn.Type("N\n2\n2\n");
  redrawn.Press(keys::kF1, 2);
  redrawn.Press(keys::kF1 + 1);
  redrawn.Type("E\nno\n");
  EXPECT_FALSE(redrawn.Run());
  EXPECT_EQ(redrawn.screen().background(), 2);
  EXPECT_EQ(redrawn.screen().palette(), 1);
  EXPECT_EQ(redrawn.state.editor.backgroundColour, 2);

  // The next start of the image maker begins in the first colours again.
  ImageRun again;
  again.Type("N\n2\n2\n");
  again.Press(keys::kF1, 2);
  again.Type("ey\n");
  ASSERT_TRUE(again.Run());
  again.Type("x\n");
  EXPECT_FALSE(again.Run());
  EXPECT_EQ(again.Text(15), "Specify (N)ew image, (O)ld or (E)nd:x");
  EXPECT_EQ(again.screen().background(), 0);
  EXPECT_EQ(again.state.editor.backgroundColour, 0);
}

TEST(ImageRoutine, TheEraseQuestion) {
  ImageRun declined;
  declined.Type("N\n3\n3\n2");
  declined.Press(keys::kRight);
  declined.Type("Nno\n");
  EXPECT_FALSE(declined.Run());
  EXPECT_EQ(declined.state.editor.cells[0][0], 2);
  EXPECT_EQ(declined.state.editor.cursorColumn, 1);
  EXPECT_EQ(declined.CrossCentre(), 3);
  EXPECT_EQ(declined.Text(24), "F1/2-Col (D)ir (G)et (S)ave (N)ew (E)nd");

  ImageRun accepted;
  accepted.Type("N\n3\n3\n2ny\n");
  EXPECT_FALSE(accepted.Run());
  EXPECT_EQ(accepted.state.editor.cells[0][0], 0);
  EXPECT_EQ(accepted.Text(3), "Specify width of image (2 to 40) ?");
  EXPECT_EQ(accepted.Text(24), "");
}

TEST(ImageRoutine, TheEndQuestion) {
  ImageRun declined;
  declined.Type("N\n3\n3\n2");
  declined.Press(keys::kRight);
  declined.Type("E\n");
  EXPECT_FALSE(declined.Run());
  EXPECT_EQ(declined.state.editor.cursorColumn, 0);  // after the redraw, on the top-left cell
  EXPECT_EQ(declined.state.editor.cells[0][0], 2);
  EXPECT_EQ(declined.CrossCentre(), 3);
  EXPECT_EQ(declined.Text(24), "F1/2-Col (D)ir (G)et (S)ave (N)ew (E)nd");

  ImageRun ended;
  ended.Type("N\n3\n3\n2ey\n");
  ASSERT_TRUE(ended.Run());
  EXPECT_FALSE(ended.run.console.graphics_showing());
  EXPECT_EQ(ended.run.Screen(), std::string(25, '\n'));
  EXPECT_EQ(ended.state.editor.cells[0][0], 2);  // kept in memory, not saved
}

TEST(ImageRoutine, SaveAndLoadFromTheEditor) {
  TempDir dir;
  ImageRun image;
  image.Type("N\n3\n2\n1");
  image.Press(keys::kRight);
  image.Type("2SART\n");
  image.Press(keys::kDown);
  image.Type("3");
  EXPECT_FALSE(image.Run());
  EXPECT_TRUE(dir.Exists("ART.IMG"));
  // The save kept the cursor where it was.
  EXPECT_EQ(image.state.editor.cursorColumn, 1);
  EXPECT_EQ(image.state.editor.cursorRow, 1);

  ImageRun cancelled;
  cancelled.Type("N\n3\n2\n1");
  cancelled.Press(keys::kRight);
  cancelled.Type("S\n");
  EXPECT_FALSE(cancelled.Run());
  EXPECT_EQ(cancelled.state.editor.cursorColumn, 0);
  EXPECT_EQ(cancelled.state.editor.cells[0][0], 1);

  ImageRun loaded;
  loaded.Type("o\nART\n");
  EXPECT_FALSE(loaded.Run());
  EXPECT_EQ(loaded.state.editor.imageWidth, 3);
  EXPECT_EQ(loaded.state.editor.imageHeight, 2);
  EXPECT_EQ(loaded.state.editor.cells[0][0], 1);
  EXPECT_EQ(loaded.state.editor.cells[1][0], 2);
  EXPECT_EQ(loaded.state.editor.cells[1][1], 0);  // the 3 was painted after the save
  EXPECT_EQ(loaded.Text(24), "F1/2-Col (D)ir (G)et (S)ave (N)ew (E)nd");

  ImageRun back;
  back.Type("N\n3\n2\nG\n");
  EXPECT_FALSE(back.Run());
  EXPECT_EQ(back.Text(15), "Specify (N)ew image, (O)ld or (E)nd:");
}

// A long answer on the prompt line must not scroll the picture under it:
// the save would copy the wrong pixels, and editing would go on beside
// the cells.
TEST(ImageRoutine, ALongAnswerOnThePromptLineKeepsThePictureInPlace) {
  TempDir dir;
  const std::string long_answer = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
  struct Case {
    const char* key;
    int bells;  // for the keys past the row's end, and the erase question's tone
  };
  for (const auto& [key, bells] : {Case{"S", 6}, Case{"N", 8 + 1}}) {
    ImageRun image;
    image.Type(std::string("N\n2\n2\n1") + key + long_answer + "\n");
    EXPECT_FALSE(image.Run());
    const ImageEditor& editor = image.state.editor;
    EXPECT_EQ(image.screen().Pixel(editor.gridLeft, editor.gridTop), 3) << key;
    EXPECT_EQ(image.screen().Pixel(editor.gridLeft + 1, editor.gridTop + 1), 1) << key;
    EXPECT_EQ(image.screen().Pixel(editor.previewLeft, editor.previewTop), 1) << key;
    EXPECT_EQ(image.Text(24), "F1/2-Col (D)ir (G)et (S)ave (N)ew (E)nd") << key;
    EXPECT_EQ(image.Text(25), "") << key;
    EXPECT_EQ(image.run.backend.bells(), bells) << key;
  }
  // The name is what the prompt line held; the file holds the picture.
  const std::string saved = dir.Read("ABCDEFGHIJKLMNOPQRSTUVWX.IMG");
  EXPECT_EQ(saved.substr(0, 21), "152\r\n2\r\n2\r\n4\r\n2\r\n64\r\n");
}

// "Just a moment..." stands on the prompt line while the cells are drawn,
// which takes less than a frame: a terminal gets each full redraw as one
// frame, the message never alone.
TEST(ImageRoutine, AFullRedrawIsOneFrame) {
  TempDir dir;
  ImageRun image;
  // A save, the listing and its redraw, a declined end question, a load.
  image.Type("N\n2\n2\n1SPIC\nD\nE\nGPIC\n");
  EXPECT_FALSE(image.Run());
  ASSERT_TRUE(dir.Exists("PIC.IMG"));
  EXPECT_EQ(image.Text(24), "F1/2-Col (D)ir (G)et (S)ave (N)ew (E)nd");
  for (const std::string& line : image.run.backend.urgent_prompt_lines()) {
    EXPECT_EQ(line.find("Just a moment"), std::string::npos);
  }
}

TEST(ImageRoutine, TheScreenLogRecordsTheGraphicsScreen) {
  TempDir dir;
  const auto result = RunScript("\nC\n5\nN\n2\n2\n3Ey\n99\n");
  std::vector<std::string> graphics;
  for (const std::string& screen : result.screens) {
    if (screen.rfind("=== graphics\n", 0) == 0) graphics.push_back(screen);
  }
  ASSERT_GE(graphics.size(), 4u);
  std::istringstream record(graphics.back());  // painted, waiting for the end answer
  std::string line;
  std::getline(record, line);
  std::vector<std::string> pixels(200);
  for (std::string& row : pixels) {
    std::getline(record, row);
    ASSERT_EQ(row.size(), 320u);
    ASSERT_EQ(row.find_first_not_of("0123"), std::string::npos);
  }
  EXPECT_EQ(pixels[88].substr(116, 5), "33333");  // the painted top-left cell, under no cross
  EXPECT_EQ(pixels[17].substr(280, 2), "30");
  std::vector<std::string> rows(25);
  for (std::string& row : rows) std::getline(record, row);
  EXPECT_EQ(rows[5], std::string(32, ' ') + "Actual");
  EXPECT_EQ(rows[19], std::string(35, ' ') + "\u2191");
  EXPECT_EQ(rows[23], "End Image (y/N)");
  EXPECT_FALSE(std::getline(record, line));
  EXPECT_EQ(result.outcome.status, 0);
  EXPECT_EQ(result.last().substr(0, 18), "NO DATABASE IN USE");
}

TEST(ImageRoutine, AFailedSaveIsReportedOnTheGraphicsScreenAndRestarts) {
  TempDir dir;
  const auto result = RunScript("\nC\n5\nN\n2\n2\nSNO\\SUCH\\PIC\n\n\nE\n");
  const std::size_t report = testing::FindScreen(result.screens, "ERROR DETECTED");
  ASSERT_LT(report, result.screens.size());
  EXPECT_EQ(result.screens[report].substr(0, 13), "=== graphics\n");
  EXPECT_NE(result.screens[report].find("PRESS ENTER"), std::string::npos);
  // The restart brings back the text screen and the selection dialogue.
  ASSERT_LT(report + 1, result.screens.size());
  EXPECT_EQ(result.RowOf(report + 1, 1).substr(0, 30), "REPORT:Print, Examine database");
  EXPECT_FALSE(dir.Exists("PIC.IMG"));
}

}  // namespace
}  // namespace tputil
