// A record of what the user was shown, in the file TPUTIL_SCREEN_LOG names:
// before each wait for the keyboard a line "=== screen" and the 25 rows as
// UTF-8 text, and before each timed pause, where messages are read, a line
// "=== pause" and the rows. A headless run skips its pauses, so the log is
// the only place their messages can be seen. The graphics screen is recorded
// at each wait as a line "=== graphics", 200 lines of 320 digits (each
// pixel's colour number) and the 25 rows of its text grid.
#pragma once

#include <string>

#include "console/screen_model.h"
#include "graphics/graphics_screen.h"

namespace tputil {

class ScreenLog {
 public:
  explicit ScreenLog(const std::string& path);
  ~ScreenLog();
  ScreenLog(const ScreenLog&) = delete;
  ScreenLog& operator=(const ScreenLog&) = delete;

  enum class Moment { kWait, kPause };
  void Append(const ScreenModel& screen, Moment moment);
  void Append(const GraphicsScreen& screen);

 private:
  void Write(const std::string& text);
  int fd_ = -1;
};

}  // namespace tputil
