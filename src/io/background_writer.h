// A thread that writes one buffer to a file at a time while the caller fills
// the next, so that making the bytes and the system's copying of them run
// side by side.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>

namespace tputil {

class BackgroundWriter {
 public:
  // Writes to `fd`, which stays the caller's.
  explicit BackgroundWriter(int fd);
  // Waits for the write in hand, then ends the thread.
  ~BackgroundWriter();
  BackgroundWriter(const BackgroundWriter&) = delete;
  BackgroundWriter& operator=(const BackgroundWriter&) = delete;

  // Starts writing `size` bytes from `data`, which stay untouched until
  // Finish; one write at a time.
  void Start(const char* data, std::size_t size);
  // Waits for the write started last: 0, or its errno with the bytes the
  // file took in `landed`.
  int Finish(std::size_t& landed);

 private:
  void Run();

  int fd_;
  std::mutex mutex_;
  std::condition_variable wake_;  // a write to do, or the end
  std::condition_variable done_;  // the write ended
  const char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t landed_ = 0;
  int error_ = 0;
  bool pending_ = false;
  bool stop_ = false;
  std::thread thread_;  // last: it starts once the rest is ready
};

}  // namespace tputil
