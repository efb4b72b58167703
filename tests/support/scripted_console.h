// A console for tests: keys come from a script, time is fake, and the
// screen is the model itself.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "io/recovery.h"
#include "io/settings.h"
#include "support/manual_clock.h"

namespace tputil::testing {

// The manual clock that also keeps the screen as it stands at every pause
// that follows a change: messages are read there.
class FakeClock : public ManualClock {
 public:
  void Sleep(Milliseconds length) override {
    ManualClock::Sleep(length);
    // One snapshot for the steps of one cue: the screen does not change between them.
    if (watched_ && watched_->version() != watched_version_) {
      watched_version_ = watched_->version();
      paused_screens_.push_back(watched_->ToText());
    }
  }

  void Watch(const ScreenModel& screen) { watched_ = &screen; }
  const std::vector<std::string>& paused_screens() const { return paused_screens_; }

 private:
  const ScreenModel* watched_ = nullptr;
  std::uint64_t watched_version_ = 0;
  std::vector<std::string> paused_screens_;
};

class ScriptedBackend : public ConsoleBackend {
 public:
  // Typed text: each byte one key, "\r" or "\n" Enter.
  void Type(std::string_view text);
  void Press(const PcKey& key) { keys_.push_back(key); }
  // Runs before every poll, with the number of polls so far (from 1): a
  // test presses keys while a report runs with it.
  void OnPoll(std::function<void(int)> hook) { on_poll_ = std::move(hook); }

  std::optional<PcKey> PollKey() override;
  PcKey WaitKey() override;  // InputEnded when the script is used up
  void Show(const Display& display, bool urgent) override;
  void Bell() override { ++bells_; }

  int bells() const { return bells_; }
  // The prompt line (row 24) of every graphics screen that had to be shown
  // at once: the frames a terminal is sure to draw.
  const std::vector<std::string>& urgent_prompt_lines() const { return urgent_prompt_lines_; }
  int polls() const { return polls_; }

 private:
  std::deque<PcKey> keys_;
  std::function<void(int)> on_poll_;
  int bells_ = 0;
  int polls_ = 0;
  std::vector<std::string> urgent_prompt_lines_;
};

// The Esc key in a script of typed keys.
inline constexpr char kEsc[] = "\x1b";

// Options whose printer output goes to the file `path`.
inline ConsoleOptions PrinterInto(const std::string& path) {
  ConsoleOptions options;
  options.printerTarget = path;
  return options;
}

// A console, its backend and its clock together, with the recovery point
// and the settings a feature is given beside it.
struct ScriptedConsole {
  explicit ScriptedConsole(ConsoleOptions options = {}) : console(backend, clock, options) {
    clock.Watch(console.screen());
  }

  // Row `row` (from 1) as text, trailing blanks dropped.
  std::string Row(int row) const;
  // The whole screen as text, one line per row.
  std::string Screen() const { return console.screen().ToText(); }

  ScriptedBackend backend;
  FakeClock clock;
  Console console;
  RecoveryPoints recovery;
  ProgramSettings settings;
};

}  // namespace tputil::testing
