// Chart view costs with large traces, drawn offscreen at 1200 x 800: a
// replot of 20 traces of 200,000 points each (target: 50 ms), the same while
// the view moves (pan or zoom), and mirroring the traces into the view.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cmath>
#include <memory>

#include "qtbench.h"
#include "plot/tchart.h"
#include "plot/tlineseries.h"
#include "ui/chartview/chartview.h"

namespace {

constexpr int Traces = 20;
constexpr std::size_t TracePoints = 200000;

void FillChart(TChart& chart, int penWidth) {
  chart.BeginUpdate();
  for (int t = 0; t < Traces; ++t) {
    auto s = std::make_unique<TLineSeries>();
    s->Reserve(TracePoints);
    for (std::size_t i = 0; i < TracePoints; ++i) {
      // Frequencies from 1 MHz in 50 kHz steps; a ripple on a slope per trace.
      s->AddXY(1e6 + double(i) * 5e4, -3.0 * t - 1e-5 * double(i) + std::sin(double(i) * 7e-3));
    }
    s->SetSeriesColor(RGBToColor(std::uint8_t(40 + 10 * t), std::uint8_t(200 - 9 * t), 90));
    s->SetLineWidth(penWidth);
    chart.AddSeries(std::move(s));
  }
  chart.EndUpdate();
}

struct Scene {
  explicit Scene(int penWidth) : view(chart) {
    FillChart(chart, penWidth);
    view.resize(1200, 800);
    view.show();
    QCoreApplication::processEvents();
    view.replot();
  }
  TChart chart;
  ChartView view;
};

void BM_ReplotLargeTraces(benchmark::State& state) {
  Scene scene(int(state.range(0)));
  for (auto _ : state) scene.view.replot();
  state.counters["points"] = double(Traces) * double(TracePoints);
}
BENCHMARK(BM_ReplotLargeTraces)->Arg(1)->Arg(2)->Arg(3)->ArgName("pen")->Unit(benchmark::kMillisecond);

void BM_ReplotWhileMoving(benchmark::State& state) {
  Scene scene(1);
  const ViewRectangle full = scene.chart.FullExtent();
  const double width = full.Width();
  int step = 0;
  for (auto _ : state) {
    // Alternately a pan and a zoom, each replotted as the tools do it.
    const double shift = (step % 2 == 0 ? 0.01 : 0.0) * width;
    const double shrink = (step % 2 == 1 ? 0.05 : 0.0) * width;
    scene.chart.SetLogicalExtent(
        {full.XMin + shift + shrink, full.XMax + shift - shrink, full.YMin, full.YMax});
    scene.view.replot();
    ++step;
  }
}
BENCHMARK(BM_ReplotWhileMoving)->Unit(benchmark::kMillisecond);

void BM_MirrorAndReplotNewTraces(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto chart = std::make_unique<TChart>();
    auto view = std::make_unique<ChartView>(*chart);
    view->resize(1200, 800);
    view->show();
    QCoreApplication::processEvents();
    FillChart(*chart, 1);
    state.ResumeTiming();
    view->replot();  // copies every trace into its plottable, then draws
    state.PauseTiming();
    view.reset();
    chart.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MirrorAndReplotNewTraces)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) { return RunQtBenchmarks(argc, argv); }
