#include "io/printer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include <csignal>

#include "io/failure.h"
#include "console/recovery.h"
#include "support/manual_clock.h"
#include "support/temp_dir.h"

namespace tputil {
namespace {

using testing::ManualClock;
using testing::TempDir;

// The failure code a printer job raises, 0 for none.
int JobFailure(Printer& printer) {
  try {
    printer.Put("Structure for database :STAFF.DBF");
    printer.NewLine();
    printer.EndJob();
  } catch (const Failure& failure) {
    return failure.code();
  }
  return 0;
}

TEST(Printer, AppendsEachJobToAFileTarget) {
  TempDir dir;
  dir.Write("printer.txt", "before\r\n");
  ManualClock clock;
  Printer printer(dir / "printer.txt", clock);
  printer.SetWidth(10);
  printer.Put("0123456789abc");
  printer.NewLine();
  printer.FormFeed();
  EXPECT_EQ(dir.Read("printer.txt"), "before\r\n");  // held until the job is handed over
  printer.EndJob();
  // The form feed moves the paper, not the head: a full line after it still fits.
  printer.PutLine("0123456789");
  printer.EndJob();
  EXPECT_EQ(dir.Read("printer.txt"), "before\r\n0123456789\r\nabc\r\n\f0123456789\r\n");
}

TEST(Printer, HandsTheJobToASpoolerCommandWithItsArguments) {
  TempDir dir;
  ManualClock clock;
  Printer printer("|tee -a " + (dir / "job.txt"), clock);
  printer.PutLine("one");
  printer.EndJob();
  printer.PutLine("two");
  printer.EndJob();
  EXPECT_EQ(dir.Read("job.txt"), "one\r\ntwo\r\n");
}

TEST(Printer, ASpoolerThatCannotStartIsAnUnavailableDevice) {
  for (const char* target : {"|/nonexistent/lp", "|", "/nonexistent/folder/printer.txt"}) {
    SCOPED_TRACE(target);
    ManualClock clock;
    Printer printer(target, clock);
    EXPECT_EQ(JobFailure(printer), static_cast<int>(FailureCode::kDeviceUnavailable));
  }
}

TEST(Printer, ASpoolerThatRefusesTheJobIsADeviceFault) {
  // `false` exits at once with status 1: the job is written into a pipe
  // nobody reads any more, or into one whose reader then fails. Either way
  // the program lives on to report it.
  ManualClock clock;
  Printer printer("|false", clock);
  printer.Put("x");
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(JobFailure(printer), static_cast<int>(FailureCode::kDeviceFault));
  // The next job starts the spooler again.
  EXPECT_EQ(JobFailure(printer), static_cast<int>(FailureCode::kDeviceFault));
}

// Stands for a program whose user presses Ctrl+C while the spooler is slow,
// after `patience` looks at the wait.
class InterruptedWait : public PrinterWaitWatcher {
 public:
  explicit InterruptedWait(int patience) : patience_(patience) {}
  void StillWaiting(std::chrono::milliseconds waited) override {
    waits.push_back(waited);
    if (static_cast<int>(waits.size()) == patience_) throw SignalArrived{SIGINT};
  }
  void WaitOver() override { ++overs; }
  std::vector<std::chrono::milliseconds> waits;
  int overs = 0;

 private:
  int patience_;
};

// The wait is timed by the program's clock, whose every look here moves it
// on 200 ms.
TEST(Printer, AWaitForASlowSpoolerCanBeGivenUp) {
  ManualClock clock;
  clock.set_step(std::chrono::milliseconds(200));
  Printer printer("|sleep 2", clock);
  InterruptedWait watcher(3);
  printer.WatchWaits(&watcher);
  printer.PutLine("job");
  EXPECT_THROW(printer.EndJob(), SignalArrived);
  using std::chrono::milliseconds;
  EXPECT_EQ(watcher.waits, (std::vector<milliseconds>{milliseconds(200), milliseconds(400), milliseconds(600)}));
  EXPECT_EQ(watcher.overs, 1);
  // The job is the spooler's now: ending the program waits for it no more.
  printer.EndJob();
  EXPECT_EQ(watcher.waits.size(), 3u);
}

}  // namespace
}  // namespace tputil
