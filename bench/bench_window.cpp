// Main window costs, offscreen: opening a 200,000-point two-port file until
// the graph and the Smith chart are drawn with the default automatic traces
// (target: 0.5 s), and one step of the S-matrix frequency slider on a
// 16-port file, grid painted (target: 20 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSlider>
#include <QTabWidget>
#include <QTableView>

#include <memory>
#include <string>

#include "qtbench.h"
#include "plot/tchart.h"
#include "touchstone_gen.h"
#include "ui/chartview/chartview.h"
#include "ui/main/umain.h"

namespace {

// One BenchHome is built on first use and shared by both benchmarks; main also calls Home()
// through RunQtBenchmarks.
BenchHome& Home() {
  static BenchHome home("crv-bench-");
  return home;
}

// Pending events are processed here, so the window's first show and layout fall outside any timed
// loop.
std::unique_ptr<TfmMain> ShownWindow() {
  auto window = std::make_unique<TfmMain>();
  window->resize(1200, 800);
  window->show();
  QCoreApplication::processEvents();
  return window;
}

void DrawCharts(TfmMain& window) {
  // rpImmediateRefresh makes each chart redraw at once instead of queuing a repaint, so the
  // drawing is counted in the iteration.
  window.GraphView()->replot(QCustomPlot::rpImmediateRefresh);
  window.SmithView()->replot(QCustomPlot::rpImmediateRefresh);
}

void BM_OpenTwoPortToDrawn(benchmark::State& state) {
  const QString path = Home().File("large.s2p", [] { return crvgen::LargeTwoPortFile(200000); });
  auto window = ShownWindow();
  for (auto _ : state) {
    if (!window->OpenFile(path)) state.SkipWithError("open failed");
    DrawCharts(*window);
  }
  // The counter holds the graph's trace count after the last open.
  state.counters["traces"] = double(window->GraphChart().SeriesCount());
}
BENCHMARK(BM_OpenTwoPortToDrawn)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MatrixSliderStep16Ports(benchmark::State& state) {
  const QString path = Home().File("large.s16p", [] { return crvgen::LargeSixteenPortFile(2000); });
  auto window = ShownWindow();
  if (!window->OpenFile(path)) state.SkipWithError("open failed");
  auto* tabs = window->findChild<QTabWidget*>("PC");
  tabs->setCurrentWidget(window->findChild<QWidget*>("tsMatrix"));
  auto* slider = window->findChild<QSlider*>("tbFrequency");
  auto* grid = window->findChild<QTableView*>("SG");
  // This finishes the tab switch before timing, so the steps measure only slider changes and grid
  // paints.
  QCoreApplication::processEvents();
  int position = 0;
  for (auto _ : state) {
    // The position wraps from maximum back to 0, so each step changes the value; with maximum 1999
    // the steps go 1, 2, …, 1999, 0, 1.
    position = (position + 1) % (slider->maximum() + 1);
    slider->setValue(position);
    // repaint() paints at once, unlike update(), so the grid's painting falls inside the timed
    // step.
    grid->viewport()->repaint();
  }
  state.counters["cells"] = double(grid->model()->rowCount() * grid->model()->columnCount());
}
BENCHMARK(BM_MatrixSliderStep16Ports)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunQtBenchmarks(argc, argv, [] { Home(); });
}
