// The printer channel. Output goes to the system's print spooler, one job per
// feature: the job starts with the first character printed and is handed
// over when the feature returns to the menu or the program ends.
// TPUTIL_PRINTER overrides the spooler: a path (a file, appended to, or a
// device) or "|command args" for another spooler command, run without a shell.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>

#include "io/clock.h"
#include "io/text_channel.h"

namespace tputil {

// What the program does while a spooler keeps it waiting: it stays awake to
// signals, Ctrl+Z and resizes, says what it is waiting for and lets the user
// give the wait up.
class PrinterWaitWatcher {
 public:
  virtual ~PrinterWaitWatcher() = default;
  // Called every few hundredths of a second while the wait lasts: false
  // when the user gives the wait up, which is a device time-out. May raise
  // SignalArrived. Either way the job is given up.
  virtual bool StillWaiting(std::chrono::milliseconds waited) = 0;
  // The wait is over; must not throw.
  virtual void WaitOver() = 0;
};

class FileTable;

class Printer : public TextChannel {
 public:
  // `target` as TPUTIL_PRINTER gives it; empty for the spooler's `lp`.
  // `clock` measures how long a spooler keeps the program waiting.
  Printer(std::string target, Clock& clock);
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
  // A printer file that is one of these files, under any name or link, is
  // a printer that cannot be opened: printing would append to the database.
  void KeepOff(const FileTable* files) { kept_off_ = files; }

 protected:
  int width() const override { return width_; }
  void WriteText(std::string_view text) override;
  void WriteLineEnd() override;

 private:
  void Start();
  void OpenPrinterFile();
  void StartSpooler();
  bool HeldOpen(const struct stat& file) const;
  void Send(std::string_view bytes);
  void Flush();
  // Waits until `done()` holds, a slice at a time, telling the watcher; a
  // wait given up raises a device time-out at `place`.
  template <typename Done>
  void WaitUntil(Done done, int place);
  // Gives the job up: the spooler and whatever it started are ended, so
  // that none is left running once the program has gone.
  void Abandon();
  // Whether the spooler has ended, looked at without reaping it.
  bool SpoolerEnded() const;
  // Ends what is left of the spooler's group, then reaps the spooler;
  // its wait status.
  int EndGroup();

  std::string target_;
  Clock& clock_;
  PrinterWaitWatcher* watcher_ = nullptr;
  const FileTable* kept_off_ = nullptr;
  int width_ = 80;
  int fd_ = -1;
  pid_t child_ = -1;
  std::string buffer_;
};

}  // namespace tputil
