// Chart helper costs on large traces: adding one 200,000-point graph trace
// the way the Graph tab's Add does (FreqAs and the display conversion per
// point, labels left to the trace's labeler, then the refresh of title,
// ranges and goal side marks), a unit change, and a Smith trace; each also
// with the file's unit other than the chart's, so that every point is
// converted. A unit change of 20 traces of 100,000 points shares the
// conversions among threads as the program does.
//
// Target on the reference machine: adding one 200,000-point trace <= 100 ms.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "analysis/parallel.h"
#include "charts/uchartinfo.h"
#include "charts/usmithhelper.h"
#include "data/ugoals.h"
#include "data/usnp.h"
#include "touchstone_gen.h"

namespace {

constexpr std::size_t TracePoints = 200000;

std::unique_ptr<TSNP> Parsed(const std::string& text) {
  auto s = std::make_unique<TSNP>();
  s->FileName = "large.s2p";
  s->Lines.Assign(text);
  if (!s->Parse()) s->Clear();
  return s;
}

// One parsed two-port file of TracePoints points (whole Hz), shared by every benchmark.
const TSNP& LargeFile() {
  static const std::unique_ptr<TSNP> snp = Parsed(crvgen::LargeTwoPortFile(TracePoints));
  return *snp;
}

// The same in GHz: frequencies of up to 10 significant digits after the
// point, which a conversion must treat as the decimals they are.
const TSNP& LargeFileInGHz() {
  static const std::unique_ptr<TSNP> snp = [] {
    crvgen::FileLayout layout;
    layout.UnitCode = fuGHz;
    layout.Digits = 14;
    layout.Scientific = true;
    return Parsed(crvgen::TouchstoneV1(
        crvgen::LcBandPass(2e9, 0.2, 50.0, crvgen::LinearSweep(10e6, 10e9, TracePoints)), layout));
  }();
  return *snp;
}

struct Graph {
  TChart chart;
  TGoals goals;
  TChartHelper helper{chart, goals};
  Graph() {
    chart.SetPlotArea({60, 20, 1100, 700});
    goals.Add("Return loss", 1e9, 2e9, -10, -10, true)->Active = true;
    helper.SetUnits(LargeFile().Options.FrequencyUnitCode());
    helper.ShowGoals();
  }
};

void BM_AddGraphTrace(benchmark::State& state) {
  const bool convert = state.range(1) != 0;
  const TSNP& snp = convert ? LargeFileInGHz() : LargeFile();
  if (snp.NetworkData.GetCount() != int(TracePoints)) {
    state.SkipWithError("the generated file did not parse");
    return;
  }
  const int fmt = int(state.range(0));
  Graph g;
  if (convert) g.helper.SetUnits(fuMHz);
  for (auto _ : state) {
    TLineSeries& trace = g.helper.AddTrace(snp, 1, 2, fmt, g.helper.Units(), false);
    g.helper.UpdateBottomTitle();
    g.helper.UpdateRange();
    g.helper.FineGoalSideMarks();
    benchmark::DoNotOptimize(trace.Count());
    state.PauseTiming();
    g.chart.DeleteSeriesById(trace.Id());
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t(TracePoints));
}
// fmt 0: magnitude in dB, 2: angle, 5: inductance; convert 1: the file in
// GHz, the graph in MHz.
BENCHMARK(BM_AddGraphTrace)
    ->ArgNames({"fmt", "convert"})
    ->Args({0, 0})
    ->Args({2, 0})
    ->Args({5, 0})
    ->Args({0, 1})
    ->Args({5, 1})
    ->Unit(benchmark::kMillisecond);

void BM_UnitChangeRelabel(benchmark::State& state) {
  const TSNP& snp = LargeFile();
  Graph g;
  g.helper.AddTrace(snp, 1, 2, 0, g.helper.Units(), false);
  const int units[] = {fuMHz, fuGHz};
  int next = 0;
  for (auto _ : state) {
    g.helper.SetUnits(units[next]);
    next = 1 - next;
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t(TracePoints));
}
BENCHMARK(BM_UnitChangeRelabel)->Unit(benchmark::kMillisecond);

// 20 traces of 100,000 points, alternately in MHz and GHz: the conversion of
// 2,000,000 frequencies, the labelers' new unit and the ranges.
void BM_UnitChangeManyTraces(benchmark::State& state) {
  static const std::unique_ptr<TSNP> snp = Parsed(crvgen::LargeTwoPortFile(100000));
  Graph g;
  g.helper.SetPartRunner(RunPartsOnThreads);
  for (int t = 0; t < 20; ++t) g.helper.AddTrace(*snp, 1 + t % 2, 1 + t / 2 % 2, t % 9, g.helper.Units(), false);
  const int units[] = {fuMHz, fuGHz};
  int next = 0;
  for (auto _ : state) {
    g.helper.SetUnits(units[next]);
    next = 1 - next;
  }
  state.SetItemsProcessed(state.iterations() * 20 * 100000);
}
BENCHMARK(BM_UnitChangeManyTraces)->Unit(benchmark::kMillisecond);

void BM_SmithAddAndShow(benchmark::State& state) {
  const bool convert = state.range(0) != 0;
  const TSNP& snp = convert ? LargeFileInGHz() : LargeFile();
  TChart chart;
  TSmithHelper smith(chart);
  smith.DrawSmithChart(50);
  smith.SetDisplayUnits(convert ? fuMHz : snp.Options.FrequencyUnitCode());
  for (auto _ : state) {
    const int k = smith.Add(snp, 0, "S1,1 large");
    smith.ResetLimits();
    benchmark::DoNotOptimize(smith.Show(k).Count());
    state.PauseTiming();
    smith.Clear();
    smith.DrawSmithChart(50);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t(TracePoints));
}
// convert 1: the file in GHz, shown in MHz.
BENCHMARK(BM_SmithAddAndShow)->ArgName("convert")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
