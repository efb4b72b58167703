/*
 * Runs the image maker as a chain of steps: each step holds its dialogue or handles keys and
 * returns the step to follow, until one returns kLeave. A new image goes through the size
 * dialogue; a loaded one skips it, because LoadImage sets the size and draws the screen itself.
 * The picture and the block live in the caller's state, so they outlast a single run.
 */
#include "image/image_routine.h"

#include <string>

#include "io/ascii_text.h"
#include "io/numbers.h"
#include "console/sound_cue.h"
#include "console/value_reader.h"

namespace tputil {
namespace {

constexpr int kHerculesMode = 3;

// kStartEditing prints the menu line and sends the cursor to the top left before editing; kEditing
// resumes with both as they are. A step that has already restored the menu line can return
// kEditing directly.
enum class Step { kFirstQuestion, kSizeDialogue, kStartEditing, kEditing, kLeave };

// Holds references only, so everything passed in must outlive Run.
class ImageMaker {
 public:
  ImageMaker(Console& console, RecoveryPoints& recovery, const ProgramSettings& settings, ImageMakerState& state)
      : console_(console), recovery_(recovery), settings_(settings), editor_(state.editor), block_(state.block) {}

  void Run() {
    Step step = Step::kFirstQuestion;
    while (step != Step::kLeave) {
      switch (step) {
        case Step::kFirstQuestion: step = FirstQuestion(); break;
        case Step::kSizeDialogue: step = SizeDialogue(); break;
        case Step::kStartEditing:
          ShowMenuLine(console_);
          // The picture may now be smaller than the one before: a cursor left at column 35 would
          // lie outside an image 10 wide.
          editor_.cursorColumn = 0;
          editor_.cursorRow = 0;
          step = Step::kEditing;
          break;
        case Step::kEditing: step = Edit(); break;
        case Step::kLeave: break;
      }
    }
    // The text screen is brought up first so that it is the one cleared.
    console_.ShowTextScreen();
    console_.Clear();
    if (console_.files().IsOpen(Channel::kImage)) console_.files().Close(Channel::kImage);
  }

 private:
  Step FirstQuestion() {
    console_.ShowGraphicsScreen();
    console_.Locate(15, 1);
    console_.Print("Specify (N)ew image, (O)ld or (E)nd:");
    // The whole line must be the one letter, in either case. Anything else, such as "OLD" or an
    // empty line, is read again without repeating the question.
    for (;;) {
      const std::string answer = AsciiUpper(console_.ReadLine());
      if (answer == "O") return LoadImage(console_, recovery_, editor_, block_) == LoadOutcome::kLoaded ? Step::kStartEditing
                                                                                             : Step::kFirstQuestion;
      if (answer == "E") return Step::kLeave;
      if (answer == "N") return Step::kSizeDialogue;
    }
  }

  Step SizeDialogue() {
    do {
      console_.PrintLine();
      console_.PrintLine();
      // The answer goes straight into the editor, so the width can be out of range until the loop
      // ends. An answer of 1 or 41 asks again.
      editor_.imageWidth = ReadWholeNumber(console_, "Specify width of image (2 to 40) ");
    } while (editor_.imageWidth < 2 || editor_.imageWidth > kMaxImageWidth);
    do {
      console_.PrintLine();
      console_.PrintLine();
      editor_.imageHeight = ReadWholeNumber(console_, "Specify height of image (2 to 30) ");
    } while (editor_.imageHeight < 2 || editor_.imageHeight > kMaxImageHeight);
    ClearCells(editor_);
    PlacePreview(editor_);
    // Drawing comes last, as it needs the checked size, the emptied cells and the preview's
    // position.
    DrawEditorScreen(console_, editor_);
    return Step::kStartEditing;
  }

  // The cursor keys move the cross, F1 and F2 change the colours; the cross
  // stays shown. Any other key is handled with the cross hidden.
  Step Edit() {
    ShowCursor(console_, editor_);
    for (;;) {
      const PcKey key = console_.WaitKey();
      // The tests below index into the key, so an empty one must go no further.
      if (key.empty()) continue;
      if (IsExtended(key)) {
        // The cast keeps codes above 127 from turning negative where char is signed.
        ActOnExtendedKey(static_cast<unsigned char>(key[1]));
        continue;
      }
      HideCursor(console_, editor_);
      switch (key[0]) {
        case 'N':
        case 'n': return EraseQuestion();
        case 'E':
        case 'e': return EndQuestion();
        case 'D':
        case 'd':
          ListImageFiles(console_, recovery_, settings_.defaultPath);
          // The listing cleared the screen, so the editor is drawn again from the cells; the next
          // step adds the menu line.
          RedrawFromCells(console_, editor_);
          return Step::kStartEditing;
        case 'S':
        case 's':
          // A completed save has put the menu line back and keeps the cursor where it was. A
          // cancelled one needs kStartEditing for the menu line, which also sends the cursor to
          // the top left.
          return SaveImage(console_, editor_, block_) == SaveOutcome::kSaved ? Step::kEditing : Step::kStartEditing;
        case 'G':
        case 'g':
          // By the time a load is cancelled its listing has replaced the editor's screen, so
          // control goes to the first question and not back to editing.
          return LoadImage(console_, recovery_, editor_, block_) == LoadOutcome::kLoaded ? Step::kStartEditing
                                                                              : Step::kFirstQuestion;
        default:
          // Digits paint their colour; every other character paints 0.
          PaintCell(console_, editor_, static_cast<int>(NumericValue(std::string_view(&key[0], 1))));
          break;
      }
    }
  }

