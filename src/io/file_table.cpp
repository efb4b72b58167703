/*
 * Keeps files open in numbered slots, each with the name it was opened by and an optional
 * companion path. Opening first closes what the channel held, and an output is also compared with
 * the files on the other channels before it is created. Files are compared by device and inode, so
 * spelling and links make no difference.
 */
#include "io/file_table.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "io/failure.h"
#include "io/file_names.h"
#include "io/places.h"

namespace tputil {

namespace {

// Whether the typed `name` leads to the file at host path `path`.
bool IsHostFile(const std::string& name, const std::string& path) {
  struct stat typed;
  struct stat host;
  return !path.empty() && ::stat(ResolvePath(name).c_str(), &typed) == 0 && ::stat(path.c_str(), &host) == 0 &&
         typed.st_dev == host.st_dev && typed.st_ino == host.st_ino;
}

}  // namespace

FileTable::~FileTable() { Discard(); }

FileTable::Slot& FileTable::At(Channel channel, int place) {
  // Channel numbers index the arrays directly, so slot 0 stays unused and the arrays have one
  // element more than kChannels.
  const int index = static_cast<int>(channel);
  if (index < 1 || index > kChannels) Raise(FailureCode::kBadFileNumber, place);
  return slots_[index];
}

TextOutputFile& FileTable::OpenOutput(Channel channel, const std::string& name, int place) {
  At(channel, place);
  // The channel's own old file is closed before the comparison, so its name can be opened again
  // here. It stays closed even if the new name is then refused.
  Close(channel);
  for (int other = 1; other <= kChannels; ++other) {
    if (!IsOpen(other)) continue;
    if (SameExistingFile(name, names_[other]) || IsHostFile(name, companions_[other])) {
      Raise(FailureCode::kPathFileAccess, place);
    }
  }
  return Open<TextOutputFile>(channel, name, place);
}

void FileTable::Guard(Channel channel, const std::string& companion) {
  At(channel, places::kBadChannel);
  // Open clears the companion, so this must be called after the file is opened; a second call
  // replaces the first companion.
  companions_[static_cast<int>(channel)] = companion;
}

bool FileTable::IsOpen(Channel channel) const {
  const int index = static_cast<int>(channel);
  return index >= 1 && index <= kChannels && IsOpen(index);
}

bool FileTable::Holds(dev_t device, ino_t inode) const {
  for (int index = 1; index <= kChannels; ++index) {
    struct stat info;
    if (!IsOpen(index)) continue;
    for (const std::string& path : {ResolvePath(names_[index]), companions_[index]}) {
      if (!path.empty() && ::stat(path.c_str(), &info) == 0 && info.st_dev == device && info.st_ino == inode) {
        return true;
      }
    }
  }
  return false;
}

void FileTable::Close(Channel channel) {
  At(channel, places::kBadChannel);
  Close(static_cast<int>(channel));
}

void FileTable::Close(int index) {
  // The slot is emptied before the last writes, so the channel is free even if they fail. A
  // moved-from variant still holds its alternative with a null pointer, and without the monostate
  // the channel would pass as open.
  Slot closing = std::move(slots_[index]);
  slots_[index] = std::monostate{};
  names_[index].clear();
  companions_[index].clear();
  if (auto* output = std::get_if<std::unique_ptr<TextOutputFile>>(&closing)) (*output)->Close();
}

void FileTable::CloseAll() {
  std::optional<Failure> first;
  for (int channel = 1; channel <= kChannels; ++channel) {
    try {
      Close(channel);
    } catch (const Failure& failure) {
      // The loop goes on after a failure so that the remaining channels are closed too; only the
      // first failure is kept.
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
  // The inner handler has finished by now, so this raises the failure the caller is handling. With
  // none being handled, a bare throw ends the program.
  throw;
}

void FileTable::Delete(const std::string& name, int place) {
  const std::string path = ResolvePath(name);
  if (::unlink(path.c_str()) != 0) RaiseErrno(errno, place, path);
}

}  // namespace tputil
