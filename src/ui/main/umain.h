#pragma once

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>

#include "data/types.h"
#include "plot/chartnotice.h"
#include "ui/main/uupdatecommands.h"
#include "ui/common/guard.h"
#include "ui/matrix/umatrixvalues.h"

class ChartView;
class ElidedLabel;
class QTimer;
class ChartResizeGuard;
class QLineEdit;
class QMenu;
class QTreeWidgetItem;
class TChart;
class TChartHelper;
class TGoals;
class TSNP;
class TSettings;
class TSmithHelper;
class TStatHelper;
class TfmTracker;
class TMatrixGridModel;

namespace Ui {
class TfmMain;
}

// The main window: six tabs (graph, Smith chart, statistics, S-matrix,
// settings and a hidden log), the menus and the status bar. The logic is
// split by tab over umain_*.cpp; every event handler runs through Guard.
class TfmMain : public QMainWindow, public TUpdateWindow {
  Q_OBJECT
 public:
  // Builds the working state in start-up order (FormCreate).
  // The first of Arguments, when given, names a file opened last.
  explicit TfmMain(const QStringList& Arguments = {}, QWidget* parent = nullptr);
  // The same with the arguments as the command line gives them: bytes, which
  // need not be UTF-8 and would not survive a trip through QString.
  explicit TfmMain(const QList<QByteArray>& Arguments, QWidget* parent = nullptr);
  // Saves the preferences, then frees the state in order (FormDestroy).
  ~TfmMain() override;

  // --- window services (umain.cpp) ---
  // Runs one handler; an error ends it and goes to the log and status bar.
  // While it runs a command is running, also for whatever the event loops
  // it waits in (a request's, a modal window's) deliver meanwhile.
  bool Guard(const std::function<void()>& Handler);
  bool CommandRunning() const { return FCommandDepth > 0; }
  void SetCaption();
  QString StringVersion() const;
  // Replaces the status bar text and paints it at once, elided to the
  // bar's width (the whole text in its tooltip).
  void SetStatus(const QString& S) override;
  // The text as set, kept to ElidedLabel::kKeptChars.
  QString StatusText() const override;
  // Appends a line to the hidden log.
  void Say(const QString& S) override;
  // Both: the log keeps it, the status bar shows it.
  void Warn(const QString& S);
  void miExitClick();

  // --- preferences (umain_settings.cpp) ---
  // Settings object -> check boxes of the Settings tab.
  void ShowSettings();
  // Check boxes -> settings object, then the file is written.
  void ApplySettings();
  void cbShowNewsChange();
  TSettings& Settings() const { return *FSettings; }

  // --- opening files (umain_open.cpp) ---
  // Opens one Touchstone file and brings every view up to date. A file that
  // cannot be read or holds no data point changes nothing but the caption's
  // refresh, shows "File open failed" and returns false.
  bool OpenFile(const QString& FileName);
  // The same for a name given as the file system's bytes.
  bool OpenEncodedFile(const QByteArray& EncodedName);
  void miOpenClick();
  // Opens the files in order, stopping at the first that fails.
  bool FormDropFiles(const QStringList& FileNames);
  // The filter of the open dialog.
  static QString OpenDialogFilter();

  // --- graph traces (umain_graph.cpp) ---
  // The guarded add: limit, duplicate title, refresh, tool targets.
  void AddChartWrapper(int ACol, int ARow, int Fmt);
  // Builds one trace and appends it; no checks, no refresh.
  void AddChart(int ACol, int ARow, int Fmt, int FreqUnits);
  bool CanAddChart(int ACol, int ARow) const;
  int IndexOfTitle(const std::string& Title) const;
  void RefreshLimits();
  void OnChartUnitsChanged();
  void bbAddGraphClick();
  void miGraphClearClick();
  void miGraphViewAllClick();
  void miShowPointsClick();
  void PMChartPopup();
  void cbUnitsChange();

  // --- S-matrix tab (umain_matrix.cpp) ---
  void PrepareFrequency();
  void SelectFrequency();
  // (lowest, highest) finite value of the shown quantity over the whole file.
  TDoublePoint GetThresholdRange() const;
  void SetThreshold(double AMin, double AMax);
  double GetThreshold() const;
  void tbFrequencyChange();
  void bPrevFreqClick();
  void bNextFreqClick();
  void cbDisplayChange();
  void tbTresholdChange();
  void SGMouseDown(int ACol, int ARow);
  // How one cell is drawn: the diagonal bold, values on the "Less" side of
  // the threshold highlighted; header cells plain.
  TMatrixCellStyle SGPrepareCanvas(int ACol, int ARow) const;
  // The hint of a data cell; empty over the headers or without data.
  QString SGShowHint(int ACol, int ARow) const;
  void miAddChartClick();