  // The cross is hidden while the editor still holds the old position, since HideCursor learns the
  // cell from there. The range is not checked here: callers pass a cell inside the image.
  void MoveTo(int column, int row) {
    HideCursor(console_, editor_);
    editor_.cursorColumn = column;
    editor_.cursorRow = row;
    ShowCursor(console_, editor_);
  }

  void ApplyColours() { console_.graphics().SetColours(editor_.backgroundColour, editor_.paletteNumber); }

  void ActOnExtendedKey(int code) {
    const int column = editor_.cursorColumn;
    const int row = editor_.cursorRow;
    switch (code) {
      case keys::kUp:
        // At an edge the cursor stays put; it does not wrap round.
        if (row > 0) MoveTo(column, row - 1);
        break;
      case keys::kDown:
        if (row < editor_.imageHeight - 1) MoveTo(column, row + 1);
        break;
      case keys::kLeft:
        if (column > 0) MoveTo(column - 1, row);
        break;
      case keys::kRight:
        if (column < editor_.imageWidth - 1) MoveTo(column + 1, row);
        break;
      // Home goes to the top left corner, while End, Page Up and Page Down each change one
      // coordinate and keep the other.
      case keys::kHome: MoveTo(0, 0); break;
      case keys::kEnd: MoveTo(editor_.imageWidth - 1, row); break;
      case keys::kPageUp: MoveTo(column, 0); break;
      case keys::kPageDown: MoveTo(column, editor_.imageHeight - 1); break;
      case keys::kF1:
        console_.PlayCue(cues::kLowTone);
        // Runs from 0 to 15 and then starts again at 0.
        editor_.backgroundColour = (editor_.backgroundColour + 1) % 16;
        ApplyColours();
        break;
      case keys::kF1 + 1:
        console_.PlayCue(cues::kHighTone);
        editor_.paletteNumber = (editor_.paletteNumber + 1) % 2;
        ApplyColours();
        break;
      default: break;
    }
  }

  // The answer to a yes/no question on the prompt line.
  std::string Ask(std::string_view question) {
    BlankPromptLine(console_);
    console_.PlayCue(editor_.confirmTone);
    console_.Locate(kPromptRow, 1);
    console_.Print(question);
    return console_.ReadLine();
  }

  Step EraseQuestion() {
    const std::string answer = Ask("ERASE IMAGE (y/N)");
    // Only a lone Y or y erases. Enter alone, or "yes" in full, counts as no.
    if (IsLetterAnswer(answer, 'Y')) {
      ClearCells(editor_);
      console_.Clear();
      return Step::kSizeDialogue;
    }
    ShowMenuLine(console_);
    return Step::kEditing;
  }

  Step EndQuestion() {
    const std::string answer = Ask("End Image (y/N)");
    if (IsLetterAnswer(answer, 'Y')) return Step::kLeave;
    RedrawFromCells(console_, editor_);
    ShowMenuLine(console_);
    return Step::kEditing;
  }

  Console& console_;
  RecoveryPoints& recovery_;
  const ProgramSettings& settings_;
  ImageEditor& editor_;
  ImageBlock& block_;
};

}  // namespace

void ImageRoutine(Console& console, RecoveryPoints& recovery, const ProgramSettings& settings,
                  ImageMakerState& state) {
  // Tested before the state is touched, so a refusal leaves the kept picture and colours as they
  // were.
  if (settings.graphicsMode == kHerculesMode) {
    console.Clear();
    console.Print("IMAGE MAKER NOT SUPPORTED IN HERCULES MODE. PRESS ENTER:");
    console.ReadLine();
    return;
  }
  // A failure during a load or save can end an earlier run with the channel still open.
  if (console.files().IsOpen(Channel::kImage)) console.files().Close(Channel::kImage);
  // The colours start afresh at each entry, although the cells and the size in the same state are
  // kept.
  state.editor.backgroundColour = 0;
  state.editor.paletteNumber = 0;
  state.editor.confirmTone = cues::kLowTone;
  recovery.Install(RecoveryPoint::kGeneral);
  ImageMaker(console, recovery, settings, state).Run();
}

}  // namespace tputil
