/*
 * Appends text snapshots of the screens to a log file, each under its own heading line. The
 * descriptor opened by the constructor is held until destruction, and both forms of Append go out
 * through Write, which does nothing when the open failed.
 */
#include "console/screen_log.h"

#include <fcntl.h>
#include <unistd.h>

#include "io/cp437.h"
#include "io/write_fully.h"

namespace tputil {

ScreenLog::ScreenLog(const std::string& path) {
  // O_APPEND keeps what earlier runs recorded.
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
}

ScreenLog::~ScreenLog() {
  if (fd_ >= 0) ::close(fd_);
}

void ScreenLog::Append(const ScreenModel& screen, Moment moment) {
  Write((moment == Moment::kWait ? "=== screen\n" : "=== pause\n") + screen.ToText());
}

void ScreenLog::Append(const GraphicsScreen& screen) {
  std::string text = "=== graphics\n" + screen.PixelRows();
  for (int row = 1; row <= GraphicsScreen::kTextRows; ++row) {
    std::string bytes = screen.TextRowBytes(row);
    bytes.erase(bytes.find_last_not_of(' ') + 1);
    text += Cp437ToUtf8(bytes) + "\n";
  }
  Write(text);
}

void ScreenLog::Write(const std::string& text) {
  if (fd_ < 0) return;
  // A log that cannot be written is given up, never the session.
  WriteAll(fd_, text);
}

}  // namespace tputil