  // --- Smith tab (umain_smith.cpp) ---
  void AddSmithChart(int AIndex);
  // The status note for a file whose reference resistance the Smith chart
  // cannot use (it uses 50 ohm then); empty when it can.
  QString ReferenceResistanceNote() const;
  bool CanAddSmith(int Index) const;
  void ClearSmithChart();
  void OnSmithDisplayUnitsChanged();
  void bbAddSmithChartClick();
  void miSmithClearClick();
  void miSmithViewAllClick();
  void cbSmithUnitsChange();

  // --- menus, Settings page, export, trace colours, shift and smoothing
  //     (umain_menus.cpp, umain_export.cpp, umain_tracetools.cpp) ---
  // The Windows menu's marks follow the active tab.
  void PCChange();
  void miGraphClick();
  void miSmithClick();
  void miMatrixClick();
  void miStatisticClick();
  void miSettingsClick();
  // Rebuilds the View menu from the active tab's pop-up.
  void miViewClick();
  // "Save as" only on the Graph and Smith tabs; its CSV entries only on Smith.
  void miFileClick();
  void miSaveClick();
  // The tab's pop-up, directly below its tools button.
  void bbGraphToolsClick();
  void bbSmithToolsClick();
  void miOpenExamplesClick();
  void miFeedbackClick();
  void miSiteClick();
  void stSiteLinkClick();
  void miAboutClick();
  void tvSettingsChange(QTreeWidgetItem* Node);
  // Saves the chart as an image of the format Fmt names ("png", "jpg",
  // anything else BMP) under a name chosen in the save dialog.
  void SaveImageAs(ChartView* Chart, const QString& Fmt);
  void miAsPNGClick();
  void miAsJPGClick();
  void miAsBMPClick();
  void miCopyToClipboardClick();
  void miSmithToClipboardClick();
  void miStatsToClipboardClick();
  // Writes every Smith trace to a CSV file of its own in a chosen folder.
  void miSaveSmithAsCSVRIClick();
  void mSaveSmithAsCSVMAClick();
  void miGraphTracesClick();
  void MenuItem3Click();
  void MenuItem5Click();
  void MenuItem4Click();
  // A trace the colour dialog deleted: off the read-out tools, ranges anew.
  void OnTraceDeleted(SeriesId Series);

 private:
  void ConnectMenus();
  void ConnectExport();
  void ConnectTraceTools();
  void SaveSmithAsCSV(int Mode);
  // The chart of the image commands: the graph or the Smith chart, by tab.
  ChartView* ImageChart() const;
  // Opens a saved file or folder with the desktop's handler, without
  // waiting; a missing handler only goes to the log.
  void OpenWithDesktop(const QString& Path);

 public:
  // --- range panels (umain_ranges.cpp) ---
  // Entering or double-clicking a range edit: opens the slider pop-up.
  void RangeEditEnter(QLineEdit* Edit);
  // One step of the slider for the edit it was opened for.
  void RangeSliderMoved(QLineEdit* Edit);
  void CallTracker(std::function<void()> Callback, QLineEdit* Control, int APos);
  void bGraphApplyRangeClick();
  void bSmithApplyRangeClick();
  void bSmithResetLimitsClick();
  void miGraphLimitsClick();
  void miSmithLimitsClick();
  void aChartExtentChanged();
  void OnSmithFromFrequencyChanged();
  void OnSmithToFrequencyChanged();
  TfmTracker* Tracker() const { return FMTracker; }

  // --- updates and site news (umain_update.cpp) ---
  // Asks the update server for a newer version and for missing data files;
  // a failure goes to the status bar and the log.
  void CheckForUpdates2();
  // Mirrors the missing data; for a newer version, fetches and starts its
  // installer and ends the program.
  void TestUpdate();
  void miUpdatesClick();
  void bUpdateClick();
  void miSiteNewsClick();
  // Shows the site news modally when the page loads; Budget: the start-up
  // check's, when the news is part of it.
  void ShowAdvertisement(TTimeBudget* Budget = nullptr);
  // Each activation until the news was shown once in the run shows it when
  // "Show news" is ticked.
  void FormActivate();
  // An activation of the window: handled at once when no command runs, else
  // once the command has ended.
  void WindowActivated();
  // What the update commands write into the window.
  void ClearChanges() override;
  void AddChange(const QString& S) override;
  void ShowUpdatesPanel(bool Visible) override;
  void SetNewVersionText(const QString& S) override;
  void ShowAboutPage() override;
  // Ends the program as File > Exit does, once the running handler returned.
  void Terminate() override;

