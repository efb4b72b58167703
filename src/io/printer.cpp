#include "io/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <sstream>
#include <vector>

#include "io/failure.h"
#include "io/file_names.h"
#include "io/file_table.h"
#include "io/places.h"
#include "io/control_flow.h"

extern char** environ;

namespace tputil {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
constexpr int kWaitSliceMs = 50;

// A spooler that has gone away must come back from write() as EPIPE, a
// device fault, not as the SIGPIPE that would end the program: the signal is
// held back while the job is written, and one the write raised is taken off.
class BrokenPipeHeld {
 public:
  BrokenPipeHeld() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    was_pending_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
  }
  ~BrokenPipeHeld() {
    if (!was_pending_) {
      const timespec no_wait{0, 0};
      while (sigtimedwait(&pipe_, nullptr, &no_wait) == SIGPIPE) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  BrokenPipeHeld(const BrokenPipeHeld&) = delete;
  BrokenPipeHeld& operator=(const BrokenPipeHeld&) = delete;

 private:
  sigset_t pipe_;
  sigset_t previous_;
  bool was_pending_ = false;
};

std::vector<std::string> SplitWords(std::string_view text) {
  std::istringstream in{std::string(text)};
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// Starts the spooler `argv` reading `input`; -1 when it cannot start.
pid_t SpawnSpooler(char* const* argv, int input) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
  // The spooler's own chatter ("request id is ...") must not reach the screen.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // The program may ignore SIGPIPE; the spooler starts with it back at its
  // default, as it would from a shell.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  // In a process group of its own the spooler gets none of the terminal's
  // signals: Ctrl+Z stops the program, which can then be continued, and
  // never a spooler it is waiting for. Every way the job ends, the group
  // is ended with it.
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
  pid_t pid = -1;
  const int error = ::posix_spawnp(&pid, argv[0], &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return error == 0 ? pid : -1;
}

}  // namespace

Printer::Printer(std::string target, Clock& clock) : target_(std::move(target)), clock_(clock) {}

template <typename Done>
void Printer::WaitUntil(Done done, int place) {
  const Clock::Milliseconds start = clock_.Now();
  bool waited = false;
  try {
    while (!done()) {
      waited = true;
      if (watcher_ && !watcher_->StillWaiting(clock_.Now() - start)) Raise(FailureCode::kDeviceTimeout, place);
    }
  } catch (...) {
    if (watcher_) watcher_->WaitOver();
    Abandon();
    throw;
  }
  if (waited && watcher_) watcher_->WaitOver();
}

void Printer::Abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  buffer_.clear();
  if (child_ <= 0) return;
  // A spooler deaf to the request to end is stopped for good after a moment.
  constexpr int kGraceSlices = 10;
  ::kill(-child_, SIGTERM);
  for (int slice = 0; slice < kGraceSlices && !SpoolerEnded(); ++slice) ::poll(nullptr, 0, kWaitSliceMs);
  EndGroup();
}

bool Printer::SpoolerEnded() const {
  // Looked at, not reaped: while the spooler is unreaped its group's number
  // cannot pass to another process.
  siginfo_t ended{};
  const int looked = ::waitid(P_PID, static_cast<id_t>(child_), &ended, WEXITED | WNOHANG | WNOWAIT);
  return (looked != 0 && errno != EINTR) || (looked == 0 && ended.si_pid != 0);
}

int Printer::EndGroup() {
  // What the spooler started may outlive it in its group, which it leads.
  ::kill(-child_, SIGKILL);
  int status = 0;
  while (::waitpid(child_, &status, 0) < 0 && errno == EINTR) {
  }
  child_ = -1;
  return status;
}

Printer::~Printer() { Discard(); }

void Printer::WriteText(std::string_view text) { Send(text); }

void Printer::WriteLineEnd() { Send("\r\n"); }

void Printer::Start() {
  if (target_.empty() || target_[0] == '|') {
    StartSpooler();
  } else {
    OpenPrinterFile();
  }
}

void Printer::OpenPrinterFile() {
  const std::string path = ResolveSystemPath(target_);
  struct stat info;
  if (::stat(path.c_str(), &info) == 0 && HeldOpen(info)) Raise(FailureCode::kDeviceUnavailable, places::kPrinterStart);
  // A FIFO nobody reads refuses a non-blocking open with ENXIO, where a
  // blocking one would wait for a reader that never comes.
  fd_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  if (fd_ < 0) Raise(FailureCode::kDeviceUnavailable, places::kPrinterStart);
  // The name may have been changed to lead to a held file in the meantime.
  if (::fstat(fd_, &info) != 0 || HeldOpen(info)) {
    ::close(fd_);
    fd_ = -1;
    Raise(FailureCode::kDeviceUnavailable, places::kPrinterStart);
  }
  // Writes to a FIFO wait in slices, as for a spooler; a device keeps the
  // blocking writes its driver's time-outs are made for.
  if (!S_ISFIFO(info.st_mode)) ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
}

void Printer::StartSpooler() {
  std::vector<std::string> words = target_.empty() ? std::vector<std::string>{"lp"} : SplitWords(target_.substr(1));
  if (words.empty()) Raise(FailureCode::kDeviceUnavailable, places::kPrinterStart);
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) RaiseErrno(errno, places::kPrinterStart);
  const pid_t pid = SpawnSpooler(argv.data(), pipe_fds[0]);
  ::close(pipe_fds[0]);
  if (pid < 0) {
    ::close(pipe_fds[1]);
    Raise(FailureCode::kDeviceUnavailable, places::kPrinterStart);
  }
  // Writes that the spooler is slow to take wait in slices, like its end.
  ::fcntl(pipe_fds[1], F_SETFL, O_NONBLOCK);
  fd_ = pipe_fds[1];
  child_ = pid;
}

