// A thread of its own that runs one job at a time while the caller goes on:
// the system's copying of one buffer beside the making of the next.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace tputil {

class BackgroundJob {
 public:
  // The thread takes no signal sent to the process, so that the main
  // thread's blocking calls are the ones a signal interrupts.
  BackgroundJob();
  // Waits for the job in hand, then ends the thread.
  ~BackgroundJob();
  BackgroundJob(const BackgroundJob&) = delete;
  BackgroundJob& operator=(const BackgroundJob&) = delete;

  // Starts `job`; the one started before must have been waited for, since
  // Wait is where its writes are handed over: a Start without it is a fault
  // of the caller, and ends the program with a message on standard error.
  // What the job writes the caller may read once Wait returns.
  //
  // A job must not throw: it hands its failure back through what it writes
  // (an errno, an exception_ptr). An exception that escapes a job ends the
  // program through std::terminate, as from any thread's body; it never
  // reaches Wait.
  void Start(std::function<void()> job);
  // Until the job started last has ended; at once when there is none.
  void Wait();

 private:
  void Run() noexcept;

  std::mutex mutex_;
  std::condition_variable wake_;  // a job to run, or the end
  std::condition_variable done_;  // the job ended
  std::function<void()> job_;
  bool pending_ = false;   // started and not yet ended
  bool unwaited_ = false;  // started and not yet waited for
  bool stop_ = false;
  std::thread thread_;  // last: it starts once the rest is ready
};

}  // namespace tputil
