#include "io/printer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <csignal>

#include "io/failure.h"
#include "console/recovery.h"
#include "support/temp_dir.h"

namespace tputil {
namespace {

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
  Printer printer(dir / "printer.txt");
  printer.SetWidth(10);
  printer.Put("0123456789abc");
  printer.NewLine();
  EXPECT_EQ(dir.Read("printer.txt"), "before\r\n");  // held until the job is handed over
  printer.EndJob();
  printer.PutLine("0123456789");
  printer.EndJob();
  EXPECT_EQ(dir.Read("printer.txt"), "before\r\n0123456789\r\nabc\r\n0123456789\r\n");
}

TEST(Printer, HandsTheJobToASpoolerCommandWithItsArguments) {
  TempDir dir;
  Printer printer("|tee -a " + (dir / "job.txt"));
  printer.PutLine("one");
  printer.EndJob();
  printer.PutLine("two");
  printer.EndJob();
  EXPECT_EQ(dir.Read("job.txt"), "one\r\ntwo\r\n");
}

TEST(Printer, ASpoolerThatCannotStartIsAnUnavailableDevice) {
  for (const char* target : {"|/nonexistent/lp", "|", "/nonexistent/folder/printer.txt"}) {
    SCOPED_TRACE(target);
    Printer printer(target);
    EXPECT_EQ(JobFailure(printer), static_cast<int>(FailureCode::kDeviceUnavailable));
  }
}

TEST(Printer, ASpoolerThatRefusesTheJobIsADeviceFault) {
  // `false` exits at once with status 1: the job is written into a pipe
  // nobody reads any more, or into one whose reader then fails. Either way
  // the program lives on to report it.
  Printer printer("|false");
  printer.Put("x");
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(JobFailure(printer), static_cast<int>(FailureCode::kDeviceFault));
  // The next job starts the spooler again.
  EXPECT_EQ(JobFailure(printer), static_cast<int>(FailureCode::kDeviceFault));
}

// Stands for a program whose user presses Ctrl+C while the spooler is slow.
class InterruptedWait : public PrinterWaitWatcher {
 public:
  void StillWaiting(std::chrono::milliseconds) override {
    ++waits;
    throw SignalArrived{SIGINT};
  }
  void WaitOver() override { ++overs; }
  int waits = 0;
  int overs = 0;
};

TEST(Printer, AWaitForASlowSpoolerCanBeGivenUp) {
  Printer printer("|sleep 2");
  InterruptedWait watcher;
  printer.WatchWaits(&watcher);
  printer.PutLine("job");
  EXPECT_THROW(printer.EndJob(), SignalArrived);
  EXPECT_EQ(watcher.waits, 1);
  EXPECT_EQ(watcher.overs, 1);
  // The job is the spooler's now: ending the program waits for it no more.
  printer.EndJob();
  EXPECT_EQ(watcher.waits, 1);
}

}  // namespace
}  // namespace tputil
