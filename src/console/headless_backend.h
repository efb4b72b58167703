// The console when standard input is not a terminal: keys come from the
// input's bytes, the screen lives in memory only, and a key poll that must
// return at once finds no key, so that a script's keys stay for the
// questions they answer.
#pragma once

#include <optional>

#include "console/console_backend.h"
#include "console/key_decoder.h"

namespace tputil {

class HeadlessBackend : public ConsoleBackend {
 public:
  explicit HeadlessBackend(int input_fd) : input_fd_(input_fd) {}

  std::optional<PcKey> PollKey() override { return std::nullopt; }
  PcKey WaitKey() override;
  void Show(const Display&, bool) override {}
  void Bell() override {}
  // The bytes read ahead but not yet taken as keys are put back, when the
  // input is a file, for the program that starts in this one's place; a
  // pipe, read a byte at a time, holds none back.
  void HandBack() override;

 private:
  int input_fd_;
  KeyDecoder decoder_;
  bool ended_ = false;
  std::optional<int> seekable_;
};

}  // namespace tputil
