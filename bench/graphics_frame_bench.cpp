// The graphics screen on a terminal: capturing a frame of half blocks at
// each scale, and the bytes a move of the editor's cross sends.
#include <benchmark/benchmark.h>

#include "console/graphics_frame.h"
#include "terminal/terminal_output.h"
#include "image/image_editor.h"

namespace tputil {
namespace {

// A console that draws nowhere, for the editor to draw its screen on.
class NoBackend : public ConsoleBackend {
 public:
  std::optional<PcKey> PollKey() override { return std::nullopt; }
  PcKey WaitKey() override { return {}; }
  void Show(const Display&, bool) override {}
  void Bell() override {}
};

class NoClock : public Clock {
 public:
  Milliseconds Now() override { return Milliseconds{0}; }
  void Sleep(Milliseconds) override {}
  CalendarDate Today() override { return {2026, 1, 1}; }
};

struct Editor {
  Editor() {
    editor.imageWidth = 40;
    editor.imageHeight = 30;
    PlacePreview(editor);
    for (int column = 0; column < 40; ++column) {
      for (int row = 0; row < 30; ++row) editor.cells[column][row] = static_cast<std::int16_t>((column * row) % 4);
    }
    RedrawFromCells(console, editor);
    ShowMenuLine(console);
    display.set_graphics_showing(true);
  }
  NoBackend backend;
  NoClock clock;
  Console console{backend, clock};
  ImageEditor editor;
  ScreenModel text;
  Display display{text, console.graphics()};
};

void BM_CaptureGraphicsFrame(benchmark::State& state) {
  Editor e;
  const int scale = static_cast<int>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(CaptureGraphicsFrame(e.display, scale));
}
BENCHMARK(BM_CaptureGraphicsFrame)->Arg(1)->Arg(2)->Arg(4);

void BM_CrossMoveBytes(benchmark::State& state) {
  Editor e;
  const int scale = static_cast<int>(state.range(0));
  ShowCursor(e.console, e.editor);
  Frame last = CaptureGraphicsFrame(e.display, scale);
  std::size_t bytes = 0;
  for (auto _ : state) {
    HideCursor(e.console, e.editor);
    e.editor.cursorColumn = (e.editor.cursorColumn + 1) % 40;
    ShowCursor(e.console, e.editor);
    Frame next = CaptureGraphicsFrame(e.display, scale);
    bytes = HalfBlockBytes(ChangedRuns(last, next), next, DirectColour::kTrueColour).size();
    last = std::move(next);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_CrossMoveBytes)->Arg(1)->Arg(2)->Arg(4);

}  // namespace
}  // namespace tputil
