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

  // Starts `job`; the one started before must have been waited for. What it
  // writes the caller may read once Wait returns.
  void Start(std::function<void()> job);
  // Until the job started last has ended; at once when there is none.
  void Wait();

 private:
  void Run();

  std::mutex mutex_;
  std::condition_variable wake_;  // a job to run, or the end
  std::condition_variable done_;  // the job ended
  std::function<void()> job_;
  bool pending_ = false;
  bool stop_ = false;
  std::thread thread_;  // last: it starts once the rest is ready
};

}  // namespace tputil
