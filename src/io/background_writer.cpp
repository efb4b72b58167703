#include "io/background_writer.h"

#include "io/write_fully.h"

namespace tputil {

BackgroundWriter::BackgroundWriter(int fd, std::size_t bufferSize)
    : fd_(fd), spare_(std::make_unique_for_overwrite<char[]>(bufferSize)), thread_([this] { Run(); }) {}

BackgroundWriter::~BackgroundWriter() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

int BackgroundWriter::HandOver(std::unique_ptr<char[]>& full, std::size_t size) {
  std::unique_lock lock(mutex_);
  done_.wait(lock, [&] { return !pending_; });
  if (error_ != 0) return error_;
  writing_ = std::move(full);
  full = std::move(spare_);
  size_ = size;
  pending_ = true;
  wake_.notify_one();
  return 0;
}

int BackgroundWriter::Wait() {
  std::unique_lock lock(mutex_);
  done_.wait(lock, [&] { return !pending_; });
  return error_;
}

void BackgroundWriter::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return pending_ || stop_; });
    if (!pending_) return;
    const bool failed = error_ != 0;
    lock.unlock();
    const int error = failed ? 0 : WriteFully(fd_, writing_.get(), size_);
    lock.lock();
    if (error != 0) error_ = error;
    spare_ = std::move(writing_);
    pending_ = false;
    done_.notify_all();
  }
}

}  // namespace tputil
