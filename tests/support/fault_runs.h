// What the binary's fault tests share: STAFF.DBF of more records than one
// read of the file brings in, so that a change made after it was opened is
// met in the middle of the work, and a run that makes the change once the
// main menu waits.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "support/binary_run.h"
#include "support/dbf_builder.h"
#include "support/temp_dir.h"

namespace tputil::testing {

inline constexpr int kLongStaffRecords = 80000;
// Its fields NAME (C 10) and SALARY (N 8,2), every record Smith, 1234.50.
inline constexpr std::size_t kLongStaffRecordWidth = 19;
DbfBuilder LongStaff();

// Runs the binary headless in `dir`, the current folder, where a database
// has been handed over: once the main menu waits, `afterOpening` (when set)
// changes the world under it, then `keys` are typed. TPUTIL_PRINTER is
// `printer`.
BinaryRunResult RunAfterOpening(const TempDir& dir, const std::function<void(const TempDir&)>& afterOpening,
                                const std::string& keys, const std::string& printer = "printer.txt");

}  // namespace tputil::testing
