// The graphics screen on a terminal: capturing a frame of half blocks at
// each scale, and the bytes a move of the editor's cross and a full redraw
// send, in character cells and as sixel images.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "console/graphics_frame.h"
#include "console/pixel_frame.h"
#include "terminal/pixel_renderer.h"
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

// Moves right along the top row and back: the most bytes one move sent.
void BM_CrossMoveBytes(benchmark::State& state) {
  Editor e;
  const int scale = static_cast<int>(state.range(0));
  ShowCursor(e.console, e.editor);
  Frame last = CaptureGraphicsFrame(e.display, scale);
  std::size_t worst = 0;
  for (auto _ : state) {
    const bool was_shown = last.cursorVisible;
    HideCursor(e.console, e.editor);
    e.editor.cursorColumn = (e.editor.cursorColumn + 1) % 40;
    ShowCursor(e.console, e.editor);
    Frame next = CaptureGraphicsFrame(e.display, scale);
    const std::size_t bytes = HalfBlockBytes(ChangedRuns(last, next), next, DirectColour::kTrueColour).size() +
                              CursorBytes(next, was_shown).size();
    worst = std::max(worst, bytes);
    last = std::move(next);
  }
  state.counters["bytes"] = static_cast<double>(worst);
}
BENCHMARK(BM_CrossMoveBytes)->Arg(1)->Arg(2)->Arg(4);

// The whole editor screen in one frame of half blocks.
void BM_FullRedrawBytes(benchmark::State& state) {
  Editor e;
  const int scale = static_cast<int>(state.range(0));
  ShowCursor(e.console, e.editor);
  std::size_t bytes = 0;
  for (auto _ : state) {
    const Frame frame = CaptureGraphicsFrame(e.display, scale);
    bytes = HalfBlockBytes(WholeFrame(frame), frame, DirectColour::kTrueColour).size() + CursorBytes(frame).size();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_FullRedrawBytes)->Arg(1)->Arg(2)->Arg(4);

// The whole screen as one sixel image at each scale, in a terminal of 6x13
// pixel cells.
void BM_SixelWholeBytes(benchmark::State& state) {
  Editor e;
  PixelRenderer renderer(PixelProtocol::kSixel, 6, 13, static_cast<int>(state.range(0)));
  ShowCursor(e.console, e.editor);
  const PixelFrame frame = CapturePixelFrame(e.display);
  std::size_t bytes = 0;
  for (auto _ : state) bytes = renderer.DrawWhole(frame).size();
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SixelWholeBytes)->Arg(1)->Arg(2)->Arg(3)->Arg(4);

// A move of the cross as sixel images: the capture, the cells changed and
// their images.
void BM_SixelCrossMoveBytes(benchmark::State& state) {
  Editor e;
  PixelRenderer renderer(PixelProtocol::kSixel, 6, 13, static_cast<int>(state.range(0)));
  ShowCursor(e.console, e.editor);
  renderer.DrawWhole(CapturePixelFrame(e.display));
  std::size_t worst = 0;
  for (auto _ : state) {
    HideCursor(e.console, e.editor);
    e.editor.cursorColumn = (e.editor.cursorColumn + 1) % 40;
    ShowCursor(e.console, e.editor);
    worst = std::max(worst, renderer.DrawChanges(CapturePixelFrame(e.display)).size());
  }
  state.counters["bytes"] = static_cast<double>(worst);
}
BENCHMARK(BM_SixelCrossMoveBytes)->Arg(1)->Arg(2)->Arg(3)->Arg(4);

}  // namespace
}  // namespace tputil
