#include "console/headless_backend.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "io/control_flow.h"
#include "io/termination.h"

namespace tputil {
namespace {

extern "C" void OnEndingSignal(int signal) { g_terminating_signal = signal; }

}  // namespace

HeadlessBackend::HeadlessBackend(int input_fd) : input_fd_(input_fd) {
  g_terminating_signal = 0;
  // Not restarted: a read that waits for the script gives way at once. A
  // signal ignored when the program was started (nohup) stays ignored.
  struct sigaction action {};
  action.sa_handler = OnEndingSignal;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < kCaught.size(); ++i) {
    ::sigaction(kCaught[i], &action, &previous_[i]);
    if (previous_[i].sa_handler == SIG_IGN) ::sigaction(kCaught[i], &previous_[i], nullptr);
  }
}

HeadlessBackend::~HeadlessBackend() {
  for (std::size_t i = 0; i < kCaught.size(); ++i) ::sigaction(kCaught[i], &previous_[i], nullptr);
}

void HeadlessBackend::TakeSignals() const {
  if (TerminationPending()) throw SignalArrived{g_terminating_signal};
}

std::optional<PcKey> HeadlessBackend::PollKey() {
  TakeSignals();
  return std::nullopt;
}

std::optional<PcKey> HeadlessBackend::PollKeyInWait() {
  TakeSignals();
  for (;;) {
    KeyDecoder ahead = decoder_;
    if (const auto key = ahead.Next(ended_)) {
      if (*key != CharacterKey(keys::kEscape)) return std::nullopt;
      decoder_ = ahead;
      return key;
    }
    if (ended_ || !InputWaiting()) return std::nullopt;
    ReadInput();
  }
}

PcKey HeadlessBackend::WaitKey() {
  for (;;) {
    TakeSignals();
    if (auto key = decoder_.Next(ended_)) return *key;
    if (ended_) throw InputEnded{};
    ReadInput();
  }
}

void HeadlessBackend::ReadInput() {
  // What is read from a pipe cannot be put back for a module started in
  // this one's place: a pipe is read a byte at a time, so that no key
  // meant for the module is taken before it starts.
  if (!seekable_) seekable_ = ::lseek(input_fd_, 0, SEEK_CUR) >= 0 ? 1 : 0;
  char bytes[256];
  const ssize_t got = ::read(input_fd_, bytes, *seekable_ ? sizeof bytes : 1);
  if (got < 0 && errno == EINTR) return;
  if (got <= 0) {
    ended_ = true;
    return;
  }
  for (ssize_t i = 0; i < got; ++i) decoder_.Feed(bytes[i]);
}

bool HeadlessBackend::InputWaiting() const {
  pollfd input{input_fd_, POLLIN, 0};
  return ::poll(&input, 1, 0) > 0;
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