  // --- statistics, yield and goals (umain_statistic.cpp) ---
  void bSelectGraphClick();
  void bStatsFunctionsClick();
  void bYieldClick();
  void miStatsClearClick();
  void sbStatsFetchAllClick();
  // Hides the instruction panel once reports are drawn.
  void CallbackBeforeShowReports();
  void miGoalsClick();
  void miStatsGoalsClick();
  void miStatsLimitsClick();
  void bStatsApplyRangeClick();
  void OnStatsFromFrequencyChanged();
  void OnStatsToFrequencyChanged();
  void statsZoomWheelAfterMouseWheel();
  TStatHelper& StatHelper() const { return *FStatHelper; }

  // --- model access ---
  const TSNP& SNP() const { return *FSNP; }
  TGoals& Goals() const { return *FGoals; }
  TChartHelper& ChartHelper() const { return *FChartHelper; }
  TSmithHelper& SmithHelper() const { return *FSmithHelper; }
  TChart& GraphChart() const;
  TChart& SmithChart() const;
  TChart& StatChart() const;
  ChartView* GraphView() const { return aChart; }
  ChartView* SmithView() const { return SChart; }
  ChartView* StatView() const { return statChart; }
  QMenu* GraphPopup() const { return PMChart; }
  QMenu* SmithPopup() const { return PMSmith; }
  QMenu* StatsPopup() const { return PMStats; }
  QMenu* GridPopup() const { return PMGrid; }
  // The resize guard's timer: a resize turns panning off until it fires.
  QTimer* FixerTimer() const;

  // --- chart tools (umain_tools.cpp) ---
  void graphZoomWheelAfterMouseWheel();

  double MinThreshold = 0.0;
  double MaxThreshold = 0.0;
  int P_Limit = 20;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate();
  void FormDestroy();
  // ApplySettings under the guard, once: at closing, or else at destruction.
  void SaveSettingsOnce();
  void CreateCharts();
  void CreatePopups();
  void ConnectHandlers();
  void ConnectRangePanels();
  void ConnectMatrix();
  void ConnectChartTools();
  void ConnectStatistic();
  // Shows the goals dialog on the shared list; true on OK.
  bool RunGoalsDialog();
  // Connects a signal to a handler run under the guard.
  template <typename Sender, typename Signal>
  void Bind(Sender* sender, Signal signal, void (TfmMain::*handler)());

  char DecimalSeparator() const;
  void CreateMatrixGrid();
  bool MatrixViewportEvent(QEvent* event);
  void RangeEditEvent(QLineEdit* Edit, QEvent* event);
  // Writes a value into a range edit as the range edits show values (RangeEditText).
  void ShowRangeValue(QLineEdit* Edit, double Value) const;
  // The data range the slider of a range edit spans, taken afresh.
  TDoublePoint EditDataRange(const QLineEdit* Edit) const;

  std::unique_ptr<Ui::TfmMain> ui;
  ElidedLabel* lStatus = nullptr;

  // The chart models; their views draw them and must go first.
  std::unique_ptr<TChart> FGraphChart;
  std::unique_ptr<TChart> FSmithChart;
  std::unique_ptr<TChart> FStatChart;

  std::unique_ptr<TSNP> FSNP;
  std::unique_ptr<TGoals> FGoals;
  std::unique_ptr<TChartHelper> FChartHelper;
  std::unique_ptr<TSmithHelper> FSmithHelper;
  std::unique_ptr<TStatHelper> FStatHelper;
  std::unique_ptr<TSettings> FSettings;
  TfmTracker* FMTracker = nullptr;  // child of the window, made on first use
  TMatrixGridModel* FMatrixGrid = nullptr;  // child of the grid
  bool FSettingsSaved = false;

  ChartView* aChart = nullptr;
  ChartView* SChart = nullptr;
  ChartView* statChart = nullptr;
  QMenu* PMChart = nullptr;
  QMenu* PMSmith = nullptr;
  QMenu* PMStats = nullptr;
  QMenu* PMGrid = nullptr;
  ChartResizeGuard* FResizeGuard = nullptr;

  // --- updates and site news ---
  void ConnectUpdates();
  // The check at start-up: anything it finds or fails goes to the status
  // bar or the log only.
  void CheckForUpdatesAtStartup();
  std::unique_ptr<TVersion> FVersion;
  // The time the start-up check and the news at the first activation share.
  std::unique_ptr<TTimeBudget> FStartupBudget;
  bool FAdShowed = false;  // the site news was shown (or tried) in this run
  // Handlers under way (nested when one runs inside another's local loop),
  // and an activation that came meanwhile.
  int FCommandDepth = 0;
  bool FActivationPending = false;
};

template <typename Sender, typename Signal>
void TfmMain::Bind(Sender* sender, Signal signal, void (TfmMain::*handler)()) {
  connect(sender, signal, this, [this, handler] { Guard([this, handler] { (this->*handler)(); }); });
}
