#include "ui/main/umain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTabBar>
#include <QUrl>

#include "analysis/parallel.h"
#include "analysis/ustatistic.h"
#include "charts/uchartinfo.h"
#include "charts/usmithgrid.h"
#include "charts/usmithhelper.h"
#include "data/ugoals.h"
#include "data/usnp.h"
#include "settings/unetupdate.h"
#include "settings/usettings.h"
#include "ui/chartview/chartview.h"
#include "ui/common/elidedlabel.h"
#include "ui/common/guard.h"
#include "ui/dialogs/utracker.h"
#include "ui_TfmMain.h"

namespace {
QList<QByteArray> EncodedNames(const QStringList& Names) {
  QList<QByteArray> encoded;
  for (const QString& name : Names) encoded << QFile::encodeName(name);
  return encoded;
}
}  // namespace

TfmMain::TfmMain(const QStringList& Arguments, QWidget* parent) : TfmMain(EncodedNames(Arguments), parent) {}

TfmMain::TfmMain(const QList<QByteArray>& Arguments, QWidget* parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::TfmMain>()) {
  ui->setupUi(this);
  FormCreate();
  // The last start-up step: the first argument names a file to open; the
  // others are ignored. A failed opening leaves the window as it is.
  if (!Arguments.isEmpty()) {
    const QByteArray name = Arguments.first();
    Guard([&] { OpenEncodedFile(name); });
  }
}

TfmMain::~TfmMain() { FormDestroy(); }

void TfmMain::FormCreate() {
  // Elided to the bar's width: a long path or a server's text must not
  // widen the window.
  lStatus = new ElidedLabel(ui->sbStatus);
  lStatus->setObjectName("lStatus");
  ui->sbStatus->addWidget(lStatus, 1);

  ui->pInstructions->setText(QStringLiteral("1. Select graphs\n\n2. Select statistic\n\n3. Enjoy"));
  ui->pInstructions->raise();

  // Start-up goes on whatever the default goal file holds: a file that is
  // refused, unreadable or too much for memory leaves the list empty.
  FGoals = std::make_unique<TGoals>();
  Guard([this] {
    std::string why;
    if (!FGoals->LoadDefault(&why)) Warn(QStringLiteral("Default goals not loaded: ") + QString::fromStdString(why));
  });

  CreateCharts();
  FChartHelper = std::make_unique<TChartHelper>(GraphChart(), *FGoals);
  FChartHelper->SetPartRunner(RunPartsOnThreads);
  FChartHelper->OnUnitsChanged = [this] { OnChartUnitsChanged(); };

  FSmithHelper = std::make_unique<TSmithHelper>(SmithChart());
  FSmithHelper->SetPartRunner(RunPartsOnThreads);
  FSmithHelper->Limits().OnFromFrequencyChanged = [this] { OnSmithFromFrequencyChanged(); };
  FSmithHelper->Limits().OnToFrequencyChanged = [this] { OnSmithToFrequencyChanged(); };
  FSmithHelper->OnDisplayUnitsChanged = [this] { OnSmithDisplayUnitsChanged(); };
  FSmithHelper->DrawSmithChart(SmithDefaultBase, DecimalSeparator());

  FStatHelper = std::make_unique<TStatHelper>(StatChart(), *FGoals);
  FStatHelper->SetDecimalSeparator(DecimalSeparator());
  FStatHelper->Limits().OnFromFrequencyChanged = [this] { OnStatsFromFrequencyChanged(); };
  FStatHelper->Limits().OnToFrequencyChanged = [this] { OnStatsToFrequencyChanged(); };
  FStatHelper->OnBeforeShowReports = [this] { CallbackBeforeShowReports(); };

  ui->pcSettings->tabBar()->hide();
  ui->PC->setTabVisible(ui->PC->indexOf(ui->tsLog), false);
  ui->PC->setCurrentWidget(ui->tsGraph);

  FVersion = std::make_unique<TVersion>();
  FSNP = std::make_unique<TSNP>();
  SetCaption();
  ui->pVersion->setText(StringVersion());

  // The same for the settings file: the defaults stand when it is refused.
  // A save bound to fail at the end is told now, while the user sees the
  // status bar, and again when it fails.
  FSettings = std::make_unique<TSettings>();
  Guard([this] {
    TSettings::RemoveStaleTemporaries();
    std::string error;
    if (!FSettings->Load(&error))
      Warn(QStringLiteral("Settings not loaded, the defaults stand: ") + QString::fromStdString(error));
    else if (const std::string problem = FSettings->SaveProblem(); !problem.empty())
      Warn(QStringLiteral("Settings will not be saved: ") + QString::fromStdString(problem));
  });
  ShowSettings();
  // A finding of the check switches to the About page; at start-up only the
  // status bar shows it, so the Graph tab comes back below.
  CheckForUpdatesAtStartup();

  ui->PC->setCurrentWidget(ui->tsGraph);
  CreateMatrixGrid();
  MinThreshold = 0.0;
  MaxThreshold = 0.0;
  P_Limit = 20;

  CreatePopups();
  ConnectHandlers();
}

