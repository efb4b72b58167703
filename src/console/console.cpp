#include "console/console.h"

#include <algorithm>
#include <vector>

#include "io/ascii_text.h"
#include "io/failure.h"
#include "console/places.h"
#include "console/sound_cue.h"

namespace tputil {

Console::Console(ConsoleBackend& backend, Clock& clock, const ConsoleOptions& options)
    : backend_(backend), clock_(clock), printer_(options.printerTarget, clock) {
  if (!options.screenLogPath.empty()) screen_log_ = std::make_unique<ScreenLog>(options.screenLogPath);
  printer_.WatchWaits(&printer_wait_);
  printer_.KeepOff(&files_);
}

bool Console::PrinterWaitNotice::StillWaiting(std::chrono::milliseconds waited) {
  constexpr std::chrono::milliseconds kMoment{500};
  ScreenModel& screen = console_.screen_;
  if (!shown_ && waited >= kMoment) {
    covered_ = screen.CopyRow(ScreenModel::kRows);
    const int row = screen.row();
    const int column = screen.column();
    const Colours colours = screen.colours();
    std::string notice = "Waiting for the printer to take the job...";
    notice.resize(ScreenModel::kColumns - 1, ' ');
    screen.Locate(ScreenModel::kRows, 1);
    screen.SetColours(kNormal);
    screen.Write(notice);
    screen.SetColours(colours);
    screen.Locate(row, column);
    shown_ = true;
    console_.backend_.Show(console_.display_, true);
  } else {
    // The backend looks at the signals each time: Ctrl+C, Ctrl+Z, a resize.
    console_.backend_.Show(console_.display_, false);
  }
  // Esc gives the wait up; other keys do nothing here, as while a report prints.
  const std::optional<PcKey> key = console_.backend_.PollKeyInWait();
  return !(key && *key == CharacterKey(keys::kEscape));
}

void Console::PrinterWaitNotice::WaitOver() {
  if (!shown_) return;
  console_.screen_.PutRow(ScreenModel::kRows, covered_);
  shown_ = false;
}

void Console::Clear() {
  if (display_.graphics_showing()) {
    graphics_.Clear();
  } else {
    screen_.Clear();
  }
  ShowPaced();
}

void Console::ShowGraphicsScreen() {
  // Switching the display to graphics sets its default colours; a graphics
  // screen already showing keeps the colours chosen on it.
  if (!display_.graphics_showing()) graphics_.SetColours(0, 0);
  graphics_.Clear();
  display_.set_graphics_showing(true);
  ShowPaced();
}

void Console::ShowTextScreen() {
  display_.set_graphics_showing(false);
  ShowPaced();
}

void Console::SetColours(Colours colours) { screen_.SetColours(colours); }

void Console::Locate(int row, int column) {
  if (display_.graphics_showing()) {
    if (row < 1 || row > GraphicsScreen::kTextRows || column < 1 || column > GraphicsScreen::kTextColumns) {
      Raise(FailureCode::kInvalidArgument, places::kLocate);
    }
    graphics_.Locate(row, column);
  } else {
    screen_.Locate(row, column);
  }
  ShowPaced();
}

void Console::ShowCursor() {
  screen_.SetCursorVisible(true);
  ShowPaced();
}

void Console::Print(std::string_view text) {
  channel().Put(text);
  ShowPaced();
}

void Console::PrintLine(std::string_view text) {
  channel().PutLine(text);
  ShowPaced();
}

void Console::PrintInteger(std::int64_t value) {
  channel().PutInteger(value);
  ShowPaced();
}

void Console::PrintIntegerZoned(std::int64_t value) {
  channel().PutIntegerZoned(value);
  ShowPaced();
}

void Console::TabTo(int column) {
  channel().TabTo(column);
  ShowPaced();
}

void Console::BeforeWait() {
  if (screen_log_) {
    if (display_.graphics_showing()) {
      screen_log_->Append(graphics_);
    } else {
      screen_log_->Append(screen_, ScreenLog::Moment::kWait);
    }
  }
  backend_.Show(display_, true);
}

std::string Console::ReadLine() {
  if (!display_.graphics_showing()) return ReadLineOn(screen_, ScreenModel::kRows, ScreenModel::kColumns, true);
  display_.set_reading(true);
  try {
    std::string text = ReadLineOn(graphics_, GraphicsScreen::kTextRows, GraphicsScreen::kTextColumns, false);
    display_.set_reading(false);
    return text;
  } catch (...) {
    display_.set_reading(false);
    throw;
  }
}

template <typename Grid>
std::string Console::ReadLineOn(Grid& grid, int rows, int columns, bool wraps) {
  BeforeWait();
  const int start_row = grid.row();
  const std::uint64_t start_scrolls = grid.scrolls();
  std::string text;
  // Where each echoed character stands, so that Backspace can take it back
  // across a line the echo wrapped.
  std::vector<std::pair<int, int>> positions;
  for (;;) {
    backend_.Show(display_, true);
    const PcKey key = backend_.WaitKey();
    if (IsExtended(key) || key.empty()) continue;  // function and cursor keys type nothing
    const char c = key[0];
    if (c == keys::kEnter) break;
    if (c == keys::kBackspace || c == keys::kEscape) {
      // Backspace takes back one character, Esc the whole answer, as the PC
      // line editor does.
      do {
        if (text.empty()) break;
        auto [row, column] = positions.back();
        positions.pop_back();
        text.pop_back();
        if (row >= 1) {
          grid.Locate(row, column);
          grid.Write(" ");
          grid.Locate(row, column);
        }
      } while (c == keys::kEscape);
      continue;
    }
    if (static_cast<unsigned char>(c) < 32) continue;
    // The line is full: the key is refused, audibly. An answer that does
    // not wrap ends before the last column, where the echo would wrap.
    if (text.size() >= kMaxLineLength || (!wraps && grid.column() == columns)) {
      backend_.Bell();
      continue;
    }
    const bool scrolls = grid.row() == rows && grid.column() == columns;
    positions.emplace_back(grid.row(), grid.column());
    grid.Write(std::string_view(&c, 1));
    if (scrolls) {
      for (auto& position : positions) --position.first;
    }
    text += c;
  }
  grid.NewLine();
  last_answer_ = {start_row - static_cast<int>(grid.scrolls() - start_scrolls), grid.row()};
  ShowPaced();
  return text;
}

std::string Console::ReadValue() {
  return std::string(TrimBlanks(ReadLine()));
}

std::optional<PcKey> Console::PollKey() {
  backend_.Show(display_, false);
  return backend_.PollKey();
}

PcKey Console::WaitKey() {
  BeforeWait();
  return backend_.WaitKey();
}

void Console::Beep() { backend_.Bell(); }

void Console::PlayCue(std::string_view cue) {
  backend_.Show(display_, true);
  const std::vector<SoundStep> steps = ParseCue(cue);
  const bool pauses = std::any_of(steps.begin(), steps.end(), [](const SoundStep& step) { return step.length.count() > 0; });
  // The graphics screen is recorded at waits only.
  if (pauses && screen_log_ && !display_.graphics_showing()) screen_log_->Append(screen_, ScreenLog::Moment::kPause);
  for (const SoundStep& step : steps) {
    if (step.tone) backend_.Bell();
    Pause(step.length);
  }
}

void Console::Pause(Clock::Milliseconds length) {
  // In slices, so that Ctrl+C or a resize is seen during a 6-second pause.
  constexpr Clock::Milliseconds kSlice{100};
  while (length.count() > 0) {
    const Clock::Milliseconds slice = std::min(length, kSlice);
    clock_.Sleep(slice);
    length -= slice;
    backend_.Show(display_, false);
  }
}

void Console::EraseAndRetry() {
  Beep();
  if (display_.graphics_showing()) {
    // The graphics screen's answers are short: the row above is erased but
    // for its last column, which would move the cursor on.
    const int row = graphics_.row() > 1 ? graphics_.row() - 1 : 1;
    Locate(row, 1);
    channel().Put(std::string(GraphicsScreen::kTextColumns - 1, ' '));
    Locate(row, 1);
    return;
  }
  const int last = screen_.row() > 1 ? screen_.row() - 1 : 1;
  // An answer that wrapped took every row from the one it began on; those
  // that scrolled off the top are gone already.
  const bool just_read = screen_.row() == last_answer_.rowAfter && screen_.column() == 1;
  const int first = just_read ? std::clamp(last_answer_.firstRow, 1, last) : last;
  // Rows the answer wrapped across are full to column 80; the last one is
  // erased as far as a line of the program reaches.
  for (int row = first; row <= last; ++row) {
    screen_.Locate(row, 1);
    screen_channel_.Put(std::string(row < last ? 80 : 79, ' '));
  }
  screen_.Locate(first, 1);
  ShowPaced();
}

void Console::HandBack() {
  files_.CloseAll();
  printer_.EndJob();
  // The last screen this program shows stands while the next one loads.
  backend_.Show(display_, true);
  backend_.HandBack();
}

void Console::EndFeature() {
  files_.FlushAll();
  printer_.EndJob();
}

void Console::Reset() {
  files_.Discard();
  printer_.Discard();
  // Start-up sets up the text screen anew, also after a failure on the graphics screen.
  display_.set_graphics_showing(false);
}

}  // namespace tputil
