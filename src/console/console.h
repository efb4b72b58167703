// The facade every feature calls: the text screen, the keyboard, sound,
// pauses, the printer and the file channels. Features read keys and write to
// the screens only through here: text through the calls below or the text
// screen's channel, pixels through graphics(). The backend underneath is a
// real terminal or a script.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/cell.h"
#include "io/clock.h"
#include "console/console_backend.h"
#include "console/display.h"
#include "io/file_table.h"
#include "console/pc_key.h"
#include "io/printer.h"
#include "console/screen_log.h"
#include "console/screen_model.h"
#include "io/text_channel.h"
#include "graphics/graphics_screen.h"

namespace tputil {

// The screen as a text channel, its column being the cursor's.
class ScreenChannel : public TextChannel {
 public:
  explicit ScreenChannel(ScreenModel& screen) : screen_(screen) {}
  int column() const override { return screen_.column(); }

 protected:
  void WriteText(std::string_view text) override { screen_.Write(text); }
  void WriteLineEnd() override { screen_.NewLine(); }

 private:
  ScreenModel& screen_;
};

// The graphics screen's text grid as a text channel.
class GraphicsChannel : public TextChannel {
 public:
  explicit GraphicsChannel(GraphicsScreen& screen) : screen_(screen) {}
  int column() const override { return screen_.column(); }

 protected:
  void WriteText(std::string_view text) override { screen_.Write(text); }
  void WriteLineEnd() override { screen_.NewLine(); }

 private:
  GraphicsScreen& screen_;
};

struct ConsoleOptions {
  std::string printerTarget;  // TPUTIL_PRINTER; empty for the spooler
  std::string screenLogPath;  // TPUTIL_SCREEN_LOG; empty for none
};

class Console {
 public:
  static constexpr std::size_t kMaxLineLength = 255;

  Console(ConsoleBackend& backend, Clock& clock, const ConsoleOptions& options = {});

  // Screen. Text goes to whichever screen is showing: the 80x25 text screen,
  // or the 40x25 text grid of the graphics screen.
  void Clear();
  void SetColours(Colours colours);
  void Locate(int row, int column);
  int Row() const { return display_.graphics_showing() ? graphics_.row() : screen_.row(); }
  int Column() const { return display_.graphics_showing() ? graphics_.column() : screen_.column(); }
  void ShowCursor();
  void Print(std::string_view text);
  void PrintLine(std::string_view text = {});
  void PrintInteger(std::int64_t value);
  void PrintIntegerZoned(std::int64_t value);
  void TabTo(int column);

  // Keyboard. A line is echoed, edited with Backspace and ends at Enter,
  // after which the cursor stands at the start of the next line. On the
  // graphics screen the answer stays on its row: keys past column 39 are
  // refused with the bell.
  std::string ReadLine();
  // A line with its leading and trailing blanks dropped.
  std::string ReadValue();
  std::optional<PcKey> PollKey();
  PcKey WaitKey();

  // Sound and pauses.
  void Beep();
  void PlayCue(std::string_view cue);
  // Beep, erase the rows of the refused answer and put the cursor back at
  // the start of its first row.
  void EraseAndRetry();
  // Today as "MM-DD-YYYY".
  std::string Today() { return FormatDate(clock_.Today()); }

  // The graphics screen takes the display, cleared: coming from the text
  // screen in its default colours (background 0, palette 0), otherwise in
  // the colours chosen on it. The text screen comes back as it was left.
  void ShowGraphicsScreen();
  void ShowTextScreen();
  bool graphics_showing() const { return display_.graphics_showing(); }
  // Drawing on the graphics screen; what is drawn is shown at the next
  // print or wait.
  GraphicsScreen& graphics() { return graphics_; }
  // Brings the terminal up to date now, for a message that must be seen
  // during long drawing.
  void Refresh() { backend_.Show(display_, true); }
  const GraphicsScreen& graphics() const { return graphics_; }

  // The text screen as it stands, to be looked at only: it changes through
  // the calls above.
  const ScreenModel& screen() const { return screen_; }
  TextChannel& screen_channel() { return screen_channel_; }
  Printer& printer() { return printer_; }
  FileTable& files() { return files_; }
  Clock& clock() { return clock_; }

  // For a program about to start in this one's place: files closed, the
  // printer job handed over, the last screen shown, the terminal given back.
  // Should that program not start, the next use of the console takes the
  // terminal again.
  void HandBack();

  // A feature has returned to the menu: what its files hold goes to disk and
  // its printer job to the spooler; a failure of either is raised.
  void EndFeature();
  // A restart: every file closed, the printer job handed over. The screen
  // and the keyboard stay.
  void Reset();

 private:
  // The screen has changed: the backend shows it when its frame pacing allows.
  void ShowPaced() { backend_.Show(display_, false); }
  TextChannel& channel() {
    return display_.graphics_showing() ? static_cast<TextChannel&>(graphics_channel_) : screen_channel_;
  }
  // On the graphics screen an answer is kept to the row it begins on: an
  // echo that wrapped from row 24, the prompt line under the picture, would
  // end on row 25 and scroll the picture up.
  template <typename Grid>
  std::string ReadLineOn(Grid& grid, int rows, int columns, bool wraps);
  void Pause(Clock::Milliseconds length);
  // Brings the terminal up to date and records the screen before a wait.
  void BeforeWait();

  ConsoleBackend& backend_;
  Clock& clock_;
  ScreenModel screen_;
  ScreenChannel screen_channel_{screen_};
  GraphicsScreen graphics_;
  GraphicsChannel graphics_channel_{graphics_};
  Display display_{screen_, graphics_};
  Printer printer_;
  FileTable files_;
  std::unique_ptr<ScreenLog> screen_log_;

  // Row 25 says what the program waits for while a spooler keeps it waiting
  // more than a moment; the row is put back when the wait is over. Esc
  // gives the wait up.
  class PrinterWaitNotice : public PrinterWaitWatcher {
   public:
    explicit PrinterWaitNotice(Console& console) : console_(console) {}
    bool StillWaiting(std::chrono::milliseconds waited) override;
    void WaitOver() override;

   private:
    Console& console_;
    bool shown_ = false;
    ScreenModel::Row covered_{};
  };
  PrinterWaitNotice printer_wait_{*this};
  // Where the last line read began and the row its line end left the cursor on.
  struct AnswerRows {
    int firstRow = 0;
    int rowAfter = 0;
  } last_answer_;
};

}  // namespace tputil