void TfmMain::closeEvent(QCloseEvent* event) {
  // Saved while the window still shows, so a failure reaches the status bar.
  SaveSettingsOnce();
  QMainWindow::closeEvent(event);
}

void TfmMain::SaveSettingsOnce() {
  if (FSettingsSaved) return;
  FSettingsSaved = true;
  Guard([this] { ApplySettings(); });
}

void TfmMain::FormDestroy() {
  SaveSettingsOnce();
  delete FMTracker;
  FMTracker = nullptr;
  FSNP.reset();
  // Its goal series share the goals; it goes while the goal list still stands.
  FStatHelper.reset();
  FGoals.reset();
  FChartHelper.reset();
  FSmithHelper.reset();
  // The views hold their chart models; they go before the models do.
  delete aChart;
  delete SChart;
  delete statChart;
  aChart = SChart = statChart = nullptr;
}

bool TfmMain::Guard(const std::function<void()>& Handler) {
  ++FCommandDepth;
  const bool done = Guarded([this](const QString& message) { Warn(message); }, Handler);
  if (--FCommandDepth == 0 && FActivationPending) {
    // The activation that came while the command ran is handled now that it
    // is over, from the event loop rather than inside the handler's end.
    FActivationPending = false;
    QMetaObject::invokeMethod(
        this, [this] { if (isVisible()) WindowActivated(); }, Qt::QueuedConnection);
  }
  return done;
}

void TfmMain::Warn(const QString& S) {
  Say(S);
  SetStatus(S);
}

QString TfmMain::StringVersion() const {
  return QStringLiteral("v%1.%2.%3 build %4")
      .arg(FVersion->Major(), FVersion->Minor(), FVersion->Revision(), FVersion->Build());
}

void TfmMain::SetCaption() {
  setWindowTitle(QStringLiteral("Corvina %1  %2")
                     .arg(StringVersion(), QString::fromStdString(FSNP->GetShortFileName())));
}

void TfmMain::SetStatus(const QString& S) {
  lStatus->setText(S);
  // Painted now: long work (loading a big file) keeps the event loop busy.
  ui->sbStatus->repaint();
}

QString TfmMain::StatusText() const { return lStatus->text(); }

void TfmMain::Say(const QString& S) {
  // The log memo keeps its last lines only (its block count), each of a
  // bounded length: a server's names can be long and many.
  constexpr qsizetype kLineChars = 2000;
  ui->mLog->appendPlainText(ElidedLabel::Cut(S, kLineChars));
}

void TfmMain::miExitClick() { close(); }

char TfmMain::DecimalSeparator() const {
  const QString point = QLocale().decimalPoint();
  return point.size() == 1 && point.at(0).unicode() < 128 ? char(point.at(0).unicode()) : '.';
}

void TfmMain::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TfmMain::dropEvent(QDropEvent* event) {
  QStringList names;
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) names << url.toLocalFile();
  event->acceptProposedAction();
  Guard([&] { FormDropFiles(names); });
}
