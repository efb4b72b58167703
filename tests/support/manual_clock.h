// A clock for tests that moves only when told: pauses pass at once, and a
// test sets the time and the date it needs instead of waiting for them.
#pragma once

#include "io/clock.h"

namespace tputil::testing {

class ManualClock : public Clock {
 public:
  // Each look at the time moves it on by the step (none unless set), as
  // real work between two looks would.
  Milliseconds Now() override { return now_ += step_; }
  void Sleep(Milliseconds length) override {
    now_ += length;
    slept_ += length;
  }
  CalendarDate Today() override { return today_; }

  void Advance(Milliseconds length) { now_ += length; }
  Milliseconds slept() const { return slept_; }
  void set_step(Milliseconds step) { step_ = step; }
  void set_today(CalendarDate today) { today_ = today; }

 private:
  Milliseconds now_{0};
  Milliseconds slept_{0};
  Milliseconds step_{0};
  CalendarDate today_{2026, 6, 15};
};

}  // namespace tputil::testing
