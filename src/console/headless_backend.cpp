#include "console/headless_backend.h"

#include <unistd.h>

#include <cerrno>

#include "io/recovery.h"

namespace tputil {

PcKey HeadlessBackend::WaitKey() {
  for (;;) {
    if (auto key = decoder_.Next(ended_)) return *key;
    if (ended_) throw InputEnded{};
    // What is read from a pipe cannot be put back for a module started in
    // this one's place: a pipe is read a byte at a time, so that no key
    // meant for the module is taken before it starts.
    if (!seekable_) seekable_ = ::lseek(input_fd_, 0, SEEK_CUR) >= 0 ? 1 : 0;
    char bytes[256];
    ssize_t got = ::read(input_fd_, bytes, *seekable_ ? sizeof bytes : 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ended_ = true;
      continue;
    }
    for (ssize_t i = 0; i < got; ++i) decoder_.Feed(bytes[i]);
  }
}

void HeadlessBackend::HandBack() {
  // A pipe cannot take bytes back: what was read ahead from one stays here.
  const std::size_t unused = decoder_.Unused();
  if (unused > 0 && ::lseek(input_fd_, -static_cast<off_t>(unused), SEEK_CUR) >= 0) {
    decoder_.Clear();
    ended_ = false;
  }
}

}  // namespace tputil
