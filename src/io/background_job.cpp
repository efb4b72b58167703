#include "io/background_job.h"

#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace tputil {
namespace {

// The thread is started with every signal blocked that is sent rather than
// caused: a fault in the thread itself still reaches the crash handlers, and
// a write of its into a pipe whose reader has gone ends the program as one of
// the main thread's would (the menu ignores SIGPIPE).
std::thread StartWithSignalsBlocked(std::function<void()> body) {
  sigset_t blocked;
  sigfillset(&blocked);
  for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS, SIGPIPE}) sigdelset(&blocked, signal);
  sigset_t previous;
  ::pthread_sigmask(SIG_SETMASK, &blocked, &previous);
  std::thread thread(std::move(body));
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return thread;
}

[[noreturn]] void StartedUnwaited() {
  std::fputs("tputil: a background job was started before the one in hand was waited for\n", stderr);
  std::abort();
}

}  // namespace

BackgroundJob::BackgroundJob() : thread_(StartWithSignalsBlocked([this] { Run(); })) {}

BackgroundJob::~BackgroundJob() {
  {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return !pending_; });
    stop_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void BackgroundJob::Start(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    if (unwaited_) StartedUnwaited();
    job_ = std::move(job);
    pending_ = true;
    unwaited_ = true;
  }
  wake_.notify_one();
}

void BackgroundJob::Wait() {
  std::unique_lock lock(mutex_);
  done_.wait(lock, [&] { return !pending_; });
  unwaited_ = false;
}

void BackgroundJob::Run() noexcept {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return pending_ || stop_; });
    if (!pending_) return;
    std::function<void()> job = std::move(job_);
    lock.unlock();
    job();
    lock.lock();
    pending_ = false;
    done_.notify_all();
  }
}

}  // namespace tputil
