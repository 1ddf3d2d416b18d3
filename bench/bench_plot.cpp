// Chart model costs: filling a large trace, finding the point under the
// mouse on a full graph, and working out the full extent after a change.
#include <benchmark/benchmark.h>

#include <array>
#include <charconv>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "plot/charttools.h"
#include "plot/tchart.h"
#include "plot/tlineseries.h"

namespace {

constexpr std::size_t TracePoints = 200000;

// Writes the shortest text that reads back to the same double, fixed or scientific, whichever is
// shorter; 32 chars fit any double, and the string ends at result.ptr, so no terminator is needed.
std::string Number(double value) {
  std::array<char, 32> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

// Labels as the graph writes them: x, unit, y, "||" and the trace title.
std::vector<std::string> Labels(std::size_t count) {
  std::vector<std::string> labels;
  labels.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    labels.push_back(Number(1e6 + i * 50.0) + " Hz " + Number(-3.25 - i * 1e-5) +
                     "||DB |S2,1|  amplifier");
  }
  return labels;
}

// Every trace shares the same x grid and labels; only the y curve is raised by offset, so with
// offsets 0 to 19 the traces lie one above another.
std::unique_ptr<TLineSeries> Trace(const std::vector<std::string>& labels, double offset) {
  auto s = std::make_unique<TLineSeries>();
  s->Reserve(labels.size());
  for (std::size_t i = 0; i < labels.size(); ++i) {
    s->AddXY(1e6 + i * 50.0, offset + std::sin(i * 1e-3), labels[i]);
  }
  return s;
}

void BM_AddTraceWithLabels(benchmark::State& state) {
  const auto labels = Labels(TracePoints);
  for (auto _ : state) {
    TChart chart;
    auto s = std::make_unique<TLineSeries>();
    // Arg 0 lets the trace grow point by point; Arg 1 reserves all TracePoints up front, so the
    // two runs compare growth against one allocation.
    if (state.range(0)) s->Reserve(TracePoints);
    for (std::size_t i = 0; i < TracePoints; ++i) {
      s->AddXY(1e6 + i * 50.0, -3.25 - i * 1e-5, labels[i]);
    }
    chart.AddSeries(std::move(s));
    // The extent is asked for once after adding, so the cost of finding it over the new trace is
    // part of each iteration.
    benchmark::DoNotOptimize(chart.FullExtent());
  }
  state.SetItemsProcessed(state.iterations() * TracePoints);
}
BENCHMARK(BM_AddTraceWithLabels)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FindPointOnFullGraph(benchmark::State& state) {
  const auto labels = Labels(TracePoints);
  TChart chart;
  for (int t = 0; t < 20; ++t) chart.AddSeries(Trace(labels, t));
  chart.SetPlotArea({60, 10, 1200, 800});
  DataPointTool tool;
  // Arg 0 looks for data points only; Arg 1 also looks at the lines between them.
  tool.Kinds = state.range(0) ? HitTargets::PointsAndLines : HitTargets::Points;
  double x = 60;
  for (auto _ : state) {
    benchmark::DoNotOptimize(tool.FindPoint(chart, {x, 400}));
    // The mouse sweeps x from 60 to 1260 in 7-pixel steps and then starts again, so each search
    // runs at a different column.
    x = x >= 1260 ? 60 : x + 7;
  }
}
BENCHMARK(BM_FindPointOnFullGraph)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_FullExtentAfterChange(benchmark::State& state) {
  const auto labels = Labels(TracePoints);
  TChart chart;
  for (int t = 0; t < 20; ++t) chart.AddSeries(Trace(labels, t));
  double value = 1.0;
  for (auto _ : state) {
    // Flipping the sign every iteration changes the first point's y, so each extent is asked for
    // after a real change of data.
    value = -value;
    chart.Series(0).SetYValue(0, value);
    benchmark::DoNotOptimize(chart.FullExtent());
  }
}
BENCHMARK(BM_FullExtentAfterChange)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
