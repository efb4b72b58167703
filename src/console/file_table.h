// The numbered file channels. Channel 1 holds the open database (or, during
// start-up, the hand-over and configuration files), 2 the format description,
// 3 the one output file of export, listing and report, 4 image files, 5 the
// help file. Opening a channel that is in use closes what it held.
#pragma once

#include <memory>
#include <string>
#include <variant>

#include "console/block_file.h"
#include "console/text_files.h"

namespace tputil {

class FileTable {
 public:
  static constexpr int kChannels = 5;

  ~FileTable();

  TextInputFile& OpenInput(int channel, const std::string& name, int place);
  TextOutputFile& OpenOutput(int channel, const std::string& name, int place);
  BlockFile& OpenBlocks(int channel, const std::string& name, int place);

  TextInputFile& Input(int channel, int place);
  TextOutputFile& Output(int channel, int place);
  BlockFile& Blocks(int channel, int place);
  bool IsOpen(int channel) const;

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

  Slot slots_[kChannels + 1];
};

}  // namespace tputil
