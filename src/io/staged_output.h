// An output file that appears under its name only when whole: a regular
// file is written under a temporary name in the same folder and renamed
// into place at the end, so that no way of ending (a failure, a signal,
// kill -9, a power loss) leaves a file cut short that a reader could take
// for whole. A pipe, FIFO or device is written straight, as it must be.
#pragma once

#include <memory>
#include <string>

#include "io/text_files.h"

namespace tputil {

class StagedOutput {
 public:
  // Opens the output `name`, taken exactly as written. A failure, of the
  // open or of any write, names `name`.
  StagedOutput(const std::string& name, int place);
  // An output not put in place is removed.
  ~StagedOutput();
  StagedOutput(const StagedOutput&) = delete;
  StagedOutput& operator=(const StagedOutput&) = delete;

  TextOutputFile& file() { return *file_; }
  const std::string& name() const { return name_; }
  // Whether the output is written under a temporary name: false for a pipe,
  // a FIFO or a device, which is written straight.
  bool staged() const { return !temporary_.empty(); }

  // Flushes, syncs and closes: the bytes are whole under the temporary name.
  void Close();
  // Puts the closed output in place under its name.
  void PutInPlace();

 private:
  void Discard();

  std::string name_;
  std::string target_;     // where the rename goes: the name, or the file a link names
  std::string temporary_;  // empty when written straight
  std::unique_ptr<TextOutputFile> file_;
  int slot_ = -1;  // in the list of temporaries a signal removes
};

// From now on a signal that ends the program (SIGINT, SIGTERM, SIGHUP,
// SIGQUIT, SIGPIPE) first removes every temporary still open, then ends it
// as it would have. A signal the program was started with ignored stays
// ignored. For batch work, which has no terminal session to take signals.
void RemoveTemporariesOnSignals();

}  // namespace tputil
