#include "console/headless_backend.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "io/control_flow.h"
#include "io/termination.h"

namespace tputil {
namespace {

// A script in a pipe, as a shell gives it.
class ScriptPipe {
 public:
  explicit ScriptPipe(const std::string& keys) {
    EXPECT_EQ(::pipe(ends_), 0);
    EXPECT_EQ(::write(ends_[1], keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  ~ScriptPipe() {
    ::close(ends_[0]);
    EndInput();
  }
  int input() const { return ends_[0]; }
  void EndInput() {
    if (ends_[1] >= 0) ::close(ends_[1]);
    ends_[1] = -1;
  }

 private:
  int ends_[2] = {-1, -1};
};

// While the printer keeps the program waiting, only an Esc that comes next
// in the script is taken: the other keys stay for the questions they answer.
TEST(HeadlessBackend, AWaitTakesOnlyAnEscThatComesNext) {
  ScriptPipe script("y\x1b");
  HeadlessBackend backend(script.input());
  EXPECT_EQ(backend.PollKeyInWait(), std::nullopt);
  EXPECT_EQ(backend.PollKey(), std::nullopt);
  EXPECT_EQ(backend.WaitKey(), "y");
  // An Escape may begin a key's sequence until the input says otherwise.
  EXPECT_EQ(backend.PollKeyInWait(), std::nullopt);
  script.EndInput();
  EXPECT_EQ(backend.PollKeyInWait(), std::string(1, '\x1b'));
  EXPECT_EQ(backend.PollKeyInWait(), std::nullopt);
  EXPECT_THROW(backend.WaitKey(), InputEnded);
}

TEST(HeadlessBackend, ASignalIsRaisedAtTheNextLook) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    ScriptPipe script("");
    {
      HeadlessBackend backend(script.input());
      std::raise(signal);
      EXPECT_EQ(g_terminating_signal, signal);
      try {
        backend.PollKey();
        ADD_FAILURE() << "no signal raised";
      } catch (const SignalArrived& arrived) {
        EXPECT_EQ(arrived.signal, signal);
      }
      EXPECT_THROW(backend.WaitKey(), SignalArrived);
      EXPECT_THROW(backend.PollKeyInWait(), SignalArrived);
    }
    g_terminating_signal = 0;
  }
}

}  // namespace
}  // namespace tputil
