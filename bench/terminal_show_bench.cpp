// The terminal renderer's cost: a print followed by Show, as the SDF export
// shows every record number, and one frame's capture and diff.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include "io/clock.h"
#include "console/console.h"
#include "console/frame_diff.h"
#include "terminal/terminal_backend.h"

namespace tputil {
namespace {

// Needs a terminal: run it in one, e.g. tmux new-session ./tputil_bench.
void BM_PrintAndShowOnATerminal(benchmark::State& state) {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    state.SkipWithError("standard input and output must be a terminal");
    return;
  }
  SystemClock clock;
  TerminalBackend backend(clock);
  Console console(backend, clock);
  std::int64_t record = 0;
  for (auto _ : state) {
    console.Locate(10, 1);
    console.PrintInteger(++record);
  }
}
BENCHMARK(BM_PrintAndShowOnATerminal);

void BM_CaptureAndDiffOneChangedCell(benchmark::State& state) {
  ScreenModel screen;
  Frame last = CaptureFrame(screen);
  for (auto _ : state) {
    screen.Locate(10, 1);
    screen.Write(screen.at(10, 1).character == 'a' ? "b" : "a");
    const Frame next = CaptureFrame(screen);
    benchmark::DoNotOptimize(ChangedRuns(last, next));
    last = next;
  }
}
BENCHMARK(BM_CaptureAndDiffOneChangedCell);

}  // namespace
}  // namespace tputil
