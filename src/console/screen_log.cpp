#include "console/screen_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "io/cp437.h"

namespace tputil {

ScreenLog::ScreenLog(const std::string& path) {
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
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t wrote = ::write(fd_, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return;  // a log that cannot be written is given up, never the session
    done += static_cast<std::size_t>(wrote);
  }
}

}  // namespace tputil
