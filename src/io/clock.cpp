#include "io/clock.h"

#include <cstdio>
#include <ctime>
#include <thread>

namespace tputil {

Clock::Milliseconds SystemClock::Now() {
  return std::chrono::duration_cast<Milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

void SystemClock::Sleep(Milliseconds length) {
  if (!skip_pauses_ && length.count() > 0) std::this_thread::sleep_for(length);
}

std::string SystemClock::Today() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  return FormatDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

std::string FormatDate(int year, int month, int day) {
  // Room for any int in each part, so no value can truncate the text.
  char text[40];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", month, day, year);
  return text;
}

}  // namespace tputil
