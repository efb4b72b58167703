// What the screen shows of a report while it prints, and the look for Esc
// that stops it: the counter of the last record printed, at the foot of the
// screen.
#pragma once

#include <cstdint>

#include "console/console.h"

namespace tputil {

class ReportProgress {
 public:
  ReportProgress(Console& console, std::int64_t recordCount) : console_(console), recordCount_(recordCount) {}

  std::int64_t printed() const { return printed_; }
  // Record `n` is the last one the output holds a line of.
  void Printed(std::int64_t n) { printed_ = n; }

  // The counter drawn again, as the part's screen lines may have scrolled it away.
  void Forget() { shown_ = 0; }
  // The counter as it stands, drawn when it changed.
  void Show();
  // The counter's first figure, drawn now: the frames are paced, and a slow
  // output (a pipe, a device) can keep the next one from coming for a long while.
  void ShowFirst() {
    if (shown_ == 0 && printed_ > 0) {
      Show();
      console_.Refresh();
    }
  }

  // True when Esc was pressed since the last look, which is taken only now
  // and then; any other key is dropped.
  bool EscPressed() { return --untilTimeCheck_ <= 0 && LookForEsc(); }

  // The clock read, and now and then the keyboard polled: EscPressed's
  // slow part, kept out of the loop over the records.
  [[gnu::noinline]] bool LookForEsc();

 private:
  Console& console_;
  const std::int64_t recordCount_;
  std::int64_t printed_ = 0;
  std::int64_t shown_ = 0;
  int untilTimeCheck_ = 1;  // the first record looks at once
  Clock::Milliseconds nextPoll_{0};
};

}  // namespace tputil
