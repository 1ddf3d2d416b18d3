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
//   crv_peak update             the window without the start-up check and
//                               news, then its Update command against
//                               CRV_UPDATE_HOST (data files and installer)
// Prints the file size, the peak resident size and their ratio. The figure
// is the kernel's (getrusage), the same that /usr/bin/time -v reports.
#include <malloc.h>
#include <sys/resource.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QLabel>
#include <QTabWidget>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "data/usnp.h"
#include "ui/platformfolders.h"
#include "ui/umain.h"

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
  std::fputs("usage: crv_peak reader FILE | crv_peak window [FILE [TAB]] | crv_peak update\n", stderr);
  return 2;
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
  auto snp = std::make_unique<TSNP>();
  if (!snp->Load(path) || !snp->Parse()) {
    std::fprintf(stderr, "%s\n", snp->LastError().c_str());
    return 1;
  }
  Report(path, HeapMB() - before, "model");
  return 0;
}

int Window(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  const fs::path home = fs::temp_directory_path() / ("crv-peak-" + std::to_string(::getpid()));
  fs::create_directories(home);
  for (const char* name : {"HOME", "APPDATA", "LOCALAPPDATA", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
    ::setenv(name, home.c_str(), 1);
  const bool update = std::string(argv[1]) == "update";
  if (update) {
    fs::create_directories(home / "crv");
    std::ofstream(home / "crv" / "crv.ini") << "[main]\ncheckUpdates=0\ndontShowAds=1\n";
  }
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  InstallPlatformFolders();
  const std::string path = argc > 2 ? argv[2] : "";
  {
    QStringList arguments;
    if (!path.empty()) arguments << QString::fromStdString(path);
    const auto start = std::chrono::steady_clock::now();
    TfmMain window(arguments);
    window.resize(1200, 800);
    window.show();
    Drain();
    const auto drawn = std::chrono::steady_clock::now();
    std::printf("start to drawn %.0f ms; ", std::chrono::duration<double, std::milli>(drawn - start).count());
    if (update) {
      std::printf("idle %.1f MB; ", PeakMB());
      window.TestUpdate();
      std::printf("update: %s; ", window.findChild<QLabel*>("lStatus")->text().toUtf8().constData());
    }
    if (argc > 3) {
      window.findChild<QTabWidget*>("PC")->setCurrentWidget(window.findChild<QWidget*>(argv[3]));
      Drain();
      std::printf("%s shown after %.0f ms more; ", argv[3],
                  std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - drawn).count());
    }
    Report(path, 0, nullptr);
  }
  std::error_code ignored;
  fs::remove_all(home, ignored);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "reader" && argc == 3) return Reader(argv[2]);
  if (mode == "window" && argc <= 4) return Window(argc, argv);
  if (mode == "update" && argc == 2) return Window(argc, argv);
  return Usage();
}
