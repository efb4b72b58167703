#include "io/background_job.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace tputil {
namespace background_job_test {

// The caller and the jobs take turns at plain memory: Wait is the hand-off,
// so each side sees all the other wrote (the thread sanitizer's build checks
// that no turn overlaps).
TEST(BackgroundJob, EachSideSeesWhatTheOtherWroteBeforeWait) {
  std::vector<int> turns;
  BackgroundJob job;
  job.Wait();  // with no job started, at once
  for (int k = 0; k < 50; ++k) {
    turns.push_back(2 * k);
    job.Start([&turns, k] { turns.push_back(turns.back() == 2 * k ? 2 * k + 1 : -1); });
    job.Wait();
    ASSERT_EQ(turns.back(), 2 * k + 1);
  }
  EXPECT_EQ(turns.size(), 100u);
}

TEST(BackgroundJob, TheEndWaitsForTheJobInHand) {
  std::atomic<bool> go = false;
  int result = 0;
  {
    BackgroundJob job;
    job.Start([&] {
      while (!go.load()) {
      }
      result = 7;
    });
    go = true;
  }
  EXPECT_EQ(result, 7);
}

TEST(BackgroundJobDeathTest, AStartWithoutWaitAndAThrowingJobEndTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Refused whether or not the first job has ended: the caller never took
  // its writes over.
  EXPECT_DEATH(
      {
        BackgroundJob job;
        job.Start([] {});
        job.Start([] {});
      },
      "started before the one in hand was waited for");
  EXPECT_DEATH(
      {
        BackgroundJob job;
        job.Start([] { throw 1; });
        job.Wait();
      },
      "terminate");
}

}  // namespace background_job_test
}  // namespace tputil
