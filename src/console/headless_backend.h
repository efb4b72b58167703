// The console when standard input is not a terminal: keys come from the
// input's bytes, the screen lives in memory only, and a key poll that must
// return at once finds no key, so that a script's keys stay for the
// questions they answer. SIGTERM, SIGINT and SIGHUP wind the program down
// as at a terminal: the next look at the keys or the screen raises
// SignalArrived.
#pragma once

#include <signal.h>

#include <array>
#include <optional>

#include "console/console_backend.h"
#include "console/key_decoder.h"

namespace tputil {

class HeadlessBackend : public ConsoleBackend {
 public:
  explicit HeadlessBackend(int input_fd);
  ~HeadlessBackend() override;
  HeadlessBackend(const HeadlessBackend&) = delete;
  HeadlessBackend& operator=(const HeadlessBackend&) = delete;

  std::optional<PcKey> PollKey() override;
  // The script's next key when it is Esc, which gives the wait up as at a
  // terminal; any other key stays for the question it answers.
  std::optional<PcKey> PollKeyInWait() override;
  PcKey WaitKey() override;
  void Show(const Display&, bool) override { TakeSignals(); }
  void Bell() override {}
  // The bytes read ahead but not yet taken as keys are put back, when the
  // input is a file, for the program that starts in this one's place; a
  // pipe, read a byte at a time, holds none back.
  void HandBack() override;

 private:
  static constexpr std::array kCaught = {SIGTERM, SIGINT, SIGHUP};

  void TakeSignals() const;
  // Reads what the input has, waiting for it; the end of the input is noted.
  void ReadInput();
  bool InputWaiting() const;

  int input_fd_;
  KeyDecoder decoder_;
  bool ended_ = false;
  std::optional<int> seekable_;
  std::array<struct sigaction, kCaught.size()> previous_{};
};

}  // namespace tputil
