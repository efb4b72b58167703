// The numbered file channels, each named by what it holds. Opening a channel
// that is in use closes what it held; an output file is never created over a
// file another channel holds open, which would cut that file to nothing.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <variant>

#include "io/block_file.h"
#include "io/failure.h"
#include "io/text_files.h"

namespace tputil {

enum class Channel {
  // The open database; while none is open on it, also the hand-over file
  // (read at start-up, written for a sibling module), the configuration file
  // and the test that a typed database name exists.
  kDatabase = 1,
  kDescription,  // the export's format description
  kOutput,       // the one output file of export, listing and report
  kImage,        // image files, saved and loaded
  kHelp,         // the help file
};

class FileTable {
 public:
  static constexpr int kChannels = 5;

  // The program's ways out close the files first (CloseAll, whose
  // failure is reported); what is still open here is met while unwinding
  // for another reason, the one reported. So what fails now is dropped
  // rather than thrown out of a destructor, which would end the program.
  ~FileTable();

  TextInputFile& OpenInput(Channel channel, const std::string& name, int place) {
    return Open<TextInputFile>(channel, name, place);
  }
  // A name that leads to a file open on another channel, or to a file that
  // goes with one (Guard), is refused with a path/file access failure.
  TextOutputFile& OpenOutput(Channel channel, const std::string& name, int place);
  // `companion` (a host path) goes with the file open on `channel`, as a
  // database's memo file goes with it: no output is made over it while the
  // channel holds that file.
  void Guard(Channel channel, const std::string& companion);
  BlockFile& OpenBlocks(Channel channel, const std::string& name, int place) {
    return Open<BlockFile>(channel, name, place);
  }

  TextInputFile& Input(Channel channel, int place) { return Get<TextInputFile>(channel, place); }
  TextOutputFile& Output(Channel channel, int place) { return Get<TextOutputFile>(channel, place); }
  BlockFile& Blocks(Channel channel, int place) { return Get<BlockFile>(channel, place); }
  bool IsOpen(Channel channel) const;
  // Whether a channel holds the file with this device and inode number,
  // whatever the name it was opened by, or a file that goes with it.
  bool Holds(dev_t device, ino_t inode) const;

  // Completes and closes the channel; a failure of the last writes is raised.
  void Close(Channel channel);
  // Closes every channel; the first failure is raised after all are closed.
  void CloseAll();
  // Closes every channel, dropping whatever fails: for a restart, whose
  // report of what failed has already been given, and for the table's end.
  void Discard() noexcept;
  // Writes out what the output channels hold, leaving them open.
  void FlushAll();
  // Called while a failure is being handled: what the output channels hold
  // goes to disk as far as it can (failures of that are dropped) and the
  // handled failure is raised again. The general handler waits for Enter
  // before a restart closes the files, and the program may be stopped there.
  [[noreturn]] void FlushOutputsThenRethrow();

  static void Delete(const std::string& name, int place);

 private:
  using Slot = std::variant<std::monostate, std::unique_ptr<TextInputFile>, std::unique_ptr<TextOutputFile>,
                            std::unique_ptr<BlockFile>>;
  Slot& At(Channel channel, int place);
  bool IsOpen(int index) const { return !std::holds_alternative<std::monostate>(slots_[index]); }
  void Close(int index);

  template <typename File>
  File& Open(Channel channel, const std::string& name, int place) {
    At(channel, place);
    Close(channel);
    auto file = std::make_unique<File>(name, place);
    File& opened = *file;
    slots_[static_cast<int>(channel)] = std::move(file);
    names_[static_cast<int>(channel)] = name;
    companions_[static_cast<int>(channel)].clear();
    return opened;
  }

  // The file open on `channel`; a bad file number failure when the channel
  // holds no file of that kind.
  template <typename File>
  File& Get(Channel channel, int place) {
    auto* file = std::get_if<std::unique_ptr<File>>(&At(channel, place));
    if (!file) Raise(FailureCode::kBadFileNumber, place);
    return **file;
  }

  Slot slots_[kChannels + 1];
  std::string names_[kChannels + 1];
  std::string companions_[kChannels + 1];
};

}  // namespace tputil
