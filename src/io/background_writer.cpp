/*
 * Passes one buffer at a time to a writing thread through fields guarded by the mutex. Start sets
 * pending_, Run writes with the lock released and then stores the result, and Finish waits for
 * pending_ to clear before it takes that result.
 */
#include "io/background_writer.h"

#include "io/write_fully.h"

namespace tputil {

BackgroundWriter::BackgroundWriter(int fd) : fd_(fd), thread_([this] { Run(); }) {}

BackgroundWriter::~BackgroundWriter() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void BackgroundWriter::Start(const char* data, std::size_t size) {
  std::lock_guard lock(mutex_);
  data_ = data;
  size_ = size;
  error_ = 0;
  landed_ = 0;
  pending_ = true;
  wake_.notify_one();
}

int BackgroundWriter::Finish(std::size_t& landed) {
  std::unique_lock lock(mutex_);
  done_.wait(lock, [&] { return !pending_; });
  landed = landed_;
  return error_;
}

void BackgroundWriter::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return pending_ || stop_; });
    // Stopping counts only when nothing is pending, so a write started just before destruction is
    // still carried out.
    if (!pending_) return;
    const char* data = data_;
    const std::size_t size = size_;
    lock.unlock();
    std::size_t landed = 0;
    const int error = WriteFully(fd_, data, size, &landed);
    lock.lock();
    error_ = error;
    landed_ = error != 0 ? landed : size;
    pending_ = false;
    done_.notify_all();
  }
}

}  // namespace tputil