bool Printer::HeldOpen(const struct stat& file) const {
  return kept_off_ != nullptr && kept_off_->Holds(file.st_dev, file.st_ino);
}

void Printer::Send(std::string_view bytes) {
  if (fd_ < 0) Start();
  buffer_.append(bytes);
  if (buffer_.size() >= kBufferSize) Flush();
}

void Printer::Flush() {
  const BrokenPipeHeld held;
  std::size_t done = 0;
  while (done < buffer_.size()) {
    ssize_t wrote = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0 && errno == EAGAIN) {
      WaitUntil(
          [&] {
            pollfd output{fd_, POLLOUT, 0};
            return ::poll(&output, 1, kWaitSliceMs) != 0;
          },
          places::kPrinterWrite);
      continue;
    }
    if (wrote < 0 && errno == ETIMEDOUT) {
      // A printer device that gave up waiting: a time-out, which the top of
      // a report's page lets pass. What it did not take stays to be sent
      // again with the next output.
      buffer_.erase(0, done);
      Raise(FailureCode::kDeviceTimeout, places::kPrinterWrite);
    }
    if (wrote < 0) {
      const int error = errno;
      buffer_.clear();
      // A spooler that went away, or a printer that stopped taking data.
      Raise(error == ENOSPC ? FailureCode::kDiskFull : FailureCode::kDeviceFault, places::kPrinterWrite);
    }
    done += static_cast<std::size_t>(wrote);
  }
  buffer_.clear();
}

void Printer::EndJob() {
  if (fd_ < 0) return;
  std::optional<Failure> failure;
  try {
    Flush();
  } catch (const Failure& f) {
    failure = f;
  }
  // A wait given up has closed the job already.
  if (fd_ >= 0 && ::close(fd_) != 0 && !failure) failure = Failure(FailureCode::kDeviceFault, places::kPrinterEnd);
  fd_ = -1;
  if (child_ > 0) {
    WaitUntil(
        [&] {
          const bool ended = SpoolerEnded();
          if (!ended) ::poll(nullptr, 0, kWaitSliceMs);
          return ended;
        },
        places::kPrinterEnd);
    const int status = EndGroup();
    if (!failure && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
      failure = Failure(FailureCode::kDeviceFault, places::kPrinterEnd);
    }
  }
  ResetColumn();
  if (failure) throw *failure;
}

void Printer::Discard() {
  try {
    EndJob();
  } catch (const Failure&) {
  } catch (const SignalArrived&) {
    // The signal stays pending for the next look at the signals.
  }
}

}  // namespace tputil
