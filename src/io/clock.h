// Time, pauses and the calendar behind one interface, so that tests and the
// headless console can skip a 6-second pause and fix the date.
#pragma once

#include <chrono>
#include <string>

namespace tputil {

// A day of the calendar, in the local time.
struct CalendarDate {
  int year = 0;
  int month = 0;  // 1 to 12
  int day = 0;    // 1 to 31
};

class Clock {
 public:
  using Milliseconds = std::chrono::milliseconds;
  virtual ~Clock() = default;
  // A monotonic time, for pacing frames and key timeouts.
  virtual Milliseconds Now() = 0;
  virtual void Sleep(Milliseconds length) = 0;
  virtual CalendarDate Today() = 0;
};

// The system's clock. With `skip_pauses` the pauses return at once: nobody
// reads a headless screen.
class SystemClock : public Clock {
 public:
  explicit SystemClock(bool skip_pauses = false) : skip_pauses_(skip_pauses) {}
  Milliseconds Now() override;
  void Sleep(Milliseconds length) override;
  CalendarDate Today() override;

 private:
  bool skip_pauses_;
};

// A date the way the program prints it on screens and reports: "MM-DD-YYYY".
std::string FormatDate(const CalendarDate& date);
// A date the way files for other programs carry it: "YYYY-MM-DD".
std::string FormatIsoDate(const CalendarDate& date);

}  // namespace tputil
