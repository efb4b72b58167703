// The printer channel. Output goes to the system's print spooler, one job per
// feature: the job starts with the first character printed and is handed
// over when the feature returns to the menu or the program ends.
// TPUTIL_PRINTER overrides the spooler: a path (a file, appended to, or a
// device) or "|command args" for another spooler command, run without a shell.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>

#include "io/text_channel.h"

namespace tputil {

// What the program does while a spooler keeps it waiting: it stays awake to
// signals, Ctrl+Z and resizes, and says what it is waiting for.
class PrinterWaitWatcher {
 public:
  virtual ~PrinterWaitWatcher() = default;
  // Called every few hundredths of a second while the wait lasts; may raise
  // SignalArrived, upon which the job is given up.
  virtual void StillWaiting(std::chrono::milliseconds waited) = 0;
  // The wait is over; must not throw.
  virtual void WaitOver() = 0;
};

class Printer : public TextChannel {
 public:
  // `target` as TPUTIL_PRINTER gives it; empty for the spooler's `lp`.
  explicit Printer(std::string target);
  ~Printer() override;
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  // A line that reaches `width` characters continues on the next line.
  void SetWidth(int width) { width_ = width; }

  // Hands the job over: a spooler that cannot take it is a device fault.
  void EndJob();
  // Hands over what the job holds, without a report (a restart after a failure).
  void Discard();

  void WatchWaits(PrinterWaitWatcher* watcher) { watcher_ = watcher; }

 protected:
  int width() const override { return width_; }
  void WriteText(std::string_view text) override;
  void WriteLineEnd() override;

 private:
  void Start();
  void Send(std::string_view bytes);
  void Flush();
  // Waits until `done()` holds, a slice at a time, telling the watcher.
  template <typename Done>
  void WaitUntil(Done done);
  // Leaves the spooler to finish on its own: the program is ending.
  void Abandon();

  std::string target_;
  PrinterWaitWatcher* watcher_ = nullptr;
  int width_ = 80;
  int fd_ = -1;
  pid_t child_ = -1;
  std::string buffer_;
};

}  // namespace tputil
