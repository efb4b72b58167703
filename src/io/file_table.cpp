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

FileTable::Slot& FileTable::At(int channel, int place) {
  if (channel < 1 || channel > kChannels) Raise(FailureCode::kBadFileNumber, place);
  return slots_[channel];
}

TextOutputFile& FileTable::OpenOutput(int channel, const std::string& name, int place) {
  At(channel, place);
  Close(channel);
  for (int other = 1; other <= kChannels; ++other) {
    if (IsOpen(other) && SameExistingFile(name, names_[other])) Raise(FailureCode::kPathFileAccess, place);
  }
  return Open<TextOutputFile>(channel, name, place);
}

bool FileTable::IsOpen(int channel) const {
  return channel >= 1 && channel <= kChannels && !std::holds_alternative<std::monostate>(slots_[channel]);
}

bool FileTable::Holds(dev_t device, ino_t inode) const {
  for (int channel = 1; channel <= kChannels; ++channel) {
    struct stat info;
    if (IsOpen(channel) && ::stat(ResolvePath(names_[channel]).c_str(), &info) == 0 && info.st_dev == device &&
        info.st_ino == inode) {
      return true;
    }
  }
  return false;
}

void FileTable::Close(int channel) {
  Slot& slot = At(channel, places::kBadChannel);
  Slot closing = std::move(slot);
  slot = std::monostate{};
  names_[channel].clear();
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

void FileTable::Discard() {
  for (int channel = 1; channel <= kChannels; ++channel) {
    try {
      Close(channel);
    } catch (const Failure&) {
    }
  }
}

void FileTable::FlushAll() {
  for (int channel = 1; channel <= kChannels; ++channel) {
    if (auto* output = std::get_if<std::unique_ptr<TextOutputFile>>(&slots_[channel])) (*output)->Flush();
  }
}

void FileTable::Delete(const std::string& name, int place) {
  const std::string path = ResolvePath(name);
  if (::unlink(path.c_str()) != 0) RaiseErrno(errno, place, path);
}

}  // namespace tputil
