#include "fuzz/scratch.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "console/clock.h"
#include "console/console.h"
#include "console/headless_backend.h"

namespace tputil::fuzzing {
namespace {

void Die(const char* what) {
  std::perror(what);
  std::abort();
}

}  // namespace

void EnterScratchFolder() {
  static bool entered = false;
  if (entered) return;
  const char* shm = "/dev/shm";
  std::string base = std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path().string();
  std::string pattern = base + "/tputil-fuzz-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) Die("mkdtemp");
  if (::chdir(pattern.c_str()) != 0) Die("chdir");
  entered = true;
}

void WriteFile(const std::string& name, std::string_view bytes) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) Die("open");
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote <= 0) Die("write");
    done += static_cast<std::size_t>(wrote);
  }
  ::close(fd);
}

void ClearScratchFolder() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(".", error)) {
    std::filesystem::remove_all(entry.path(), error);
  }
}

void RunFeatureOnKeys(std::string_view keys, const std::function<void(Console&)>& feature) {
  const int input = ::memfd_create("keys", 0);
  if (input < 0) Die("memfd_create");
  if (::write(input, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) Die("write");
  ::lseek(input, 0, SEEK_SET);
  {
    HeadlessBackend backend(input);
    SystemClock clock(/*skip_pauses=*/true);
    ConsoleOptions options;
    options.printerTarget = "printer.txt";
    Console console(backend, clock, options);
    try {
      feature(console);
    } catch (const InputEnded&) {
    }
  }
  ::close(input);
}

ProgramOutcome RunOnKeys(std::string_view keys) {
  ProgramOutcome outcome;
  RunFeatureOnKeys(keys, [&](Console& console) { outcome = RunProgram(console); });
  return outcome;
}

}  // namespace tputil::fuzzing
