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
//                               at start-up, against CRV_UPDATE_HOST; the
//                               news window is closed once it shows)
//   crv_peak goals FILE         the window without a file, then its goals
//                               dialog (the graph's pop-up) loading the
//                               goal file FILE, then opened and closed
//                               again: the times, and how far the peak
//                               rose over the window's own
//   crv_peak update             the window without the start-up check and
//                               news, then its Update command against
//                               CRV_UPDATE_HOST (data files and installer)
//   crv_peak news FILE [IMAGE]  the news window fetching FILE as its page
//                               from a server of its own on 127.0.0.1
//                               (which answers any ".png" with a picture
//                               of 2048 x 2048, or with the file IMAGE
//                               when given, and 404 for anything else),
//                               shown and laid out to its end: the time
//                               from the page's arrival to the drawn
//                               window, and how far the peak rose over idle
//   crv_peak startnews FILE [IMAGE]
//                               the same server; the window started with
//                               the check for updates (which finds
//                               nothing there) and the news at its first
//                               activation: the time from start to the
//                               news window drawn (or to idle when it does
//                               not show), and how far the peak rose over
//                               the window's own before it was shown
//   crv_peak sitenews FILE [IMAGE]
//                               the same server; the window started
//                               without the check and the news, then Help >
//                               Site news: the time from the command to the
//                               news window drawn, and the peak's rise
//   crv_peak checks [N]         the window with the start-up check (no
//                               news), then N times (3) Help > Check
//                               updates against CRV_UPDATE_HOST: the time
//                               of each and the peak after each
// Prints the file size, the peak resident size and their ratio. The figure
// is the kernel's (getrusage), the same that /usr/bin/time -v reports. The
// window modes (window, update, checks) also print the window's width at
// the end, the least width its layout allows, and the screen's width.
#include <malloc.h>
#include <sys/resource.h>

#include <QAbstractEventDispatcher>
#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "data/usnp.h"
#include "settings/unetupdate.h"
#include "ui/common/elidedlabel.h"
#include "ui/dialogs/dialogs.h"
#include "ui/dialogs/uadvertisment.h"
#include "ui/main/platformfolders.h"
#include "ui/main/umain.h"

namespace {

namespace fs = std::filesystem;

double PeakMB() {
  struct rusage usage {};
  ::getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) * 1024.0 / 1e6;
}

// Starts the peak over from the present size (Linux): what came before,
// such as the picture the news mode's server makes, does not count.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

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
  std::fputs("usage: crv_peak reader FILE | crv_peak window [FILE [TAB]] | crv_peak goals FILE | crv_peak update | "
             "crv_peak news|startnews|sitenews FILE [IMAGE] | crv_peak checks [N]\n",
             stderr);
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
  const bool checks = std::string(argv[1]) == "checks";
  if (update || checks) {
    fs::create_directories(home.Path / "crv");
    std::ofstream(home.Path / "crv" / "crv.ini")
        << "[main]\ncheckUpdates=" << (checks ? 1 : 0) << "\ndontShowAds=1\n";
  }
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  InstallPlatformFolders();
  const std::string path = argc > 2 && !checks ? argv[2] : "";
  {
    QStringList arguments;
    if (!path.empty()) arguments << QString::fromStdString(path);
    const auto start = Clock::now();
    // The news at the first activation is closed as soon as it shows.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
      if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    closer.start(50);
    TfmMain window(arguments);
    window.resize(1200, 800);
    window.show();
    Drain();
    const auto drawn = Clock::now();
    std::printf("start to drawn %.0f ms; ", MsSince(start));
    if (update) {
      std::printf("idle %.1f MB; ", PeakMB());
      window.TestUpdate();
      std::printf("update: %s; ", window.findChild<ElidedLabel*>("lStatus")->text().toUtf8().constData());
    }
    if (checks) {
      std::printf("peak %.1f MB\n", PeakMB());
      const int count = argc > 2 ? std::atoi(argv[2]) : 3;
      for (int i = 0; i < count; ++i) {
        const auto start = Clock::now();
        window.findChild<QAction*>("miUpdates")->trigger();
        Drain();
        std::printf("check %d: %.0f ms, peak %.1f MB, %s\n", i + 1, MsSince(start), PeakMB(),
                    window.findChild<ElidedLabel*>("lStatus")->text().left(80).toUtf8().constData());
      }
    }
    if (argc > 3 && !checks) {
      window.findChild<QTabWidget*>("PC")->setCurrentWidget(window.findChild<QWidget*>(argv[3]));
      Drain();
      std::printf("%s shown after %.0f ms more; ", argv[3],
                  MsSince(drawn));
    }
    Drain();
    std::printf("window %d px wide, at least %d px (screen %d px); ", window.width(),
                window.minimumSizeHint().width(), window.screen()->availableGeometry().width());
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

// Serves one page at every address that ends in "/index.html", a picture
// (of 2048 x 2048, or the one given) at every one that ends in ".png", and
// 404 for the rest; each connection carries one request.
class PageServer {
 public:
  PageServer(QByteArray page, QByteArray picture) : FPage(std::move(page)), FPicture(std::move(picture)) {
    if (FPicture.isEmpty()) {
      QImage drawn(2048, 2048, QImage::Format_RGB32);
      drawn.fill(Qt::darkCyan);
      QBuffer buffer(&FPicture);
      buffer.open(QIODevice::WriteOnly);
      drawn.save(&buffer, "PNG");
    }
    FServer.listen(QHostAddress::LocalHost);
    QObject::connect(&FServer, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* socket = FServer.nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Answer(socket); });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      }
    });
  }
  QString Host() const { return QStringLiteral("127.0.0.1:%1").arg(FServer.serverPort()); }

 private:
  void Answer(QTcpSocket* socket) {
    QByteArray& request = FRequests[socket];
    request += socket->readAll();
    if (!request.contains("\r\n\r\n")) return;
    const QByteArray path = request.split(' ').value(1);
    FRequests.remove(socket);
    const bool page = path.endsWith("/index.html"), picture = path.endsWith(".png");
    const QByteArray body = page ? FPage : picture ? FPicture : QByteArray("not found");
    socket->write((page || picture ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n") +
                  QByteArray("Connection: close\r\nContent-Length: ") +
                  QByteArray::number(body.size()) + "\r\n\r\n" + body);
    socket->disconnectFromHost();
  }

  QTcpServer FServer;
  QByteArray FPage, FPicture;
  QHash<QTcpSocket*, QByteArray> FRequests;
};

