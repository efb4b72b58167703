/*
 * Feeds the error handler one scripted answer and checks its message rows and single beep.
 */
#include "shell/general_error.h"

#include <gtest/gtest.h>

#include "support/scripted_console.h"

namespace tputil {
namespace {

TEST(GeneralErrorHandler, ReportsCodeAndPlaceInTheirColumns) {
  testing::ScriptedConsole run;
  run.backend.Type("anything\r");
  GeneralErrorHandler(run.console, Failure(FailureCode::kFileNotFound, 120));
  EXPECT_EQ(run.Row(3), "********* ERROR DETECTED  REFERENCE: 53    120");
  // Index 42 is the blank, so the digits start in column 44.
  EXPECT_EQ(run.Row(3).find(" 120"), 42u);
  EXPECT_EQ(run.Row(5), "PRESS ENTER anything");
  EXPECT_EQ(run.backend.bells(), 1);
}

}  // namespace
}  // namespace tputil
