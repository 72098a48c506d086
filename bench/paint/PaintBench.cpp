// Painting a symbol of N pins and N rectangles (the pins on the rectangles'
// edges, as in a large connector or FPGA symbol) into an 800 x 600 picture.
// Each pin asks whether it meets a rectangle's outline: the time should
// grow as N log N, not as N squared.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <memory>

#include "hostapp/formats/host/Drawing.h"
#include "hostapp/server/Desktop.h"
#include "hostapp/paint/Painters.h"

namespace {

qh::TSymbol Symbol(int count) {
  qh::TJson graphics = qh::TJson::array();
  auto pins = std::make_shared<qh::TSymbolPins>();
  for (int i = 0; i < count; ++i) {
    qh::TSchGraphic box;
    box.Kind = qh::ESchGraphic::Rectangle;
    box.From = {0, -20.0 * i};
    box.To = {100, -20.0 * i - 10};
    graphics.push_back(qh::SchGraphicJson(box));
    qh::TSymbolPin& pin = pins->Pins.emplace_back();
    pin.Designator = std::to_string(i + 1);
    pin.Name = "P" + std::to_string(i + 1);
    pin.Place = qh::TSchPinPlace{0, -20LL * i - 5, 30, 2, "passive"};
  }
  qh::TSymbol symbol;
  symbol.Name = "BIG";
  symbol.Pins = std::move(pins);
  symbol.Graphics = std::make_shared<const qh::TJson>(std::move(graphics));
  return symbol;
}

void PaintLargeSymbol(benchmark::State& state) {
  qh::EnsureDrawingApplication();
  const qh::TSymbol symbol = Symbol(static_cast<int>(state.range(0)));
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
