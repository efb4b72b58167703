// The numbered file channels. Channel 1 holds the open database (or, during
// start-up, the hand-over and configuration files), 2 the format description,
// 3 the one output file of export, listing and report, 4 image files, 5 the
// help file. Opening a channel that is in use closes what it held; an output
// file is never created over a file another channel holds open, which
// would cut that file to nothing.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <variant>

#include "io/block_file.h"
#include "io/failure.h"
#include "io/text_files.h"

namespace tputil {

class FileTable {
 public:
  static constexpr int kChannels = 5;

  ~FileTable();

  TextInputFile& OpenInput(int channel, const std::string& name, int place) {
    return Open<TextInputFile>(channel, name, place);
  }
  // A name that leads to a file open on another channel is refused with a
  // path/file access failure.
  TextOutputFile& OpenOutput(int channel, const std::string& name, int place);
  BlockFile& OpenBlocks(int channel, const std::string& name, int place) {
    return Open<BlockFile>(channel, name, place);
  }

  TextInputFile& Input(int channel, int place) { return Get<TextInputFile>(channel, place); }
  TextOutputFile& Output(int channel, int place) { return Get<TextOutputFile>(channel, place); }
  BlockFile& Blocks(int channel, int place) { return Get<BlockFile>(channel, place); }
  bool IsOpen(int channel) const;
  // Whether a channel holds the file with this device and inode number,
  // whatever the name it was opened by.
  bool Holds(dev_t device, ino_t inode) const;

  // Completes and closes the channel; a failure of the last writes is raised.
  void Close(int channel);
  // Closes every channel; the first failure is raised after all are closed.
  void CloseAll();
  // Closes every channel, dropping failures: for a restart, whose report
  // of what failed has already been given.
  void Discard();
  // Writes out what the output channels hold, leaving them open.
  void FlushAll();

  static void Delete(const std::string& name, int place);

 private:
  using Slot = std::variant<std::monostate, std::unique_ptr<TextInputFile>, std::unique_ptr<TextOutputFile>,
                            std::unique_ptr<BlockFile>>;
  Slot& At(int channel, int place);

  template <typename File>
  File& Open(int channel, const std::string& name, int place) {
    At(channel, place);
    Close(channel);
    auto file = std::make_unique<File>(name, place);
    File& opened = *file;
    slots_[channel] = std::move(file);
    names_[channel] = name;
    return opened;
  }

  // The file open on `channel`; a bad file number failure when the channel
  // holds no file of that kind.
  template <typename File>
  File& Get(int channel, int place) {
    auto* file = std::get_if<std::unique_ptr<File>>(&At(channel, place));
    if (!file) Raise(FailureCode::kBadFileNumber, place);
    return **file;
  }

  Slot slots_[kChannels + 1];
  std::string names_[kChannels + 1];
};

}  // namespace tputil
