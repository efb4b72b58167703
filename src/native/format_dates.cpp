/*
 * Writes a day zero-padded, so that year 987 comes out as 0987.
 */
#include "native/format_dates.h"

#include <cstdio>

namespace tputil {

std::string DateText(const CivilDate& date) {
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  return text;
}

}  // namespace tputil
