// Painting a symbol of N pins and N rectangles (the pins on the rectangles'
// edges, as in a large connector or FPGA symbol) into an 800 x 600 picture.
// Each pin asks whether it meets a rectangle's outline: the time should
// grow as N log N, not as N squared.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include "hostapp/server/Desktop.h"
#include "hostapp/paint/Painters.h"

namespace {

qh::TJson Symbol(int count) {
  qh::TJson graphics = qh::TJson::array(), pins = qh::TJson::array();
  for (int i = 0; i < count; ++i) {
    graphics.push_back({{"kind", "rectangle"}, {"x1", 0}, {"y1", -20 * i}, {"x2", 100}, {"y2", -20 * i - 10}});
    pins.push_back({{"designator", std::to_string(i + 1)}, {"name", "P" + std::to_string(i + 1)}, {"x", 0},
                    {"y", -20 * i - 5}, {"length", 30}, {"orientation", 2}});
  }
  return {{"name", "BIG"}, {"pins", pins}, {"graphics", graphics}};
}

void PaintLargeSymbol(benchmark::State& state) {
  qh::EnsureDrawingApplication();
  const qh::TJson symbol = Symbol(static_cast<int>(state.range(0)));
  QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter painter(&image);
    qh::PaintSymbol(painter, QRectF(0, 0, 800, 600), symbol);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(PaintLargeSymbol)->RangeMultiplier(4)->Range(1250, 20000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
