#include "io/recovery.h"

#include <gtest/gtest.h>

namespace tputil {
namespace {

[[noreturn]] void FailHere() { Raise(FailureCode::kFileNotFound, 1); }

TEST(RecoveryPoints, AGuardHandlesOnlyWhileItsOwnPointIsCurrent) {
  RecoveryPoints recovery;
  int handled = 0;
  recovery.Guard(
      RecoveryPoint::kHelpFile,
      [&] {
        EXPECT_EQ(recovery.current(), RecoveryPoint::kHelpFile);
        FailHere();
      },
      [&](const Failure&) { ++handled; });
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(recovery.current(), RecoveryPoint::kHelpFile);

  // The body moved on to another point: its failure is not this guard's.
  EXPECT_THROW(recovery.Guard(
                   RecoveryPoint::kHelpFile,
                   [&] {
                     recovery.Install(RecoveryPoint::kGeneral);
                     FailHere();
                   },
                   [&](const Failure&) { ++handled; }),
               Failure);
  EXPECT_EQ(handled, 1);

  // An inner guard that took over leaves the outer one out of it too.
  EXPECT_THROW(recovery.Guard(
                   RecoveryPoint::kRestartReport,
                   [&] {
                     recovery.Guard(
                         RecoveryPoint::kPageTop, [] { FailHere(); }, [](const Failure& failure) { throw failure; });
                   },
                   [&](const Failure&) { ++handled; }),
               Failure);
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(recovery.current(), RecoveryPoint::kPageTop);
}

}  // namespace
}  // namespace tputil
