#include "console/screen_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace tputil {

ScreenLog::ScreenLog(const std::string& path) {
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
}

ScreenLog::~ScreenLog() {
  if (fd_ >= 0) ::close(fd_);
}

void ScreenLog::Append(const ScreenModel& screen, Moment moment) {
  if (fd_ < 0) return;
  const std::string text = (moment == Moment::kWait ? "=== screen\n" : "=== pause\n") + screen.ToText();
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t wrote = ::write(fd_, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return;  // a log that cannot be written is given up, never the session
    done += static_cast<std::size_t>(wrote);
  }
}

}  // namespace tputil
