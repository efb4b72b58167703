// Time, pauses and the calendar behind one interface, so that tests and the
// headless console can skip a 6-second pause and fix the date.
#pragma once

#include <chrono>
#include <string>

namespace tputil {

class Clock {
 public:
  using Milliseconds = std::chrono::milliseconds;
  virtual ~Clock() = default;
  // A monotonic time, for pacing frames and key timeouts.
  virtual Milliseconds Now() = 0;
  virtual void Sleep(Milliseconds length) = 0;
  // Today as "MM-DD-YYYY".
  virtual std::string Today() = 0;
};

// The system's clock. With `skip_pauses` the pauses return at once: nobody
// reads a headless screen.
class SystemClock : public Clock {
 public:
  explicit SystemClock(bool skip_pauses = false) : skip_pauses_(skip_pauses) {}
  Milliseconds Now() override;
  void Sleep(Milliseconds length) override;
  std::string Today() override;

 private:
  bool skip_pauses_;
};

// Formats a calendar date the way the program prints it: "MM-DD-YYYY".
std::string FormatDate(int year, int month, int day);

}  // namespace tputil
