#include "io/clock.h"

#include <time.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <thread>

namespace tputil {

// The terminal asks the time after every print, millions of times in an
// export: the coarse clock is read without a system call, and its few
// milliseconds of grain are fine for pacing frames and waiting for keys.
Clock::Milliseconds SystemClock::Now() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return Milliseconds{static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000};
}

void SystemClock::Sleep(Milliseconds length) {
  if (!skip_pauses_ && length.count() > 0) std::this_thread::sleep_for(length);
}

CalendarDate SystemClock::Today() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  return CalendarDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

// Room for any int in each part, so no value can truncate the text.
std::string FormatDate(const CalendarDate& date) {
  char text[40];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", date.month, date.day, date.year);
  return text;
}

std::string FormatIsoDate(const CalendarDate& date) {
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  return text;
}

}  // namespace tputil
