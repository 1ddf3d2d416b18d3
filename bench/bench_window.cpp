// Main window costs, offscreen: opening a 200,000-point two-port file until
// the graph and the Smith chart are drawn with the default automatic traces
// (target: 0.5 s), and one step of the S-matrix frequency slider on a
// 16-port file, grid painted (target: 20 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSlider>
#include <QTabWidget>
#include <QTableView>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "plot/tchart.h"
#include "touchstone_gen.h"
#include "ui/chartview.h"
#include "ui/platformfolders.h"
#include "ui/umain.h"

namespace {

namespace fs = std::filesystem;

// A private home for the run, so the window's settings file lands there.
class BenchHome {
 public:
  BenchHome() {
    std::mt19937_64 engine{std::random_device{}()};
    FPath = fs::temp_directory_path() / ("crv-bench-" + std::to_string(engine() % 1000000000));
    fs::create_directories(FPath);
    for (const char* name : {"HOME", "APPDATA", "LOCALAPPDATA", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
      ::setenv(name, FPath.c_str(), 1);
    InstallPlatformFolders();
  }
  ~BenchHome() {
    std::error_code ignored;
    fs::remove_all(FPath, ignored);
  }
  // Writes a generated file once and returns its path.
  QString File(const std::string& name, const std::string& text) const {
    const fs::path path = FPath / name;
    if (!fs::exists(path)) {
      std::string error;
      if (!crvgen::WriteTextFile(path.string(), text, error)) std::abort();
    }
    return QString::fromStdString(path.string());
  }

 private:
  fs::path FPath;
};

BenchHome& Home() {
  static BenchHome home;
  return home;
}

std::unique_ptr<TfmMain> ShownWindow() {
  auto window = std::make_unique<TfmMain>();
  window->resize(1200, 800);
  window->show();
  QCoreApplication::processEvents();
  return window;
}

void DrawCharts(TfmMain& window) {
  window.GraphView()->replot(QCustomPlot::rpImmediateRefresh);
  window.SmithView()->replot(QCustomPlot::rpImmediateRefresh);
}

void BM_OpenTwoPortToDrawn(benchmark::State& state) {
  const QString path = Home().File("large.s2p", crvgen::LargeTwoPortFile(200000));
  auto window = ShownWindow();
  for (auto _ : state) {
    if (!window->OpenFile(path)) state.SkipWithError("open failed");
    DrawCharts(*window);
  }
  state.counters["traces"] = double(window->GraphChart().SeriesCount());
}
BENCHMARK(BM_OpenTwoPortToDrawn)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MatrixSliderStep16Ports(benchmark::State& state) {
  const QString path = Home().File("large.s16p", crvgen::LargeSixteenPortFile(2000));
  auto window = ShownWindow();
  if (!window->OpenFile(path)) state.SkipWithError("open failed");
  auto* tabs = window->findChild<QTabWidget*>("PC");
  tabs->setCurrentWidget(window->findChild<QWidget*>("tsMatrix"));
  auto* slider = window->findChild<QSlider*>("tbFrequency");
  auto* grid = window->findChild<QTableView*>("SG");
  QCoreApplication::processEvents();
  int position = 0;
  for (auto _ : state) {
    position = (position + 1) % (slider->maximum() + 1);
    slider->setValue(position);
    grid->viewport()->repaint();
  }
  state.counters["cells"] = double(grid->model()->rowCount() * grid->model()->columnCount());
}
BENCHMARK(BM_MatrixSliderStep16Ports)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  Home();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
