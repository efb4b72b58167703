// The SDF export in-process, through the headless console, on databases of
// 100-byte records from tools/make_samples, against copying the same file as
// cp does. The export is a copy that drops one byte and adds two per record,
// so the copy is what it should be measured by.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

#include "console/console.h"
#include "dbf/table_reader.h"
#include "export/sdf_export.h"

namespace tputil {
namespace {

namespace fs = std::filesystem;

// Keys typed in advance; nothing shown anywhere.
class ScriptBackend : public ConsoleBackend {
 public:
  void Type(std::string_view text) {
    for (char c : text) keys_.push_back(CharacterKey(c == '\n' ? keys::kEnter : c));
  }
  std::optional<PcKey> PollKey() override { return std::nullopt; }
  PcKey WaitKey() override {
    if (keys_.empty()) throw std::runtime_error("script used up");
    PcKey key = keys_.front();
    keys_.pop_front();
    return key;
  }
  void Show(const Display&, bool) override {}
  void Bell() override {}

 private:
  std::deque<PcKey> keys_;
};

fs::path BenchFolder() {
  static const fs::path folder = [] {
    fs::path path = fs::temp_directory_path() / ("tputil-sdf-bench-" + std::to_string(::getpid()));
    fs::create_directories(path);
    std::atexit([] { fs::remove_all(fs::temp_directory_path() / ("tputil-sdf-bench-" + std::to_string(::getpid()))); });
    return path;
  }();
  return folder;
}

// A database of `count` records, made once per size by the sample generator
// that is built next to this benchmark.
fs::path SampleDatabase(std::int64_t count) {
  static std::map<std::int64_t, fs::path> made;
  auto found = made.find(count);
  if (found != made.end()) return found->second;
  const fs::path generator = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "tools" / "make_samples";
  const fs::path database = BenchFolder() / ("S" + std::to_string(count) + ".DBF");
  const std::string command =
      generator.string() + " --records " + std::to_string(count) + " --out " + database.string() + " >/dev/null";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("cannot run " + generator.string());
  made[count] = database;
  return database;
}

void BM_ExportSdf(benchmark::State& bench) {
  const fs::path database = SampleDatabase(bench.range(0));
  const fs::path output = BenchFolder() / "OUT.TXT";
  ScriptBackend backend;
  SystemClock clock(/*skip_pauses=*/true);
  Console console(backend, clock);
  RecoveryPoints recovery;
  Database db;
  db.state.fileName = database.string();
  db.state.baseName = db.state.fileName.substr(0, db.state.fileName.find('.'));
  if (!LoadTable(console.files().OpenBlocks(Channel::kDatabase, db.state.fileName, 0), db.state, db.fields)) {
    bench.SkipWithError("sample database refused");
    return;
  }
  ComputeFieldLayout(db.state, db.fields);
  for (auto _ : bench) {
    bench.PauseTiming();
    fs::remove(output);
    backend.Type(output.string() + "\n\n");
    bench.ResumeTiming();
    ExportSdf(console, recovery, db);
  }
  bench.SetItemsProcessed(bench.iterations() * db.state.recordCount);
  bench.SetBytesProcessed(bench.iterations() * static_cast<std::int64_t>(fs::file_size(database)));
}
BENCHMARK(BM_ExportSdf)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// What cp does with a file on the same file system: the kernel copies it.
void BM_CopyFileLikeCp(benchmark::State& bench) {
  const fs::path database = SampleDatabase(bench.range(0));
  const fs::path output = BenchFolder() / "COPY.DBF";
  const auto size = static_cast<std::int64_t>(fs::file_size(database));
  for (auto _ : bench) {
    bench.PauseTiming();
    fs::remove(output);
    bench.ResumeTiming();
    const int in = ::open(database.c_str(), O_RDONLY);
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    for (std::int64_t left = size; left > 0;) {
      const ssize_t copied = ::copy_file_range(in, nullptr, out, nullptr, static_cast<std::size_t>(left), 0);
      if (copied <= 0) break;
      left -= copied;
    }
    ::close(out);
    ::close(in);
  }
  bench.SetBytesProcessed(bench.iterations() * size);
}
BENCHMARK(BM_CopyFileLikeCp)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tputil
