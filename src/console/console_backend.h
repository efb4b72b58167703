// What lies under the console: a keyboard and a display for the screen model,
// either a real terminal or the headless one a script drives.
#pragma once

#include <optional>

#include "console/pc_key.h"
#include "console/display.h"

namespace tputil {

class ConsoleBackend {
 public:
  virtual ~ConsoleBackend() = default;

  // A key if one is waiting; returns at once.
  virtual std::optional<PcKey> PollKey() = 0;
  // The same while the program waits for a device (a spooler slow to take
  // a job), where Esc gives the wait up.
  virtual std::optional<PcKey> PollKeyInWait() { return PollKey(); }
  // Blocks until a key arrives. The headless backend raises InputEnded when
  // its input runs out.
  virtual PcKey WaitKey() = 0;
  // What is shown has changed; `urgent` when a wait for the user follows, so
  // the screen must be up to date now. Otherwise a backend may pace its frames.
  virtual void Show(const Display& display, bool urgent) = 0;
  virtual void Bell() = 0;
  // Gives the terminal (and what is left of the input) back as it was found,
  // for a program about to start in this one's place. Should that program
  // not start, the next use of the backend takes the terminal again.
  virtual void HandBack() {}
};

}  // namespace tputil
