#include "io/staged_output.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "io/failure.h"
#include "io/places.h"

namespace tputil {
namespace {

// The temporaries a signal removes: slots a signal handler can read, a path
// each, taken and given back with atomic stores.
struct Slot {
  enum : int { kFree, kTaken, kReady };
  std::atomic<int> state{kFree};
  char path[PATH_MAX];
};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler reads the slots");

// More than a run of many databases at once keeps open; one without a slot
// is still written and renamed, only a signal would leave it behind.
constexpr int kSlots = 64;
Slot g_slots[kSlots];

int TakeSlot(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  for (int i = 0; i < kSlots; ++i) {
    int free = Slot::kFree;
    if (!g_slots[i].state.compare_exchange_strong(free, Slot::kTaken)) continue;
    std::memcpy(g_slots[i].path, path.c_str(), path.size() + 1);
    g_slots[i].state.store(Slot::kReady, std::memory_order_release);
    return i;
  }
  return -1;
}

void GiveBack(int slot) {
  if (slot >= 0) g_slots[slot].state.store(Slot::kFree, std::memory_order_release);
}

// unlink and raise are safe in a signal handler. The handler was reset to
// the default as it was entered, and the signal is not held back, so the
// raise ends the program as the signal would have.
void RemoveTemporariesAndEnd(int signal) {
  for (Slot& slot : g_slots) {
    if (slot.state.load(std::memory_order_acquire) == Slot::kReady) ::unlink(slot.path);
  }
  std::raise(signal);
}

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};

// The ending signals held back while it lives, on this thread.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t ending;
    sigemptyset(&ending);
    for (const int signal : kEndingSignals) sigaddset(&ending, signal);
    ::pthread_sigmask(SIG_BLOCK, &ending, &before_);
  }
  ~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t before_;
};

// The permissions a new file would get: 0666 less the process's mask.
mode_t NewFileMode() {
  static const mode_t mask = [] {
    const mode_t old = ::umask(022);
    ::umask(old);
    return old;
  }();
  return 0666 & ~mask;
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string OwnName(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Where a link to a file leads, so that the file itself is replaced, as a
// write through the link would have changed it.
std::string LinkTarget(const std::string& name) {
  char resolved[PATH_MAX];
  return ::realpath(name.c_str(), resolved) ? std::string(resolved) : name;
}

}  // namespace

StagedOutput::StagedOutput(const std::string& name, int place) : name_(name), target_(name) {
  if (name.empty()) Raise(FailureCode::kBadFileName, place);
  struct stat info;
  const bool exists = ::stat(name.c_str(), &info) == 0;
  struct stat entry;
  const bool link = ::lstat(name.c_str(), &entry) == 0 && S_ISLNK(entry.st_mode);
  // A pipe, FIFO, device or folder (which the open refuses), or a link to
  // nothing yet: written straight, as named.
  if ((exists && !S_ISREG(info.st_mode)) || (link && !exists)) {
    file_ = std::make_unique<TextOutputFile>(name, place, NameLookup::kExact);
    return;
  }
  if (link) target_ = LinkTarget(name);
  // A hidden name beside the output that says what it is; cut so that it
  // stays within a file name's length.
  std::string pattern = FolderOf(target_) + "/." + OwnName(target_).substr(0, 200) + ".tputil-XXXXXX";
  // The file is listed for removal before a signal can end the program
  // with it made but not yet listed.
  const SignalsHeld held;
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) RaiseErrno(errno, place, name_);
  temporary_ = pattern;
  slot_ = TakeSlot(temporary_);
  // An existing file keeps its permissions; a new one gets those an open
  // would have given it rather than mkostemp's 0600.
  ::fchmod(fd, exists ? (info.st_mode & 07777) : NewFileMode());
  file_ = std::make_unique<TextOutputFile>(fd, name_);
}

StagedOutput::~StagedOutput() {
  if (staged()) Discard();
}

void StagedOutput::Discard() {
  ::unlink(temporary_.c_str());
  GiveBack(slot_);
  slot_ = -1;
  temporary_.clear();
  file_.reset();
}

void StagedOutput::Close() {
  if (staged()) file_->Sync();
  file_->Close();
}

void StagedOutput::PutInPlace() {
  if (!staged()) return;
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) RaiseErrno(errno, places::kCloseFile, name_);
  GiveBack(slot_);
  slot_ = -1;
  temporary_.clear();
  // The rename itself kept on disk too, where the folder can be synced.
  const int folder = ::open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
}

void RemoveTemporariesOnSignals() {
  for (const int signal : kEndingSignals) {
    struct sigaction old;
    if (::sigaction(signal, nullptr, &old) != 0) continue;
    // SIGPIPE was set to its default for batch work on purpose; the others
    // stay ignored when the program was started so (nohup, a shell's
    // background job).
    if (old.sa_handler == SIG_IGN && signal != SIGPIPE) continue;
    struct sigaction action {};
    action.sa_handler = RemoveTemporariesAndEnd;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    ::sigaction(signal, &action, nullptr);
  }
}

}  // namespace tputil
