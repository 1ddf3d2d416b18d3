// Statistics and yield on many large traces: "Select graphs" confirmed with
// 20 graph traces of 100,000 points each on frequency grids of their own (the
// grid over them holds 2,000,000 frequencies) and all seven reports chosen,
// measured up to the report and goal series standing in the chart model, and
// again up to their being drawn by the chart view offscreen at 1200 x 800;
// and the yield report of the same 20 traces against 5 active goals.
//
// Targets on the reference machine: Select graphs drawn <= 300 ms, yield
// <= 50 ms (wall time; the CPU column is the time of all threads together).

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "qtbench.h"
#include "analysis/ustatistic.h"
#include "analysis/uyieldanalisys.h"
#include "data/ugoals.h"
#include "data/uutils.h"
#include "plot/tchart.h"
#include "plot/tlineseries.h"
#include "ui/chartview/chartview.h"

namespace {

constexpr int TraceCount = 20;
constexpr int TracePoints = 100000;

// Trace k holds the frequencies 1 GHz + (i * TraceCount + k) kHz in GHz, so
// no two traces share one, and a gain-like curve that differs per trace.
struct Graph {
  TChart chart;
  TGoals goals;
  std::vector<const TChartSeries*> traces;

  Graph() {
    for (int k = 0; k < TraceCount; ++k) {
      auto s = std::make_unique<TLineSeries>();
      s->SetTitle("DB |S2,1|  unit" + std::to_string(k));
      s->Reserve(TracePoints);
      for (int i = 0; i < TracePoints; ++i) {
        const double f = 1.0 + double(i * TraceCount + k) * 1e-6;
        s->AddXY(f, -3.0 - 0.1 * k - 20.0 * std::pow(f - 2.0, 2) + 0.5 * std::sin(40.0 * f + k));
      }
      traces.push_back(&chart.AddSeries(std::move(s)));
    }
    const struct {
      const char* title;
      double from, to, start, stop;
      bool above;
    } masks[] = {
        {"Gain floor", 1.5e9, 2.5e9, -30, -30, false},
        {"Gain ceiling", 1.2e9, 2.8e9, 0, 0, true},
        {"Roll-off", 2.5e9, 3.0e9, -10, -40, true},
        {"Rise", 1.0e9, 1.5e9, -60, -30, false},
        {"Passband", 1.9e9, 2.1e9, -4.5, -4.5, false},
    };
    for (const auto& m : masks) goals.Add(m.title, m.from, m.to, m.start, m.stop, m.above)->Active = true;
  }
};

const Graph& LargeGraph() {
  static const Graph graph;
  return graph;
}

void BM_SelectGraphsAllReports(benchmark::State& state) {
  const Graph& graph = LargeGraph();
  TChart statChart;
  statChart.SetPlotArea({60, 20, 1100, 700});
  TGoals goals;
  goals.Add("Gain floor", 1.5e9, 2.5e9, -30, -30, false)->Active = true;
  TStatHelper stat(statChart, goals);
  stat.SetReports(AllStatisticReports);
  std::size_t points = 0;
  std::size_t grid = 0;
  for (auto _ : state) {
    const auto skipped = stat.SelectTraces(graph.traces, fuGHz);
    benchmark::DoNotOptimize(skipped.size());
    state.PauseTiming();
    points = 0;
    for (std::size_t i = 0; i < statChart.SeriesCount(); ++i) points += statChart.Series(i).Count();
    grid = stat.Frequencies().size();
    stat.Clear();
    state.ResumeTiming();
  }
  state.counters["grid"] = double(grid);
  state.counters["points"] = double(points);
}
BENCHMARK(BM_SelectGraphsAllReports)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The statistics chart drawn offscreen at 1200 x 800, with all seven
// reports chosen and the goals given.
struct StatisticsView {
  explicit StatisticsView(std::initializer_list<const char*> goalTitles = {}) : view(chart), stat(chart, goals) {
    for (const char* title : goalTitles) goals.Add(title, 1.5e9, 2.5e9, -30, -30, false)->Active = true;
    view.resize(1200, 800);
    view.show();
    QCoreApplication::processEvents();
    view.replot(QCustomPlot::rpImmediateRefresh);
    stat.SetReports(AllStatisticReports);
  }
  void Draw() { view.replot(QCustomPlot::rpImmediateRefresh); }
  TChart chart;
  ChartView view;
  TGoals goals;
  TStatHelper stat;
};

// The same until the view has drawn the reports (seven series of 20,000,000
// points in all, 12,000,000 of them in the three bands) and the goal.
void BM_SelectGraphsAllReportsDrawn(benchmark::State& state) {
  const Graph& graph = LargeGraph();
  StatisticsView shown({"Gain floor"});
  for (auto _ : state) {
    shown.stat.SelectTraces(graph.traces, fuGHz);
    shown.Draw();
    state.PauseTiming();
    if (shown.view.plottableCount() != 8) state.SkipWithError("reports not drawn");
    shown.stat.Clear();
    shown.Draw();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SelectGraphsAllReportsDrawn)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// Redrawing those reports as the view moves: the whole chart, then zoomed
// far in, then moved a little, each drawn at once.
void BM_RedrawAllReportsWhileMoving(benchmark::State& state) {
  StatisticsView shown;
  shown.stat.SelectTraces(LargeGraph().traces, fuGHz);
  shown.Draw();
  const ViewRectangle full = shown.chart.FullExtent();
  const double width = full.Width();
  int step = 0;
  for (auto _ : state) {
    const double shrink = (step % 2 == 1 ? 0.499 : 0.0) * width;
    const double shift = (step % 4 == 3 ? 0.0001 : 0.0) * width;
    shown.chart.SetLogicalExtent({full.XMin + shift + shrink, full.XMax + shift - shrink, full.YMin, full.YMax});
    shown.Draw();
    ++step;
  }
}
BENCHMARK(BM_RedrawAllReportsWhileMoving)->Unit(benchmark::kMillisecond)->UseRealTime();

// The parts of it: the copies and the grid, then the table of statistics.
void BM_CopyAndGrid(benchmark::State& state) {
  const Graph& graph = LargeGraph();
  TChart statChart;
  TGoals goals;
  TStatHelper stat(statChart, goals);
  for (auto _ : state) {
    stat.Clear();
    for (const TChartSeries* s : graph.traces) stat.AddDataFromLineSerie(*s);
    stat.CollectFrequencies();
    benchmark::DoNotOptimize(stat.Frequencies().data());
  }
}
BENCHMARK(BM_CopyAndGrid)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_StatisticTable(benchmark::State& state) {
  const Graph& graph = LargeGraph();
  TChart statChart;
  TGoals goals;
  TStatHelper stat(statChart, goals);
  for (const TChartSeries* s : graph.traces) stat.AddDataFromLineSerie(*s);
  stat.CollectFrequencies();
  for (auto _ : state) {
    const TStatisticTable table = stat.Table(stat.MinFrequency(), stat.MaxFrequency(), true);
    benchmark::DoNotOptimize(table.Size());
  }
}
BENCHMARK(BM_StatisticTable)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_YieldFiveGoals(benchmark::State& state) {
  const Graph& graph = LargeGraph();
  for (auto _ : state) {
    const TYieldReport report = BuildYieldReport(graph.chart, graph.goals, fuGHz, '.');
    benchmark::DoNotOptimize(report.Message.size());
  }
}
BENCHMARK(BM_YieldFiveGoals)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return RunQtBenchmarks(argc, argv); }
