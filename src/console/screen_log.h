// A record of what the user was shown, in the file TPUTIL_SCREEN_LOG names:
// before each wait for the keyboard a line "=== screen" and the 25 rows as
// UTF-8 text, and before each timed pause, where messages are read, a line
// "=== pause" and the rows. A headless run skips its pauses, so the log is
// the only place their messages can be seen.
#pragma once

#include <string>

#include "console/screen_model.h"

namespace tputil {

class ScreenLog {
 public:
  explicit ScreenLog(const std::string& path);
  ~ScreenLog();
  ScreenLog(const ScreenLog&) = delete;
  ScreenLog& operator=(const ScreenLog&) = delete;

  enum class Moment { kWait, kPause };
  void Append(const ScreenModel& screen, Moment moment);

 private:
  int fd_ = -1;
};

}  // namespace tputil
