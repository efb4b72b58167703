// A thread that writes full buffers to a file while the caller fills the
// next one, so that making the bytes and the system's copying of them run
// side by side. The caller learns of a failed write at its next hand-over.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>

namespace tputil {

class BackgroundWriter {
 public:
  // Writes to `fd`, which stays the caller's; buffers are `bufferSize` bytes.
  BackgroundWriter(int fd, std::size_t bufferSize);
  // Writes what was handed over, then ends the thread.
  ~BackgroundWriter();
  BackgroundWriter(const BackgroundWriter&) = delete;
  BackgroundWriter& operator=(const BackgroundWriter&) = delete;

  // The first `size` bytes of `full` to be written after those handed over
  // before; an empty buffer to fill next. The errno of a failed earlier
  // write instead, and then of every later call: nothing is written after it.
  int HandOver(std::unique_ptr<char[]>& full, std::size_t size);
  // Waits until everything handed over is written; the errno of a failure, or 0.
  int Wait();

 private:
  void Run();

  int fd_;
  std::mutex mutex_;
  std::condition_variable wake_;  // something to write, or the end
  std::condition_variable done_;  // a write ended
  std::unique_ptr<char[]> writing_;
  std::unique_ptr<char[]> spare_;
  std::size_t size_ = 0;
  bool pending_ = false;
  bool stop_ = false;
  int error_ = 0;
  std::thread thread_;  // last: it starts once the rest is ready
};

}  // namespace tputil
