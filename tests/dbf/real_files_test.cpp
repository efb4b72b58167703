// dBase files written by other programs, from the folder named by
// TPUTIL_REAL_DBF_DIR (tools/fetch-real-dbf fills one). Each record is checked
// against the file's bytes read independently, at the place a consistent
// file keeps it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "io/failure.h"
#include "dbf/table_reader.h"

namespace tputil {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> DbaseFilesIn(const fs::path& dir) {
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir)) {
    std::string extension = entry.path().extension().string();
    // Setting bit 0x20 lower-cases ASCII letters and leaves the dot as it is, since 0x2E already
    // has that bit.
    std::transform(extension.begin(), extension.end(), extension.begin(), [](char c) { return static_cast<char>(c | 0x20); });
    if (entry.is_regular_file() && extension == ".dbf") files.push_back(entry.path());
  }
  // Directory iteration has no fixed order; sorting makes runs over the same folder comparable.
  std::sort(files.begin(), files.end());
  return files;
}

// Near the end of the file the result is shorter than asked, so a missing tail shows up as a
// mismatch.
std::string BytesAt(std::ifstream& in, std::int64_t offset, std::int64_t length) {
  std::string bytes(static_cast<std::size_t>(length), '\0');
  in.seekg(offset);
  in.read(bytes.data(), static_cast<std::streamsize>(length));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  // A short read sets the stream's fail bit, which would make later seeks and reads fail too.
  in.clear();
  return bytes;
}

void CheckFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << "cannot read";
  const std::string first = BytesAt(in, 0, 1);
  const bool dbase = first == "\x03" || first == "\x83";

  BlockFile file(path.string(), 0);
  Database db;
  const bool accepted = LoadTable(file, db.state, db.fields);
  // The version byte alone decides what is expected, so a damaged file that starts with 0x03 or
  // 0x83 fails here.
  ASSERT_EQ(accepted, dbase) << "version byte " << (first.empty() ? -1 : static_cast<unsigned char>(first[0]));
  if (!accepted) return;
  ComputeFieldLayout(db.state, db.fields);
  const DatabaseState& state = db.state;
  // The offsets computed below hold only if the header's record width equals the flag byte plus
  // the field widths; otherwise the read base shifts.
  ASSERT_EQ(state.recordWidth, state.headerRecordWidth);

  CurrentRecord record;
  for (std::int64_t n = 1; n <= state.recordCount; ++n) {
    try {
      ReadRecord(file, state, n, record);
    } catch (const Failure& failure) {
      FAIL() << "record " << n << " of " << state.recordCount << ": " << failure.what();
    }
    const std::string stored = BytesAt(in, state.headerLength + (n - 1) * state.recordWidth, state.recordWidth);
    ASSERT_EQ(record.text, stored) << "record " << n;
    ASSERT_EQ(record.body(), stored.substr(1)) << "record " << n;
  }
}

TEST(RealFiles, EveryRecordReadsAsStored) {
  const char* dir = std::getenv("TPUTIL_REAL_DBF_DIR");
  if (!dir || !*dir) GTEST_SKIP() << "TPUTIL_REAL_DBF_DIR is not set";
  ASSERT_TRUE(fs::is_directory(dir)) << dir;
  const std::vector<fs::path> files = DbaseFilesIn(dir);
  if (files.empty()) GTEST_SKIP() << "no .dbf files in " << dir;
  for (const fs::path& path : files) {
    SCOPED_TRACE(path.string());
    // A fatal assertion leaves CheckFile but not this loop, so the remaining files are still
    // checked and the trace names the one that failed.
    CheckFile(path);
  }
}

}  // namespace
}  // namespace tputil
