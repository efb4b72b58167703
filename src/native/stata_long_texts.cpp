#include "native/stata_long_texts.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include "io/failure.h"
#include "io/write_fully.h"
#include "native/places.h"

namespace tputil {
namespace {

// Texts gathered in memory before they go to the temporary file, and the
// piece of it read back at a time.
constexpr std::size_t kBufferSize = 1 << 20;

// Each text in the temporary file: its column and length, then its bytes.
struct Entry {
  std::uint32_t column;
  std::uint64_t length;
};
constexpr std::size_t kEntrySize = sizeof(std::uint32_t) + sizeof(std::uint64_t);

// A strL of the Stata format 118: "GSO", the variable and observation it
// belongs to, its type, its length, then its bytes. Text is of type 130,
// ended by a NUL the length counts.
constexpr std::size_t kStrlHeaderSize = 3 + 4 + 8 + 1 + 4;
constexpr std::uint8_t kStrlText = 130;
constexpr long kStataVersion = 118;

int OpenUnnamed(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
  // A file system without unnamed files: a named one, gone from its folder at once.
  std::string name = folder + "/tputil-XXXXXX";
  const int named = ::mkostemp(name.data(), O_CLOEXEC);
  if (named >= 0) ::unlink(name.c_str());
  return named;
}

int OpenTemporary(const std::string& folder) {
  int fd = OpenUnnamed(folder);
  if (fd >= 0) return fd;
  const char* tmpdir = std::getenv("TMPDIR");
  fd = OpenUnnamed(tmpdir && *tmpdir ? tmpdir : "/tmp");
  if (fd < 0) RaiseErrno(errno, places::kNativeLongTexts, folder);
  return fd;
}

void ReadAt(int fd, char* to, std::size_t size, std::int64_t at) {
  while (size > 0) {
    const ssize_t got = ::pread(fd, to, size, at);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) Raise(FailureCode::kDeviceIoError, places::kNativeLongTexts, "a temporary file");
    to += got;
    size -= static_cast<std::size_t>(got);
    at += got;
  }
}

}  // namespace

LongTexts::LongTexts(std::string folder) : folder_(std::move(folder)) {}

LongTexts::~LongTexts() {
  if (fd_ >= 0) ::close(fd_);
}

void LongTexts::Add(std::size_t column, std::string_view text) {
  if (column >= rows_.size()) {
    rows_.resize(column + 1);
    kept_.resize(column + 1);
  }
  ++rows_[column];
  const Entry entry{static_cast<std::uint32_t>(column), text.size()};
  pending_.append(reinterpret_cast<const char*>(&entry.column), sizeof entry.column);
  pending_.append(reinterpret_cast<const char*>(&entry.length), sizeof entry.length);
  pending_.append(text);
  if (pending_.size() >= kBufferSize) Flush();
}

std::int64_t LongTexts::Rows(std::size_t column) const { return column < rows_.size() ? rows_[column] : 0; }

void LongTexts::Keep(std::size_t column) {
  if (column < kept_.size()) kept_[column] = true;
}

void LongTexts::Flush() {
  if (pending_.empty()) return;
  if (fd_ < 0) fd_ = OpenTemporary(folder_);
  if (const int error = WriteFully(fd_, pending_.data(), pending_.size()); error != 0) {
    RaiseErrno(error, places::kNativeLongTexts, "a temporary file in " + folder_);
  }
  fileSize_ += static_cast<std::int64_t>(pending_.size());
  pending_.clear();
}

