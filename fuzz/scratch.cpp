/*
 * Runs the program or one feature of it on typed keys, inside a private folder that becomes the
 * process's working folder. Callers enter that folder first, then empty it and write their input
 * files by relative name. Keys reach the console through an in-memory file, and running out of
 * them is a normal end. The run on the small database puts these steps together and compares the
 * database's bytes before and after.
 */
#include "fuzz/scratch.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "io/clock.h"
#include "console/console.h"
#include "console/headless_backend.h"
#include "io/control_flow.h"

namespace tputil::fuzzing {
namespace {

// Call it straight after the failed call, since perror reads errno.
void Die(const char* what) {
  std::perror(what);
  std::abort();
}

}  // namespace

// The scratch folder of this process, removed when the fuzzer ends the run
// (it ends with exit); a crash leaves it for a look at what the run wrote.
std::string& ScratchFolder() {
  // Empty until the folder has been entered, which is how a repeated entry is recognised.
  static std::string folder;
  return folder;
}

void EnterScratchFolder() {
  if (!ScratchFolder().empty()) return;
  const char* shm = "/dev/shm";
  std::string base = std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path().string();
  std::string pattern = base + "/tputil-fuzz-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) Die("mkdtemp");
  if (::chdir(pattern.c_str()) != 0) Die("chdir");
  // This first use after the check above keeps the string constructed before the atexit handler is
  // registered, so the handler runs before the string is destroyed.
  ScratchFolder() = pattern;
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(ScratchFolder(), ignored);
  });
}

void WriteFile(const std::string& name, std::string_view bytes) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) Die("open");
  std::size_t done = 0;
  // A write may take only part of the bytes, so the loop goes on from where it stopped; empty
  // input leaves an empty file.
  while (done < bytes.size()) {
    const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote <= 0) Die("write");
    done += static_cast<std::size_t>(wrote);
  }
  ::close(fd);
}

std::string SmallDatabase() {
  std::string bytes(32 * 4 + 1, '\0');
  bytes[0] = 3;
  bytes[4] = 3;                // records
  // 129 is past the range of a signed char, but the stored byte is still 0x81, which reads back as
  // 129 unsigned.
  bytes[8] = static_cast<char>(32 * 4 + 1);  // header length
  bytes[10] = 1 + 10 + 3 + 8;  // record width
  const struct {
    const char* name;
    char type;
    int width;
    int decimals;
  } fields[] = {{"NAME", 'C', 10, 0}, {"AGE", 'N', 3, 0}, {"PAY", 'N', 8, 2}};
  for (int i = 0; i < 3; ++i) {
    // Descriptors start at 32, 64 and 96, so the last one ends at 128, where the closing carriage
    // return goes.
    char* descriptor = bytes.data() + 32 * (i + 1);
    std::string_view(fields[i].name).copy(descriptor, 10);
    descriptor[11] = fields[i].type;
    descriptor[16] = static_cast<char>(fields[i].width);
    descriptor[17] = static_cast<char>(fields[i].decimals);
  }
  bytes.back() = '\r';
  return bytes + " Smith      421234.50*Jones        7  99.00 Brown     101   -1.25\x1a";
}

void Quietly(const std::function<void()>& work) {
  // Flushed before the switch so that text already buffered still reaches the real output.
  std::fflush(nullptr);
  const int saved_out = ::dup(STDOUT_FILENO);
  const int saved_err = ::dup(STDERR_FILENO);
  const int nowhere = ::open("/dev/null", O_WRONLY);
  ::dup2(nowhere, STDOUT_FILENO);
  ::dup2(nowhere, STDERR_FILENO);
  ::close(nowhere);
  work();
  // Flushed again while the descriptors still point at /dev/null, or the work's buffered text
  // would appear after they are restored.
  std::fflush(nullptr);
  ::dup2(saved_out, STDOUT_FILENO);
  ::dup2(saved_err, STDERR_FILENO);
  ::close(saved_out);
  ::close(saved_err);
}

// Empties whatever folder is current, so it must come after EnterScratchFolder.
void ClearScratchFolder() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(".", error)) {
    std::filesystem::remove_all(entry.path(), error);
  }
}

void RunFeatureOnKeys(std::string_view keys, const std::function<void(Console&)>& feature,
                      const std::string& screen_log) {
  const int input = ::memfd_create("keys", 0);
  if (input < 0) Die("memfd_create");
  if (::write(input, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) Die("write");
  ::lseek(input, 0, SEEK_SET);
  {
    // The inner block destroys the console and its backend before the descriptor they read from is
    // closed.
    HeadlessBackend backend(input);
    SystemClock clock(/*skip_pauses=*/true);
    ConsoleOptions options;
    options.printerTarget = "printer.txt";
    options.screenLogPath = screen_log;
    Console console(backend, clock, options);
    try {
      feature(console);
    } catch (const InputEnded&) {
    }
  }
  ::close(input);
}

ProgramOutcome RunOnKeys(std::string_view keys, const std::string& screen_log) {
  // Keeps its default value when the keys run out before RunProgram returns, as the assignment is
  // then never reached.
  ProgramOutcome outcome;
  RunFeatureOnKeys(keys, [&](Console& console) { outcome = RunProgram(console); }, screen_log);
  return outcome;
}

namespace {

std::string ReadAll(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

bool RunOnSmallDatabase(std::string_view keys, const std::vector<std::pair<std::string, std::string_view>>& files) {
  // A path separator could lead a typed name out of the scratch folder, so such keys are refused
  // before anything runs.
  if (keys.find_first_of("/\\") != std::string_view::npos) return false;
  static const std::string staff = SmallDatabase();
  auto prepare = [&] {
    EnterScratchFolder();
    ClearScratchFolder();
    WriteFile("STAFF.DBF", staff);
    for (const auto& [name, bytes] : files) WriteFile(name, bytes);
  };
  prepare();
  RunOnKeys(keys);
  // A deleted database reads as empty and so counts as changed.
  if (ReadAll("STAFF.DBF") == staff) return true;
  // A file may be written over STAFF.DBF by name while no database is open:
  // that is the user's to choose. The run is made again with its screens
  // recorded to tell, which costs time only when the file did change.
  prepare();
  // The log lies outside the scratch folder, apart from the files the run works on.
  const std::string log = std::filesystem::temp_directory_path() / ("tputil-fuzz-screens-" + std::to_string(::getpid()));
  std::filesystem::remove(log);
  RunOnKeys(keys, log);
  const std::string screens = ReadAll(log);
  std::filesystem::remove(log);
  // One appearance anywhere in the recorded screens is enough to accept the change.
  if (screens.find("NO DATABASE IN USE") == std::string::npos) {
    std::fputs("the open database was changed\n", stderr);
    std::abort();
  }
  return true;
}

}  // namespace tputil::fuzzing
