#include "io/parallel_runs.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <map>
#include <optional>

#include "io/failure.h"

extern char** environ;

namespace tputil {
namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// The running children, for a signal handler to pass a signal on to.
constexpr int kMostChildren = 1024;
std::atomic<pid_t> g_children[kMostChildren];
static_assert(std::atomic<pid_t>::is_always_lock_free, "a signal handler reads the list");

void PassOnAndEnd(int signal) {
  for (auto& child : g_children) {
    const pid_t pid = child.load();
    if (pid > 0) ::kill(pid, signal);
  }
  // The children end by their own handlers, which remove what they wrote.
  for (auto& child : g_children) {
    const pid_t pid = child.load();
    if (pid > 0) ::waitpid(pid, nullptr, 0);
  }
  std::raise(signal);
}

// Installs the passing on for the life of a run, where the signal is not
// ignored; puts the earlier handlers back at its end.
class PassedOnSignals {
 public:
  PassedOnSignals() {
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
      ::sigaction(kEndingSignals[i], nullptr, &old_[i]);
      if (old_[i].sa_handler == SIG_IGN) continue;
      struct sigaction action {};
      action.sa_handler = PassOnAndEnd;
      sigemptyset(&action.sa_mask);
      action.sa_flags = SA_RESETHAND | SA_NODEFER;
      ::sigaction(kEndingSignals[i], &action, nullptr);
    }
  }
  ~PassedOnSignals() {
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) ::sigaction(kEndingSignals[i], &old_[i], nullptr);
  }
  PassedOnSignals(const PassedOnSignals&) = delete;
  PassedOnSignals& operator=(const PassedOnSignals&) = delete;

 private:
  struct sigaction old_[std::size(kEndingSignals)];
};

struct Running {
  std::size_t index;
  pid_t pid;
  int slot;
  int output = -1;  // read ends of its pipes; -1 once they end
  int errors = -1;
  RunResult result;
};

int FreeSlot() {
  for (int i = 0; i < kMostChildren; ++i) {
    if (g_children[i].load() == 0) return i;
  }
  return -1;
}

// Starts `command` with its standard output and error into new pipes;
// nothing when it cannot be started, with the reason in `why`.
std::optional<Running> Start(std::size_t index, const std::vector<std::string>& command, std::string& why) {
  int out[2];
  int err[2];
  if (::pipe2(out, O_CLOEXEC) != 0) {
    why = FailureCodeName(static_cast<int>(FailureCodeFromErrno(errno)));
    return std::nullopt;
  }
  if (::pipe2(err, O_CLOEXEC) != 0) {
    why = FailureCodeName(static_cast<int>(FailureCodeFromErrno(errno)));
    ::close(out[0]);
    ::close(out[1]);
    return std::nullopt;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setpgroup(&attributes, 0);
  // The child starts with no signal held back and the default dispositions
  // this program found, whatever the run's own handlers are.
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (const int signal : kEndingSignals) {
    struct sigaction current;
    if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler != SIG_IGN) sigaddset(&defaults, signal);
  }
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  std::vector<char*> argv;
  for (const std::string& argument : command) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  // A signal that came between the start and the listing would miss the child.
  sigset_t ending;
  sigset_t before;
  sigemptyset(&ending);
  for (const int signal : kEndingSignals) sigaddset(&ending, signal);
  ::pthread_sigmask(SIG_BLOCK, &ending, &before);
  Running running{index, 0, FreeSlot(), out[0], err[0], {}};
  const int error = ::posix_spawn(&running.pid, argv[0], &actions, &attributes, argv.data(), environ);
  if (error == 0 && running.slot >= 0) g_children[running.slot].store(running.pid);
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(out[1]);
  ::close(err[1]);
  if (error != 0) {
    ::close(out[0]);
    ::close(err[0]);
    why = FailureCodeName(static_cast<int>(FailureCodeFromErrno(error, command[0])));
    return std::nullopt;
  }
  return running;
}

// Reads what is there from `fd` onto `to`; closes it and sets it to -1 at its end.
void Drain(int& fd, std::string& to) {
  char buffer[65536];
  const ssize_t got = ::read(fd, buffer, sizeof buffer);
  if (got > 0) {
    to.append(buffer, static_cast<std::size_t>(got));
  } else if (got == 0 || errno != EINTR) {
    ::close(fd);
    fd = -1;
  }
}

int StatusOf(int wait_status) {
  if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
  return 1;
}

// Waits for some output of the running commands, and reaps those whose
// pipes have both ended; the finished ones move to `finished`.
void Step(std::vector<Running>& running, std::map<std::size_t, RunResult>& finished) {
  std::vector<pollfd> polled;
  for (const Running& run : running) {
    for (const int fd : {run.output, run.errors}) {
      if (fd >= 0) polled.push_back({fd, POLLIN, 0});
    }
  }
  if (polled.empty()) return;
  if (::poll(polled.data(), polled.size(), -1) < 0) return;  // EINTR: the next step looks again
  for (auto it = running.begin(); it != running.end();) {
    for (const pollfd& p : polled) {
      if (p.revents == 0) continue;
      if (p.fd == it->output) Drain(it->output, it->result.output);
      else if (p.fd == it->errors) Drain(it->errors, it->result.errors);
    }
    if (it->output >= 0 || it->errors >= 0) {
      ++it;
      continue;
    }
    int status = 0;
    while (::waitpid(it->pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (it->slot >= 0) g_children[it->slot].store(0);
    it->result.status = StatusOf(status);
    finished[it->index] = std::move(it->result);
    it = running.erase(it);
  }
}

}  // namespace

void RunSideBySide(const std::vector<std::vector<std::string>>& commands, unsigned atOnce,
                   const std::function<void(std::size_t, const RunResult&)>& done) {
  const PassedOnSignals passing_on;
  std::vector<Running> running;
  std::map<std::size_t, RunResult> finished;
  std::size_t next = 0;
  std::size_t told = 0;
  const std::size_t most = std::max(1u, std::min<unsigned>(atOnce, kMostChildren));
  while (told < commands.size()) {
    while (next < commands.size() && running.size() < most) {
      std::string why;
      if (std::optional<Running> started = Start(next, commands[next], why)) {
        running.push_back(std::move(*started));
      } else {
        finished[next] = {127, "", "tputil: " + commands[next][0] + ": cannot be started: " + why + "\n"};
      }
      ++next;
    }
    Step(running, finished);
    for (auto it = finished.find(told); it != finished.end(); it = finished.find(told)) {
      done(told, it->second);
      finished.erase(it);
      ++told;
    }
  }
}

std::string OwnProgramPath() {
  char path[4096];
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

unsigned ProcessorCount() {
  cpu_set_t set;
  if (::sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
  const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<unsigned>(online) : 1u;
}

}  // namespace tputil
