/*
 * Builds the long table and drives one session of the binary in a fixed order: wait for the menu,
 * change the files, type the keys, collect the result.
 */
#include "support/fault_runs.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "support/binary_session.h"

namespace tputil::testing {

DbfBuilder LongStaff() {
  DbfBuilder staff;
  staff.AddField("NAME", 'C', 10);
  staff.AddField("SALARY", 'N', 8, 2);
  for (int i = 0; i < kLongStaffRecords; ++i) staff.AddRecord({"Smith", "1234.50"});
  return staff;
}

BinaryRunResult RunAfterOpening(const TempDir& dir, const std::function<void(const TempDir&)>& afterOpening,
                                const std::string& keys, const std::string& printer) {
  const std::vector<std::pair<std::string, std::string>> environment = {{"TPUTIL_PRINTER", printer}};
  BinarySession session(environment);
  // A miss is recorded but does not stop the run, so Finish still collects the result.
  EXPECT_TRUE(session.WaitForScreen("Enter choice :"));
  if (afterOpening) afterOpening(dir);
  session.Type(keys);
  return session.Finish();
}

}  // namespace tputil::testing
