// The count of records written, shown on standard error while a long batch
// export runs there at a terminal, and erased at its end.
#pragma once

#include <cstdint>

#include "io/clock.h"

namespace tputil {

class ProgressLine {
 public:
  // Shows nothing unless `fd` is a terminal; `clock` says when to.
  ProgressLine(int fd, std::int64_t total, Clock& clock);
  ~ProgressLine() { Erase(); }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // `written` records so far: shown once the export has run a moment, and
  // then a few times a second.
  void Update(std::int64_t written);
  // Takes the line away, so that a message can stand there.
  void Erase();

 private:
  int fd_;
  bool terminal_;
  bool shown_ = false;
  std::int64_t total_;
  Clock& clock_;
  Clock::Milliseconds next_;
};

}  // namespace tputil
