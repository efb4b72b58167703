// A long export or report in a real terminal ended by SIGTERM or SIGHUP, or
// by the terminal going away. The SDF file is a named pipe the test reads at its
// own pace, so that the signal lands while records are still being written.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "support/dbf_builder.h"
#include "support/temp_dir.h"
#include "support/tmux_pane.h"

namespace tputil {
namespace {

using namespace std::chrono_literals;
using testing::DbfBuilder;
using testing::TempDir;
using testing::TmuxPane;

constexpr int kLongExportRecords = 300000;
constexpr const char* kExportLine = "Smith      1234.50\r\n";

// Reads the pipe OUT.TXT to its end in a thread of its own, a piece every
// few milliseconds while it is not held.
class PipeReader {
 public:
  explicit PipeReader(const std::string& path) {
    thread_ = std::thread([this, path] {
      const int fd = ::open(path.c_str(), O_RDONLY);
      if (fd < 0) return;
      char buffer[65536];
      for (;;) {
        if (held_) {
          std::this_thread::sleep_for(5ms);
          continue;
        }
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0) break;
        bytes_.append(buffer, static_cast<std::size_t>(got));
        read_ += static_cast<std::size_t>(got);
        std::this_thread::sleep_for(10ms);
      }
      ::close(fd);
      done_ = true;
    });
  }
  ~PipeReader() {
    held_ = false;
    if (thread_.joinable()) thread_.join();
  }

  void Hold(bool held) { held_ = held; }
  std::size_t read() const { return read_; }
  bool done() const { return done_; }
  // Everything read, once the writer has closed the pipe.
  const std::string& Finish() {
    held_ = false;
    thread_.join();
    return bytes_;
  }

 private:
  std::thread thread_;
  std::atomic<bool> held_{false};
  std::atomic<bool> done_{false};
  std::atomic<std::size_t> read_{0};
  std::string bytes_;
};

bool AreWholeLines(const std::string& text) {
  const std::string line = kExportLine;
  if (text.size() % line.size() != 0) return false;
  for (std::size_t at = 0; at < text.size(); at += line.size()) {
    if (text.compare(at, line.size(), line) != 0) return false;
  }
  return true;
}

bool Gone(pid_t program, std::chrono::seconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (::kill(program, 0) == 0) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

// Whether `text` is how the export's text begins, perhaps cut inside a line.
bool IsStartOfExport(const std::string& text) {
  const std::string line = kExportLine;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] != line[at % line.size()]) return false;
  }
  return text.size() <= line.size() * kLongExportRecords;
}

// The real binary in tmux, STAFF.DBF open and its export, or a report of
// it, running into the pipe OUT.TXT, which a PipeReader reads.
class LongExport {
 public:
  enum class Output { kSdf, kReport };

  // Without `read`, nobody opens the pipe, so the program waits to open it.
  explicit LongExport(Output output = Output::kSdf, bool read = true)
      : counter_(output == Output::kSdf ? "Output record " : "Printing record #") {
    DbfBuilder staff;
    staff.AddField("NAME", 'C', 10);
    staff.AddField("SALARY", 'N', 8, 2);
    for (int i = 0; i < kLongExportRecords; ++i) staff.AddRecord({"Smith", "1234.50"});
    staff.WriteTo(dir / "STAFF.DBF");
    before_ = dir.Read("STAFF.DBF");
    if (::mkfifo((dir / "OUT.TXT").c_str(), 0644) != 0) throw std::runtime_error("mkfifo failed");
    pane = std::make_unique<TmuxPane>(dir.path().string(), 80, 25);
    pane->Type("sh -c 'echo $$ >tputil.pid; exec " TPUTIL_BINARY "'; echo exit=$?");
    pane->Press("Enter");
    if (!pane->WaitFor("Enter dBase III file to use (.DBF assumed):")) throw std::runtime_error(pane->Capture());
    pane->Type("STAFF");
    pane->Press("Enter");
    if (!pane->WaitFor("Enter choice :")) throw std::runtime_error(pane->Capture());
    program = static_cast<pid_t>(std::stol(dir.Read("tputil.pid")));
    if (read) reader = std::make_unique<PipeReader>(dir / "OUT.TXT");
    if (output == Output::kSdf) {
      // Into the pipe, without a description.
      pane->Type("2\nOUT.TXT\n\n");
    } else {
      // All records, both fields, width 40, no record numbers, headings,
      // title or top of form, 55 a page.
      pane->Type("3\n2\nOUT.TXT\n1\nALL\n40\nnn\n\nn\n\n");
    }
  }

  // The counter once it shows; 0 when it never does.
  long WaitForCounter() {
    if (!pane->WaitFor(counter_)) return 0;
    const std::string screen = pane->Capture();
    return std::stol(screen.substr(screen.rfind(counter_) + counter_.size()));
  }

