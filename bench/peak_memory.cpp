// Peak memory and time of one case, in a process of its own (run by hand;
// the largest resident size of a process only grows, and a program starts
// once, so every case needs a fresh one):
//   crv_peak reader FILE        Load + Parse alone; also the model's heap
//   crv_peak window FILE [TAB]  the main window made with FILE as its
//                               argument, shown and drawn (the time from
//                               start to drawn), then TAB (tsSmith,
//                               tsMatrix, ...) shown and drawn
//   crv_peak window             the window without a file, for comparison
//                               (with the check for updates and the news
//                               at start-up, against CRV_UPDATE_HOST)
//   crv_peak goals FILE         the window without a file, then its goals
//                               dialog (the graph's pop-up) loading the
//                               goal file FILE, then opened and closed
//                               again: the times, and how far the peak
//                               rose over the window's own
//   crv_peak update             the window without the start-up check and
//                               news, then its Update command against
//                               CRV_UPDATE_HOST (data files and installer)
// Prints the file size, the peak resident size and their ratio. The figure
// is the kernel's (getrusage), the same that /usr/bin/time -v reports.
#include <malloc.h>
#include <sys/resource.h>

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QLabel>
#include <QTabWidget>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "data/usnp.h"
#include "ui/dialogs/dialogs.h"
#include "ui/main/platformfolders.h"
#include "ui/main/umain.h"

namespace {

namespace fs = std::filesystem;

double PeakMB() {
  struct rusage usage {};
  ::getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) * 1024.0 / 1e6;
}

double HeapMB() {
  const struct mallinfo2 info = mallinfo2();
  return double(info.uordblks + info.hblkhd) / 1e6;
}

void Drain() {
  for (int i = 0; i < 50; ++i) {
    QCoreApplication::sendPostedEvents();
    if (!QCoreApplication::eventDispatcher()->processEvents(QEventLoop::AllEvents)) break;
  }
}

int Usage() {
  std::fputs("usage: crv_peak reader FILE | crv_peak window [FILE [TAB]] | crv_peak goals FILE | crv_peak update\n", stderr);
  return 2;
}

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void Report(const std::string& path, double extraMB, const char* extraName) {
  const double fileMB = path.empty() ? 0.0 : double(fs::file_size(path)) / 1e6;
  std::printf("file %.1f MB, peak resident %.1f MB", fileMB, PeakMB());
  if (fileMB > 0) std::printf(" (%.2fx the file)", PeakMB() / fileMB);
  if (extraName) std::printf(", %s %.1f MB (%.2fx the file)", extraName, extraMB, extraMB / fileMB);
  std::printf("\n");
}

int Reader(const std::string& path) {
  const double before = HeapMB();
  const auto start = Clock::now();
  auto snp = std::make_unique<TSNP>();
  if (!snp->Load(path) || !snp->Parse()) {
    std::fprintf(stderr, "%s\n", snp->LastError().c_str());
    return 1;
  }
  std::printf("read in %.0f ms; ", MsSince(start));
  Report(path, HeapMB() - before, "model");
  return 0;
}

