// Large files in the main window, offscreen at 1200 x 800, with generated
// two-port RI files of smooth (band-pass) or random values:
//   start -> drawn with the default traces (3 graph + 1 Smith): 200,000
//     points <= 0.25 s, 1,000,000 points <= 1.0 s;
//   Smith chart, 1,000,000-point trace: a mouse move with read-out <= 2 ms,
//     a redraw or one wheel step <= 50 ms;
//   graph unit change with 3 traces of 1,000,000 points <= 100 ms;
//   S-matrix of a 4,082-port, one-point file shown <= 1 s.
// Peak memory is measured apart, by crv_peak, one process per case.
#include <benchmark/benchmark.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QTabWidget>
#include <QWheelEvent>

#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "qtbench.h"
#include "data/uutils.h"
#include "plot/tchart.h"
#include "plot/tchartseries.h"
#include "touchstone_gen.h"
#include "ui/chartview/chartview.h"
#include "ui/main/umain.h"

namespace {

BenchHome& Home() {
  static BenchHome home("crv-bench-large-");
  return home;
}

// The run's generated files: two-port files of `points` points and wide
// one-point matrices, each written on first use.
QString TwoPort(std::size_t points, bool random) {
  const std::string name = std::to_string(points) + (random ? "_random" : "_smooth") + ".s2p";
  return Home().File(name, [&] { return crvgen::LargeFile(2, points, random); });
}
QString Wide(int ports) {
  return Home().File(std::to_string(ports) + "_ports.snp", [&] { return crvgen::WideMatrixFile(ports); });
}

// Counts the drawings of a chart view, and those of a view not visible
// that drew plottables (a hidden view with nothing mirrored yet draws only
// its empty frame).
struct DrawCounter {
  explicit DrawCounter(ChartView* view) {
    QObject::connect(view, &QCustomPlot::afterReplot, view, [this, view] {
      ++Count;
      if (!view->isVisible() && view->plottableCount() > 0) ++Hidden;
    });
  }
  int Count = 0;
  int Hidden = 0;
};

// Runs the event loop until it has nothing left to do: queued drawings,
// zero-length timers and paint events.
void Drain() {
  for (int i = 0; i < 50; ++i) {
    QCoreApplication::sendPostedEvents();
    if (!QCoreApplication::eventDispatcher()->processEvents(QEventLoop::AllEvents)) break;
  }
}

std::unique_ptr<TfmMain> ShownWindow(const QStringList& arguments = {}) {
  Home().ForgetSettings();
  auto window = std::make_unique<TfmMain>(arguments);
  window->resize(1200, 800);
  window->show();
  Drain();
  return window;
}

void ShowTab(TfmMain& window, const char* page) {
  window.findChild<QTabWidget*>("PC")->setCurrentWidget(window.findChild<QWidget*>(page));
  Drain();
}

void BM_StartToDrawn(benchmark::State& state) {
  const QString path = TwoPort(std::size_t(state.range(0)), state.range(1) != 0);
  double graphDraws = 0, smithDraws = 0, smithHidden = 0, traces = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Home().ForgetSettings();
    state.ResumeTiming();
    // The program's own start: the window made with the file as argument.
    auto window = std::make_unique<TfmMain>(QStringList{path});
    DrawCounter graph(window->GraphView());
    DrawCounter smith(window->SmithView());
    window->resize(1200, 800);
    window->show();
    Drain();
    graphDraws = graph.Count;
    smithDraws = smith.Count;
    smithHidden = smith.Hidden;
    traces = double(window->GraphChart().SeriesCount());
    state.PauseTiming();
    window.reset();
    Drain();
    state.ResumeTiming();
  }
  state.counters["graph_draws"] = graphDraws;
  state.counters["smith_draws"] = smithDraws;
  state.counters["smith_hidden_draws"] = smithHidden;
  state.counters["graph_traces"] = traces;
}
BENCHMARK(BM_StartToDrawn)
    ->ArgNames({"points", "random"})
    ->Args({200000, 0})
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// A window showing the Smith tab of a 1,000,000-point file.
std::unique_ptr<TfmMain> SmithWindow(bool random) {
  auto window = ShownWindow({TwoPort(1000000, random)});
  ShowTab(*window, "tsSmith");
  return window;
}

// Positions over the Smith chart's plot, the same for every run.
std::vector<QPoint> PlotPositions(const ChartView* view, std::size_t count) {
  const QRect r = view->axisRect()->rect();
  std::mt19937 engine(11);
  std::uniform_int_distribution<int> x(r.left(), r.right());
  std::uniform_int_distribution<int> y(r.top(), r.bottom());
  std::vector<QPoint> points;
  for (std::size_t i = 0; i < count; ++i) points.emplace_back(x(engine), y(engine));
  return points;
}

