// ReadRecord over every record of a database, first to last, as the SDF
// export and the report read it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "dbf/table_reader.h"

namespace tputil {
namespace {

constexpr int kFields = 10;
constexpr int kFieldWidth = 9;  // records of 1 + 10 * 9 = 91 bytes, not a multiple of a block

// Writes a database of `count` records and opens it; the file is removed at
// once and lives on only through the open descriptor.
std::unique_ptr<BlockFile> OpenBenchDatabase(std::int64_t count) {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("tputil-bench-" + std::to_string(::getpid()) + "-" + std::to_string(count) + ".dbf"))
                               .string();
  {
    std::ofstream out(path, std::ios::binary);
    std::string header(32, '\0');
    const auto header_length = static_cast<std::uint32_t>(32 * (kFields + 1) + 1);
    const auto record_width = static_cast<std::uint32_t>(1 + kFields * kFieldWidth);
    header[0] = 3;
    for (int i = 0; i < 4; ++i) header[4 + i] = static_cast<char>((static_cast<std::uint64_t>(count) >> (8 * i)) & 0xFF);
    for (int i = 0; i < 2; ++i) {
      header[8 + i] = static_cast<char>((header_length >> (8 * i)) & 0xFF);
      header[10 + i] = static_cast<char>((record_width >> (8 * i)) & 0xFF);
    }
    for (int k = 0; k < kFields; ++k) {
      std::string descriptor(32, '\0');
      descriptor.replace(0, 2, "F" + std::to_string(k));
      descriptor[11] = 'C';
      descriptor[16] = static_cast<char>(kFieldWidth);
      header += descriptor;
    }
    header += '\r';
    out.write(header.data(), static_cast<std::streamsize>(header.size()));
    std::string record(record_width, ' ');
    for (std::int64_t n = 1; n <= count; ++n) {
      const std::string number = std::to_string(n);
      record.replace(1, number.size(), number);
      out.write(record.data(), static_cast<std::streamsize>(record.size()));
    }
    out.put('\x1A');
  }
  auto file = std::make_unique<BlockFile>(path, 0);
  std::filesystem::remove(path);
  return file;
}

void BM_ReadRecordAll(benchmark::State& bench) {
  const std::int64_t count = bench.range(0);
  std::unique_ptr<BlockFile> file = OpenBenchDatabase(count);
  Database db;
  if (!LoadTable(*file, db.state, db.fields)) {
    bench.SkipWithError("bench database refused");
    return;
  }
  ComputeFieldLayout(db.state, db.fields);
  for (auto _ : bench) {
    for (std::int64_t n = 1; n <= db.state.recordCount; ++n) {
      ReadRecord(*file, db.state, n, db.record);
      benchmark::DoNotOptimize(db.record.text.data());
    }
  }
  bench.SetItemsProcessed(bench.iterations() * count);
  bench.SetBytesProcessed(bench.iterations() * count * db.state.recordWidth);
}
BENCHMARK(BM_ReadRecordAll)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tputil