void LongTexts::HandTo(readstat_writer_t* writer) {
  Flush();
  // The texts' sizes, read back from the file: only the kept columns count.
  sectionSize_ = 0;
  for (std::int64_t at = 0; at < fileSize_;) {
    char bytes[kEntrySize];
    ReadAt(fd_, bytes, kEntrySize, at);
    Entry entry;
    std::memcpy(&entry.column, bytes, sizeof entry.column);
    std::memcpy(&entry.length, bytes + sizeof entry.column, sizeof entry.length);
    if (kept_[entry.column]) sectionSize_ += static_cast<std::int64_t>(kStrlHeaderSize + entry.length + 1);
    at += static_cast<std::int64_t>(kEntrySize + entry.length);
  }
  if (sectionSize_ == 0) return;
  readstat_writer_set_file_format_version(writer, kStataVersion);
  // ReadStat sizes the section from each ref's length and writes each ref as
  // a header and `len` bytes from its data, through the data writer: one
  // ref whose length is that of all the texts but one header, its bytes
  // never read, stands for them all (see Intercept).
  section_ = readstat_add_string_ref(writer, "");
  if (section_ == nullptr) throw std::bad_alloc();
  section_->len = static_cast<std::size_t>(sectionSize_) - kStrlHeaderSize;
}

readstat_string_ref_t* LongTexts::CellRef() {
  // ReadStat names a ref by the first cell it is inserted for.
  cell_.first_v = -1;
  cell_.first_o = -1;
  return &cell_;
}

bool LongTexts::Intercept(const void* data, std::size_t length, TextOutputFile& out) {
  if (section_ == nullptr || written_) return false;
  const char* bytes = static_cast<const char*>(data);
  if (!holding_) {
    // No row of a file with a strL is 3 bytes long: this is the section's header.
    if (length != 3 || std::memcmp(bytes, "GSO", 3) != 0) return false;
    holding_ = true;
    held_.assign(bytes, length);
    return true;
  }
  if (data == &section_->data[0] && length == section_->len && held_.size() == kStrlHeaderSize) {
    WriteSection(out);
    holding_ = false;
    written_ = true;
    return true;
  }
  if (held_.size() + length <= kStrlHeaderSize) {
    held_.append(bytes, length);
    return true;
  }
  // Not the section as it was readied: the file is not what it should be.
  out.WriteRaw(held_);
  holding_ = false;
  section_ = nullptr;
  return false;
}

void LongTexts::WriteSection(TextOutputFile& out) {
  std::vector<std::int64_t> row(rows_.size());
  std::string buffer(kBufferSize, '\0');
  for (std::int64_t at = 0; at < fileSize_;) {
    char bytes[kEntrySize];
    ReadAt(fd_, bytes, kEntrySize, at);
    Entry entry;
    std::memcpy(&entry.column, bytes, sizeof entry.column);
    std::memcpy(&entry.length, bytes + sizeof entry.column, sizeof entry.length);
    at += static_cast<std::int64_t>(kEntrySize);
    const std::int64_t observation = ++row[entry.column];
    if (!kept_[entry.column]) {
      at += static_cast<std::int64_t>(entry.length);
      continue;
    }
    // The variable's number in the file is the column's, from 1.
    const std::uint32_t variable = entry.column + 1;
    const std::uint64_t o = static_cast<std::uint64_t>(observation);
    const std::uint32_t length = static_cast<std::uint32_t>(entry.length + 1);
    char header[kStrlHeaderSize] = {'G', 'S', 'O'};
    std::memcpy(header + 3, &variable, 4);
    std::memcpy(header + 7, &o, 8);
    header[15] = static_cast<char>(kStrlText);
    std::memcpy(header + 16, &length, 4);
    out.WriteRaw(std::string_view(header, kStrlHeaderSize));
    for (std::uint64_t left = entry.length; left > 0;) {
      const std::size_t take = left < kBufferSize ? static_cast<std::size_t>(left) : kBufferSize;
      ReadAt(fd_, buffer.data(), take, at);
      out.WriteRaw(std::string_view(buffer.data(), take));
      at += static_cast<std::int64_t>(take);
      left -= take;
    }
    out.WriteRaw(std::string_view("", 1));
  }
}

bool LongTexts::Complete() const { return sectionSize_ == 0 || written_; }

}  // namespace tputil
