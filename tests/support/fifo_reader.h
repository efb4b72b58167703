// A FIFO that a test reads from while the program writes into it, so that
// the program's output can be held up and let go at will.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <string>

namespace tputil::testing {

class FifoReader {
 public:
  explicit FifoReader(const std::string& path) {
    ::mkfifo(path.c_str(), 0600);
    // Without a writer yet, a non-blocking open succeeds at once.
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
  }
  ~FifoReader() {
    if (fd_ >= 0) ::close(fd_);
  }
  FifoReader(const FifoReader&) = delete;
  FifoReader& operator=(const FifoReader&) = delete;

  // Reads about `bytes`, or less when nothing comes for a second.
  void Read(std::size_t bytes) {
    char buffer[65536];
    while (bytes > 0) {
      pollfd ready{fd_, POLLIN, 0};
      if (::poll(&ready, 1, 1000) <= 0) return;
      const ssize_t got = ::read(fd_, buffer, std::min(bytes, sizeof buffer));
      if (got <= 0) {
        if (got < 0 && errno == EAGAIN) continue;
        return;
      }
      bytes -= static_cast<std::size_t>(got);
    }
  }
  // Reads until the writer closes its end.
  void ReadToEnd() {
    char buffer[65536];
    for (;;) {
      pollfd ready{fd_, POLLIN, 0};
      if (::poll(&ready, 1, 10000) <= 0) return;
      const ssize_t got = ::read(fd_, buffer, sizeof buffer);
      if (got == 0 || (got < 0 && errno != EAGAIN)) return;
    }
  }

 private:
  int fd_ = -1;
};

}  // namespace tputil::testing
