// The README's pictures, made offscreen (run by hand, `make screenshots`):
//   crv_screenshots EXAMPLES FOLDER
// writes FOLDER/graph.png, the Graph tab with EXAMPLES/bandpass.s2p open,
// and FOLDER/statistic.png, the Statistic tab over the S21 of a lot of band-
// pass filters whose centres and bandwidths spread as a production run's do,
// every report drawn. The windows are worked through their own buttons and
// dialogs, in a private home, with the update server pointed at a closed
// port of this machine.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "qtbench.h"
#include "touchstone_gen.h"
#include "ui/main/umain.h"

namespace {

namespace fs = std::filesystem;

// As many traces as the graph takes.
constexpr int LotSize = 20;

void Drain() {
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
}

template <typename T>
T* Child(const QWidget& window, const char* name) {
  T* child = window.findChild<T*>(name);
  if (!child) {
    std::fprintf(stderr, "no %s in %s\n", name, qPrintable(window.objectName()));
    std::exit(1);
  }
  return child;
}

void Press(const QWidget& window, const char* button) { Child<QAbstractButton>(window, button)->click(); }

// Presses `button` of the window; the modal dialog it opens gets `inDialog`
// pressed, one button after the other.
void PressThroughDialog(const QWidget& window, const char* button, std::initializer_list<const char*> inDialog) {
  QTimer poll;
  const std::vector<const char*> presses(inDialog);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible()) return;
    poll.stop();
    for (const char* name : presses) Press(*dialog, name);
  });
  poll.start(10);
  Press(window, button);
}

void ShowTab(const QWidget& window, const char* page) {
  Child<QTabWidget>(window, "PC")->setCurrentWidget(Child<QWidget>(window, page));
  Drain();
}

bool Save(QWidget& window, const fs::path& file) {
  Drain();
  const bool saved = window.grab().save(QString::fromStdString(file.string()), "PNG");
  std::printf("%s %s\n", file.c_str(), saved ? "written" : "NOT written");
  return saved;
}

// The band-pass of the examples with its centre and bandwidth drawn at
// random around the design, as Touchstone files in `folder`.
std::vector<QString> FilterLot(const fs::path& folder) {
  std::mt19937_64 engine(2024);
  std::normal_distribution<double> spread(0.0, 1.0);
  const std::vector<double> sweep = crvgen::LinearSweep(1e9, 3e9, 201);
  crvgen::FileLayout layout;
  layout.Format = crvgen::PairFormat::DB;
  std::vector<QString> files;
  for (int i = 1; i <= LotSize; ++i) {
    const double centre = 2e9 * (1.0 + 0.015 * spread(engine));
    const double bandwidth = 0.2 * (1.0 + 0.06 * spread(engine));
    const fs::path path = folder / ("lot" + std::to_string(100 + i).substr(1) + ".s2p");
    std::string error;
    if (!crvgen::WriteTextFile(path.string(), crvgen::TouchstoneV1(crvgen::LcBandPass(centre, bandwidth, 50, sweep), layout),
                               error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      std::exit(1);
    }
    files.push_back(QString::fromStdString(path.string()));
  }
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: crv_screenshots EXAMPLES FOLDER\n", stderr);
    return 2;
  }
  const fs::path examples = argv[1];
  const fs::path folder = argv[2];
  fs::create_directories(folder);
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("CRV_UPDATE_HOST", "127.0.0.1:9");
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  const BenchHome home("crv-screenshots-");
  bool saved = true;
  {
    TfmMain window(QStringList{QString::fromStdString((examples / "bandpass.s2p").string())});
    window.show();
    saved = Save(window, folder / "graph.png") && saved;
  }
  {
    TfmMain window;
    window.show();
    Drain();
    // Each file's S21 joins the graph.
    ShowTab(window, "tsSettings");
    Child<QCheckBox>(window, "cbKeepCharts")->setChecked(true);
    for (const char* automatic : {"cbAddSnn", "cbSmithSnn", "cbAddAsPrevious"})
      Child<QCheckBox>(window, automatic)->setChecked(false);
    for (const QString& file : FilterLot(home.Path())) window.OpenFile(file);
    ShowTab(window, "tsStatistic");
    PressThroughDialog(window, "bSelectGraph", {"bSelectAll", "bOK"});
    PressThroughDialog(window, "bStatsFunctions", {"bSelectAll", "bOK"});
    saved = Save(window, folder / "statistic.png") && saved;
  }
  return saved ? 0 : 1;
}
