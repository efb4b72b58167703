/*
 * Repaints a single terminal line with the number of records written, at most once per interval.
 * The constructor sets when the first paint is due, and Update returns early until then. Erase
 * blanks the line only if one was painted, so calling it twice is harmless.
 */
#include "cli/progress_line.h"

#include <unistd.h>

#include <string>

#include "io/write_fully.h"

namespace tputil {
namespace {

constexpr Clock::Milliseconds kFirstShown{300};
constexpr Clock::Milliseconds kBetweenUpdates{250};

}  // namespace

ProgressLine::ProgressLine(int fd, std::int64_t total, Clock& clock)
    : fd_(fd), terminal_(::isatty(fd) == 1), total_(total), clock_(clock), next_(clock.Now() + kFirstShown) {}

void ProgressLine::Update(std::int64_t written) {
  if (!terminal_) return;
  const Clock::Milliseconds now = clock_.Now();
  if (now < next_) return;
  // Counted from this paint, not from the time it was due, so a late call is not followed by a
  // burst.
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