  // The shell's screen is back with its line mode, after the exit `status`.
  void ExpectShellBack(const std::string& status) {
    ASSERT_TRUE(pane->WaitFor("exit=" + status)) << pane->Capture();
    EXPECT_EQ(pane->Display("#{alternate_on}"), "0");
    EXPECT_EQ(pane->Display("#{cursor_flag}"), "1");
    pane->Type("stty -a | grep -q -e -icanon -e '-echo ' && echo raw || echo ok-$((1+1))");
    pane->Press("Enter");
    EXPECT_TRUE(pane->WaitFor("ok-2")) << pane->Capture();
  }

  bool DatabaseUnchanged() const { return dir.Read("STAFF.DBF") == before_; }

  TempDir dir;
  std::unique_ptr<TmuxPane> pane;
  std::unique_ptr<PipeReader> reader;
  pid_t program = 0;

 private:
  std::string counter_;
  std::string before_;
};

TEST(ExportSignal, ASignalMidwayEndsTheProgramWithTheCountedRecordsWritten) {
  if (!TmuxPane::Available()) GTEST_SKIP() << "tmux is not installed";
  for (int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    LongExport run;
    const long counted = run.WaitForCounter();
    ASSERT_GT(counted, 0) << run.pane->Capture();
    ASSERT_EQ(::kill(run.program, signal), 0);
    run.ExpectShellBack(std::to_string(128 + signal));
    const std::string& written = run.reader->Finish();
    EXPECT_TRUE(AreWholeLines(written)) << written.size();
    const long lines = static_cast<long>(written.size() / std::string(kExportLine).size());
    EXPECT_GE(lines, counted);
    EXPECT_LT(lines, kLongExportRecords);
    EXPECT_TRUE(run.DatabaseUnchanged());
  }
}

TEST(ExportSignal, ASignalMidwayThroughAReportEndsTheProgramWithTheCountedRecordsPrinted) {
  if (!TmuxPane::Available()) GTEST_SKIP() << "tmux is not installed";
  LongExport run(LongExport::Output::kReport);
  const long counted = run.WaitForCounter();
  ASSERT_GT(counted, 0) << run.pane->Capture();
  ASSERT_EQ(::kill(run.program, SIGTERM), 0);
  run.ExpectShellBack("143");
  const std::string& written = run.reader->Finish();
  EXPECT_TRUE(written.ends_with("\r\n")) << written.size();
  const std::string line = "Smith       1234.50 \r\n";
  long lines = 0;
  for (auto at = written.find(line); at != std::string::npos; at = written.find(line, at + 1)) ++lines;
  EXPECT_GE(lines, counted);
  EXPECT_LT(lines, kLongExportRecords);
  EXPECT_TRUE(run.DatabaseUnchanged());
}

TEST(ExportSignal, ASignalWhileTheOutputCannotBeWrittenEndsTheProgram) {
  if (!TmuxPane::Available()) GTEST_SKIP() << "tmux is not installed";
  LongExport run;
  // The reader stops taking the export's bytes, so the program waits in a write.
  run.reader->Hold(true);
  std::this_thread::sleep_for(500ms);
  ASSERT_FALSE(run.reader->done());
  ASSERT_EQ(::kill(run.program, SIGTERM), 0);
  EXPECT_TRUE(Gone(run.program, 10s));
  run.reader->Hold(false);
  run.ExpectShellBack("143");
  EXPECT_TRUE(IsStartOfExport(run.reader->Finish()));
  EXPECT_TRUE(run.DatabaseUnchanged());
}

TEST(ExportSignal, ASignalWhileTheOutputWaitsForAReaderEndsTheProgram) {
  if (!TmuxPane::Available()) GTEST_SKIP() << "tmux is not installed";
  LongExport run(LongExport::Output::kSdf, /*read=*/false);
  std::this_thread::sleep_for(500ms);
  ASSERT_EQ(::kill(run.program, SIGTERM), 0);
  EXPECT_TRUE(Gone(run.program, 10s));
  run.ExpectShellBack("143");
  EXPECT_TRUE(run.DatabaseUnchanged());
}

TEST(ExportSignal, TheTerminalGoingAwayEndsTheProgramWithTheCountedRecordsWritten) {
  if (!TmuxPane::Available()) GTEST_SKIP() << "tmux is not installed";
  LongExport run;
  const long counted = run.WaitForCounter();
  ASSERT_GT(counted, 0) << run.pane->Capture();
  run.pane.reset();
  EXPECT_TRUE(Gone(run.program, 10s));
  const std::string& written = run.reader->Finish();
  EXPECT_TRUE(AreWholeLines(written)) << written.size();
  EXPECT_GE(static_cast<long>(written.size() / std::string(kExportLine).size()), counted);
  EXPECT_TRUE(run.DatabaseUnchanged());
}

}  // namespace
}  // namespace tputil
