// Chart helper costs on large traces: adding one 200,000-point graph trace
// the way the Graph tab's Add does (FreqAs and the display conversion per
// point, labels left to the trace's labeler, then the refresh of title,
// ranges and goal side marks), a unit change, and a Smith trace.
//
// Target on the reference machine: adding one 200,000-point trace <= 100 ms.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "charts/uchartinfo.h"
#include "charts/usmithhelper.h"
#include "data/ugoals.h"
#include "data/usnp.h"
#include "touchstone_gen.h"

namespace {

constexpr std::size_t TracePoints = 200000;

// One parsed two-port file of TracePoints points, shared by every benchmark.
const TSNP& LargeFile() {
  static const std::unique_ptr<TSNP> snp = [] {
    auto s = std::make_unique<TSNP>();
    s->FileName = "large.s2p";
    s->Lines.Assign(crvgen::LargeTwoPortFile(TracePoints));
    if (!s->Parse()) s->Clear();
    return s;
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
  const TSNP& snp = LargeFile();
  if (snp.NetworkData.GetCount() != int(TracePoints)) {
    state.SkipWithError("the generated file did not parse");
    return;
  }
  const int fmt = int(state.range(0));
  Graph g;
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
// 0: magnitude in dB, 2: angle, 5: inductance.
BENCHMARK(BM_AddGraphTrace)->Arg(0)->Arg(2)->Arg(5)->Unit(benchmark::kMillisecond);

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

void BM_SmithAddAndShow(benchmark::State& state) {
  const TSNP& snp = LargeFile();
  TChart chart;
  TSmithHelper smith(chart);
  smith.DrawSmithChart(50);
  smith.SetDisplayUnits(snp.Options.FrequencyUnitCode());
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
BENCHMARK(BM_SmithAddAndShow)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