// A private home for the window's settings, removed at the end.
struct PrivateHome {
  PrivateHome() {
    fs::create_directories(Path);
    for (const char* name : {"HOME", "APPDATA", "LOCALAPPDATA", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
      ::setenv(name, Path.c_str(), 1);
  }
  ~PrivateHome() {
    std::error_code ignored;
    fs::remove_all(Path, ignored);
  }
  const fs::path Path = fs::temp_directory_path() / ("crv-peak-" + std::to_string(::getpid()));
};

int Window(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  const PrivateHome home;
  const bool update = std::string(argv[1]) == "update";
  if (update) {
    fs::create_directories(home.Path / "crv");
    std::ofstream(home.Path / "crv" / "crv.ini") << "[main]\ncheckUpdates=0\ndontShowAds=1\n";
  }
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  InstallPlatformFolders();
  const std::string path = argc > 2 ? argv[2] : "";
  {
    QStringList arguments;
    if (!path.empty()) arguments << QString::fromStdString(path);
    const auto start = Clock::now();
    TfmMain window(arguments);
    window.resize(1200, 800);
    window.show();
    Drain();
    const auto drawn = Clock::now();
    std::printf("start to drawn %.0f ms; ", MsSince(start));
    if (update) {
      std::printf("idle %.1f MB; ", PeakMB());
      window.TestUpdate();
      std::printf("update: %s; ", window.findChild<QLabel*>("lStatus")->text().toUtf8().constData());
    }
    if (argc > 3) {
      window.findChild<QTabWidget*>("PC")->setCurrentWidget(window.findChild<QWidget*>(argv[3]));
      Drain();
      std::printf("%s shown after %.0f ms more; ", argv[3],
                  MsSince(drawn));
    }
    Report(path, 0, nullptr);
  }
  return 0;
}

// Answers the goals dialog's file dialog with one file; nothing else is asked.
class GoalFileDialogs : public Dialogs {
 public:
  explicit GoalFileDialogs(QString file) : FFile(std::move(file)) {}
  Answer Message(QWidget*, const QString&, const QString&, Icon, const QList<Answer>&) override { return Answer::Ok; }
  void Report(QWidget*, const QString&, const QString&) override {}
  QString OpenFileName(QWidget*, const QString&, const QString&) override { return FFile; }
  QString SaveFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
  QString SelectFolder(QWidget*, const QString&) override { return {}; }
  QColor SelectColor(QWidget*, const QColor&) override { return {}; }
  bool OpenUrl(const QString&) override { return false; }
  bool RunAndWait(const QString&, const QStringList&) override { return false; }

 private:
  QString FFile;
};

// Opens the goals dialog from the graph's pop-up, lets `act` work it once it
// is drawn and returns the time from the command to the drawn dialog.
template <typename Act>
double InGoalsDialog(TfmMain& window, Act act) {
  const auto start = Clock::now();
  double shown = 0;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog) std::abort();
    Drain();
    shown = MsSince(start);
    act(*dialog);
  });
  window.GraphPopup()->findChild<QAction*>("miGoals")->trigger();
  return shown;
}

void Press(QDialog& dialog, const char* button) { dialog.findChild<QPushButton*>(button)->click(); }

int Goals(char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  const PrivateHome home;
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  InstallPlatformFolders();
  const std::string path = argv[2];
  SetAppDialogs(std::make_unique<GoalFileDialogs>(QString::fromStdString(path)));
  {
    TfmMain window(QStringList{});
    window.resize(1200, 800);
    window.show();
    Drain();
    const double before = PeakMB(), heapBefore = HeapMB();
    Clock::time_point closing;
    InGoalsDialog(window, [&](QDialog& dialog) {
      const auto start = Clock::now();
      Press(dialog, "bLoad");
      Drain();
      std::printf("Load and drawn %.0f ms; ", MsSince(start));
      closing = Clock::now();
      Press(dialog, "bCancel");
    });
    std::printf("closed %.0f ms; ", MsSince(closing));
    const double loaded = PeakMB(), list = HeapMB() - heapBefore;
    const double opening = InGoalsDialog(window, [&](QDialog& dialog) {
      closing = Clock::now();
      Press(dialog, "bCancel");
    });
    std::printf("opened again %.0f ms, closed %.0f ms\n", opening, MsSince(closing));
    std::printf("peak before Load %.1f MB, after %.1f MB: %.1f MB more (%.2fx the file)\n", before, loaded,
                loaded - before, (loaded - before) / (double(fs::file_size(path)) / 1e6));
    Report(path, list, "goal list");
  }
  SetAppDialogs(nullptr);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "reader" && argc == 3) return Reader(argv[2]);
  if (mode == "window" && argc <= 4) return Window(argc, argv);
  if (mode == "goals" && argc == 3) return Goals(argv);
  if (mode == "update" && argc == 2) return Window(argc, argv);
  return Usage();
}
