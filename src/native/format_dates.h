// How far back each native format holds dates, and how a day is written in
// the summary.
#pragma once

#include <string>

#include "dbf/field_values.h"
#include "native/native_columns.h"

namespace tputil {

// The first day `format` holds as a date; earlier ones are missing there.
// SPSS and SAS reckon days in the Gregorian calendar from its first day and
// take none before it; Stata's daily dates begin on 1 January 100.
inline CivilDate EarliestDate(NativeFormat format) {
  switch (format) {
    case NativeFormat::kSav:
    case NativeFormat::kXpt: return kGregorianStart;
    case NativeFormat::kDta: return {100, 1, 1};
    case NativeFormat::kCsv:
    case NativeFormat::kParquet:
    case NativeFormat::kSqlite: break;
  }
  return {1, 1, 1};
}

// YYYY-MM-DD.
std::string DateText(const CivilDate& date);

}  // namespace tputil
