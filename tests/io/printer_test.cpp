#include "io/printer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "io/failure.h"
#include "io/recovery.h"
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
  EXPECT_EQ(dir.Read("printer.txt"), "before\r\n");  // held until the job is handed over
  printer.EndJob();
  printer.PutLine("0123456789");
  printer.EndJob();
  EXPECT_EQ(dir.Read("printer.txt"), "before\r\n0123456789\r\nabc\r\n0123456789\r\n");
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
  bool StillWaiting(std::chrono::milliseconds waited) override {
    waits.push_back(waited);
    if (static_cast<int>(waits.size()) == patience_) throw SignalArrived{SIGINT};
    return true;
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
  // The job is given up: ending the program waits for it no more.
  printer.EndJob();
  EXPECT_EQ(watcher.waits.size(), 3u);
}

// Stands for the user at a wait for a slow spooler: Esc gives the wait up,
// Ctrl+C arrives as a signal.
class GivenUpWait : public PrinterWaitWatcher {
 public:
  explicit GivenUpWait(bool by_signal) : by_signal_(by_signal) {}
  bool StillWaiting(std::chrono::milliseconds) override {
    ++waits;
    if (by_signal_) throw SignalArrived{SIGINT};
    return false;
  }
  void WaitOver() override { ++overs; }
  int waits = 0;
  int overs = 0;

 private:
  bool by_signal_;
};

// Whether process `id` has gone: ended, or ended and not yet reaped.
bool Gone(pid_t id) {
  std::ifstream stat("/proc/" + std::to_string(id) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  return line.substr(line.rfind(')') + 2, 1) == "Z";
}

TEST(Printer, AWaitForASpoolerThatNeverEndsCanBeGivenUpAndTheSpoolerGoesWithIt) {
  for (const bool by_signal : {false, true}) {
    SCOPED_TRACE(by_signal ? "Ctrl+C" : "Esc");
    TempDir dir;
    // A spooler that never reads and never ends, with a process of its own.
    dir.Write("spool.sh", "sleep 60 &\necho $$ $! >\"$1.tmp\"; mv \"$1.tmp\" \"$1\"\nwait\n");
    ManualClock clock;
    Printer printer("|sh " + (dir / "spool.sh") + " " + (dir / "pids"), clock);
    GivenUpWait watcher(by_signal);
    printer.WatchWaits(&watcher);
    printer.PutLine("job");
    while (!dir.Exists("pids")) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (by_signal) {
      EXPECT_THROW(printer.EndJob(), SignalArrived);
    } else {
      EXPECT_EQ(JobFailure(printer), static_cast<int>(FailureCode::kDeviceTimeout));
    }
    EXPECT_EQ(watcher.waits, 1);
    EXPECT_EQ(watcher.overs, 1);
    std::istringstream pids(dir.Read("pids"));
    pid_t spooler = 0;
    pid_t its_child = 0;
    pids >> spooler >> its_child;
    for (int tries = 0; tries < 100 && !Gone(its_child); ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(Gone(spooler));
    EXPECT_TRUE(Gone(its_child));
    // The job is given up: ending the program waits for it no more.
    printer.EndJob();
    EXPECT_EQ(watcher.waits, 1);
  }
}

}  // namespace
}  // namespace tputil
