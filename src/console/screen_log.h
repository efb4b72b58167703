// A record of every screen the user was asked to answer: before each wait
// for the keyboard, the screen is appended to the file TPUTIL_SCREEN_LOG
// names, as a line "=== screen" and the 25 rows as UTF-8 text; the graphics
// screen as a line "=== graphics", 200 lines of 320 digits (each pixel's
// colour number) and the 25 rows of its text grid.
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

  void Append(const ScreenModel& screen);
  void Append(const GraphicsScreen& screen);

 private:
  void Write(const std::string& text);
  int fd_ = -1;
};

}  // namespace tputil
