#include "cli/progress_line.h"

#include <unistd.h>

#include <string>

#include "io/write_fully.h"

namespace tputil {
namespace {

constexpr auto kFirstShown = std::chrono::milliseconds(300);
constexpr auto kBetweenUpdates = std::chrono::milliseconds(250);

}  // namespace

ProgressLine::ProgressLine(int fd, std::int64_t total)
    : fd_(fd), terminal_(::isatty(fd) == 1), total_(total), next_(Clock::now() + kFirstShown) {}

void ProgressLine::Update(std::int64_t written) {
  if (!terminal_) return;
  const Clock::time_point now = Clock::now();
  if (now < next_) return;
  next_ = now + kBetweenUpdates;
  // A terminal that fails only loses the count.
  WriteAll(fd_, "\r" + std::to_string(written) + " of " + std::to_string(total_) + " records written\x1b[K");
  shown_ = true;
}

void ProgressLine::Erase() {
  if (!shown_) return;
  WriteAll(fd_, "\r\x1b[K");
  shown_ = false;
}

}  // namespace tputil