void BM_SmithMouseMove(benchmark::State& state) {
  auto window = SmithWindow(state.range(0) != 0);
  ChartView* view = window->SmithView();
  const std::vector<QPoint> positions = PlotPositions(view, 256);
  std::size_t next = 0, found = 0, moves = 0;
  QObject::connect(view, &ChartView::readout, view, [&found] { ++found; });
  for (auto _ : state) {
    const QPoint at = positions[next++ % positions.size()];
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(view->mapToGlobal(at)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    ++moves;
  }
  state.counters["found"] = double(found) / double(std::max<std::size_t>(moves, 1));
}
BENCHMARK(BM_SmithMouseMove)->ArgName("random")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The Smith chart drawn again: unchanged (its dense trace's image is kept),
// with the trace's colour changed each time (changed:1, its raster is kept
// and coloured anew), or with its width changed each time between its own
// and one pixel more (changed:2, its raster is worked out anew).
void BM_SmithRedraw(benchmark::State& state) {
  auto window = SmithWindow(state.range(0) != 0);
  ChartView* view = window->SmithView();
  TChart& chart = window->SmithChart();
  TChartSeries& trace = chart.Series(chart.SeriesCount() - 1);
  const TColor colours[] = {trace.SeriesColor(), clRed};
  const int widths[] = {trace.LineWidth(), trace.LineWidth() + 1};
  int next = 1;
  for (auto _ : state) {
    if (state.range(1) == 1) trace.SetSeriesColor(colours[next]);
    if (state.range(1) == 2) trace.SetLineWidth(widths[next]);
    next = 1 - next;
    view->replot(QCustomPlot::rpImmediateRefresh);
  }
}
BENCHMARK(BM_SmithRedraw)
    ->ArgNames({"random", "changed"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 2})
    ->Args({1, 2})
    ->Unit(benchmark::kMillisecond);

// One wheel step, alternately in and out, until the zoomed view is drawn.
void BM_SmithWheelStep(benchmark::State& state) {
  auto window = SmithWindow(state.range(0) != 0);
  ChartView* view = window->SmithView();
  DrawCounter draws(view);
  const QPoint at = view->axisRect()->rect().center() + QPoint(37, -21);
  int direction = 1;
  int steps = 0;
  for (auto _ : state) {
    bool zoomed = false;
    const auto connection = QObject::connect(view, &ChartView::zoomed, view, [&zoomed] { zoomed = true; });
    QWheelEvent event(QPointF(at), QPointF(view->mapToGlobal(at)), QPoint(), QPoint(0, 120 * direction),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &event);
    const auto start = std::chrono::steady_clock::now();
    while (!zoomed && std::chrono::steady_clock::now() - start < std::chrono::seconds(10))
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    Drain();
    QObject::disconnect(connection);
    direction = -direction;
    ++steps;
  }
  state.counters["draws_per_step"] = double(draws.Count) / double(std::max(steps, 1));
}
BENCHMARK(BM_SmithWheelStep)->ArgName("random")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The graph's unit combo, alternately MHz and GHz, until the graph is drawn.
void BM_GraphUnitChange(benchmark::State& state) {
  auto window = ShownWindow({TwoPort(1000000, false)});
  auto* units = window->findChild<QComboBox*>("cbUnits");
  const int choices[] = {fuMHz, fuGHz};
  int next = 0;
  for (auto _ : state) {
    units->setCurrentIndex(choices[next]);
    Drain();
    next = 1 - next;
  }
  state.counters["graph_traces"] = double(window->GraphChart().SeriesCount());
}
BENCHMARK(BM_GraphUnitChange)->Unit(benchmark::kMillisecond)->Iterations(6);

// Opening a 4,082-port one-point file and showing its S-matrix, and then a
// change of the shown quantity (which refills every cell).
void BM_WideMatrixOpenAndShow(benchmark::State& state) {
  const QString path = Wide(int(state.range(0)));
  auto window = ShownWindow();
  for (auto _ : state) {
    if (!window->OpenFile(path)) state.SkipWithError("open failed");
    ShowTab(*window, "tsMatrix");
    state.PauseTiming();
    ShowTab(*window, "tsGraph");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_WideMatrixOpenAndShow)->ArgName("ports")->Arg(4082)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_WideMatrixDisplayChange(benchmark::State& state) {
  auto window = ShownWindow({Wide(int(state.range(0)))});
  ShowTab(*window, "tsMatrix");
  auto* display = window->findChild<QComboBox*>("cbDisplay");
  int next = 1;
  for (auto _ : state) {
    display->setCurrentIndex(next);
    Drain();
    next = 1 - next;
  }
}
BENCHMARK(BM_WideMatrixDisplayChange)->ArgName("ports")->Arg(4082)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  return RunQtBenchmarks(argc, argv, [] { Home(); });
}