// The page of argv[2] and the picture of argv[3], when given; false when
// one cannot be read.
bool ReadPageAndPicture(int argc, char** argv, QByteArray& page, QByteArray& picture) {
  QFile file(QString::fromLocal8Bit(argv[2]));
  if (!file.open(QIODevice::ReadOnly)) return false;
  page = file.readAll();
  if (argc < 4) return true;
  QFile image(QString::fromLocal8Bit(argv[3]));
  if (!image.open(QIODevice::ReadOnly)) return false;
  picture = image.readAll();
  return true;
}

int News(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  const PrivateHome home;
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  QByteArray page, picture;
  if (!ReadPageAndPicture(argc, argv, page, picture)) return Usage();
  PageServer server(page, picture);
  qputenv("CRV_UPDATE_HOST", server.Host().toUtf8());
  GoalFileDialogs shell({});
  TfmAdvertisment window(shell);
  Drain();
  ResetPeak();
  const double idle = PeakMB();
  Clock::time_point arrived;
  bool first = true;
  window.Client().SetObserver({{}, [&] {
                                 if (first) arrived = Clock::now();
                                 first = false;
                               }});
  const bool shown = window.Setup(UrlAdvertisement());
  if (shown) {
    window.show();
    auto* browser = window.findChild<QTextBrowser*>("htmlPanel");
    // The layout runs to the last block, as scrolling to the end would.
    const QTextDocument* document = browser->document();
    document->documentLayout()->blockBoundingRect(document->lastBlock());
    window.grab();
    Drain();
  }
  std::printf("%s; arrival to drawn %.0f ms; idle %.1f MB, peak %.1f MB (+%.1f MB)\n",
              shown ? "shown" : qPrintable("not shown: " + window.Error()), MsSince(arrived), idle, PeakMB(),
              PeakMB() - idle);
  return 0;
}

// The news window of the main window, at its first activation or from
// Help > Site news: the time from `start` to the news window drawn, which
// is then closed, and the peak's rise over the window's own.
int MainWindowNews(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  const PrivateHome home;
  const bool atStart = std::string(argv[1]) == "startnews";
  fs::create_directories(home.Path / "crv");
  std::ofstream(home.Path / "crv" / "crv.ini")
      << (atStart ? "[main]\ncheckUpdates=1\ndontShowAds=0\n" : "[main]\ncheckUpdates=0\ndontShowAds=1\n");
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  InstallPlatformFolders();
  QByteArray page, picture;
  if (!ReadPageAndPicture(argc, argv, page, picture)) return Usage();
  PageServer server(page, picture);
  qputenv("CRV_UPDATE_HOST", server.Host().toUtf8());
  Clock::time_point start = Clock::now();
  double drawn = -1;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* news = qobject_cast<TfmAdvertisment*>(QApplication::activeModalWidget());
    if (!news || !news->isVisible() || drawn >= 0) return;
    auto* browser = news->findChild<QTextBrowser*>("htmlPanel");
    const QTextDocument* document = browser->document();
    document->documentLayout()->blockBoundingRect(document->lastBlock());
    news->grab();
    drawn = MsSince(start);
    news->close();
  });
  watch.start(1);
  double idle = 0;
  {
    TfmMain window(QStringList{});
    window.resize(1200, 800);
    if (atStart) {
      // The check ran in the constructor; the news comes at the activation.
      ResetPeak();
      idle = PeakMB();
      window.show();
      Drain();
    } else {
      window.show();
      Drain();
      ResetPeak();
      idle = PeakMB();
      start = Clock::now();
      window.findChild<QAction*>("miSiteNews")->trigger();
      Drain();
    }
    if (drawn >= 0)
      std::printf("shown; %s to drawn %.0f ms", atStart ? "start" : "command", drawn);
    else
      std::printf("not shown; %s to idle %.0f ms", atStart ? "start" : "command", MsSince(start));
    std::printf("; idle %.1f MB, peak %.1f MB (+%.1f MB)\n", idle, PeakMB(), PeakMB() - idle);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "reader" && argc == 3) return Reader(argv[2]);
  if (mode == "window" && argc <= 4) return Window(argc, argv);
  if (mode == "goals" && argc == 3) return Goals(argv);
  if (mode == "update" && argc == 2) return Window(argc, argv);
  if (mode == "news" && (argc == 3 || argc == 4)) return News(argc, argv);
  if ((mode == "startnews" || mode == "sitenews") && (argc == 3 || argc == 4)) return MainWindowNews(argc, argv);
  if (mode == "checks" && argc <= 3) return Window(argc, argv);
  return Usage();
}
