#include "io/file_table.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "io/failure.h"
#include "io/file_names.h"
#include "io/places.h"

namespace tputil {

FileTable::~FileTable() { Discard(); }

FileTable::Slot& FileTable::At(Channel channel, int place) {
  const int index = static_cast<int>(channel);
  if (index < 1 || index > kChannels) Raise(FailureCode::kBadFileNumber, place);
  return slots_[index];
}

TextOutputFile& FileTable::OpenOutput(Channel channel, const std::string& name, int place) {
  At(channel, place);
  Close(channel);
  for (int other = 1; other <= kChannels; ++other) {
    if (IsOpen(other) && SameExistingFile(name, names_[other])) Raise(FailureCode::kPathFileAccess, place);
  }
  return Open<TextOutputFile>(channel, name, place);
}

bool FileTable::IsOpen(Channel channel) const {
  const int index = static_cast<int>(channel);
  return index >= 1 && index <= kChannels && IsOpen(index);
}

bool FileTable::Holds(dev_t device, ino_t inode) const {
  for (int index = 1; index <= kChannels; ++index) {
    struct stat info;
    if (IsOpen(index) && ::stat(ResolvePath(names_[index]).c_str(), &info) == 0 && info.st_dev == device &&
        info.st_ino == inode) {
      return true;
    }
  }
  return false;
}

void FileTable::Close(Channel channel) {
  At(channel, places::kBadChannel);
  Close(static_cast<int>(channel));
}

void FileTable::Close(int index) {
  Slot closing = std::move(slots_[index]);
  slots_[index] = std::monostate{};
  names_[index].clear();
  if (auto* output = std::get_if<std::unique_ptr<TextOutputFile>>(&closing)) (*output)->Close();
}

void FileTable::CloseAll() {
  std::optional<Failure> first;
  for (int channel = 1; channel <= kChannels; ++channel) {
    try {
      Close(channel);
    } catch (const Failure& failure) {
      if (!first) first = failure;
    }
  }
  if (first) throw *first;
}

void FileTable::Discard() noexcept {
  for (int channel = 1; channel <= kChannels; ++channel) {
    try {
      Close(channel);
    } catch (...) {  // a Failure, or no memory left to make one
    }
  }
}

void FileTable::FlushAll() {
  for (int channel = 1; channel <= kChannels; ++channel) {
    if (auto* output = std::get_if<std::unique_ptr<TextOutputFile>>(&slots_[channel])) (*output)->Flush();
  }
}

void FileTable::FlushOutputsThenRethrow() {
  for (int channel = 1; channel <= kChannels; ++channel) {
    auto* output = std::get_if<std::unique_ptr<TextOutputFile>>(&slots_[channel]);
    if (!output) continue;
    try {
      (*output)->Flush();
    } catch (const Failure&) {
    }
  }
  throw;
}

void FileTable::Delete(const std::string& name, int place) {
  const std::string path = ResolvePath(name);
  if (::unlink(path.c_str()) != 0) RaiseErrno(errno, place, path);
}

}  // namespace tputil
