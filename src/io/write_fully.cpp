/*
 * Both loops hand a buffer to write until nothing is left, going on after a short write or EINTR.
 * WriteFully also looks for a pending termination before each write, and from then on polls for
 * room first. WriteAll has no such step, so a blocking descriptor can hold it as long as the
 * reader stalls.
 */
#include "io/write_fully.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "io/termination.h"

namespace tputil {

int WriteFully(int fd, const char* data, std::size_t size, std::size_t* written) {
  std::size_t done_here = 0;
  std::size_t& done = written ? *written : done_here;
  done = 0;
  bool ending = false;
  while (size > 0) {
    if (!ending && TerminationPending()) {
      // From here on a write returns what fits instead of waiting, and the
      // wait for room is bounded.
      ending = true;
      const int flags = ::fcntl(fd, F_GETFL);
      if (flags >= 0) ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    }
    if (ending) {
      pollfd ready{fd, POLLOUT, 0};
      const int got = ::poll(&ready, 1, static_cast<int>(kStalledReaderLimit.count()));
      if (got == 0) return EINTR;
      if (got < 0 && errno != EINTR) return errno;
    }
    const ssize_t wrote = ::write(fd, data, size);
    if (wrote < 0) {
      // Even after poll reports room, a non-blocking write can find too little and give EAGAIN;
      // going round waits again with a fresh limit.
      if (errno == EINTR || (ending && (errno == EAGAIN || errno == EWOULDBLOCK))) continue;
      return errno;
    }
    data += wrote;
    size -= static_cast<std::size_t>(wrote);
    done += static_cast<std::size_t>(wrote);
  }
  return 0;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(wrote));
  }
  return true;
}

}  // namespace tputil
