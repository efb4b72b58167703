// The record count on standard error: drawn on a terminal once the export
// has run a moment, erased at the end, and never written anywhere else.
#include "cli/progress_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "support/manual_clock.h"

namespace tputil {
namespace {

using std::chrono::milliseconds;
using testing::ManualClock;

// What is waiting to be read on `fd`.
std::string Pending(int fd) {
  std::string text;
  pollfd ready{fd, POLLIN, 0};
  char buffer[256];
  // Poll waits up to 50 ms for more output, so a silent line yields "" after one short wait
  // instead of blocking in read.
  while (::poll(&ready, 1, 50) > 0 && (ready.revents & POLLIN)) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got <= 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  return text;
}

TEST(ProgressLine, OnATerminalCountsAndIsErased) {
  // A pseudo-terminal pair: the progress line writes to the terminal end, and the test reads the
  // same bytes back from the master.
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  {
    ManualClock clock;
    ProgressLine progress(terminal, 10, clock);
    // Together with the 1 ms step below, this pins the first drawing to 300 ms: silent at 299,
    // drawn at 300.
    clock.Advance(milliseconds(299));
    progress.Update(1);
    EXPECT_EQ(Pending(master), "") << "a short export shows nothing";
    clock.Advance(milliseconds(1));
    progress.Update(7);
    EXPECT_EQ(Pending(master), "\r7 of 10 records written\x1b[K");
    // The same pair of steps pins the wait after a drawing to 250 ms. The count 8 refused at 249
    // is not drawn later; the next text holds 9.
    clock.Advance(milliseconds(249));
    progress.Update(8);
    EXPECT_EQ(Pending(master), "") << "a few updates a second, not one for each call";
    clock.Advance(milliseconds(1));
    progress.Update(9);
    EXPECT_EQ(Pending(master), "\r9 of 10 records written\x1b[K");
  }
  // The scope above has ended, so the destructor has already run and its erasing bytes are waiting
  // here.
  EXPECT_EQ(Pending(master), "\r\x1b[K");
  ::close(terminal);
  ::close(master);
}

TEST(ProgressLine, ElsewhereWritesNothing) {
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  {
    ManualClock clock;
    ProgressLine progress(pipe_ends[1], 10, clock);
    clock.Advance(milliseconds(350));
    progress.Update(7);
  }
  ::close(pipe_ends[1]);
  char byte;
  // With the write end closed, reading 0 bytes means end of file on an empty pipe. Were that end
  // still open, the read would block.
  EXPECT_EQ(::read(pipe_ends[0], &byte, 1), 0);
  ::close(pipe_ends[0]);
}

}  // namespace
}  // namespace tputil
