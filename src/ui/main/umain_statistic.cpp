// The Statistic tab (Select graphs, Generate, Calculate Yield, its pop-up
// and frequency panel, the wheel follow-up) and the goals dialog of the
// graph and the statistics chart.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <functional>

#include "analysis/ustatistic.h"
#include "analysis/uyieldanalisys.h"
#include "charts/uchartinfo.h"
#include "data/ugoals.h"
#include "data/ulimits.h"
#include "data/uutils.h"
#include "plot/tchart.h"
#include "ui/main/busycursor.h"
#include "ui/chartview/chartview.h"
#include "ui/dialogs/dialogs.h"
#include "ui/main/umain.h"
#include "ui/common/urangeedit.h"
#include "ui/dialogs/uselectgoals.h"
#include "ui/dialogs/uselectgraph.h"
#include "ui/dialogs/uselectstatistic.h"
#include "ui_TfmMain.h"

namespace {

// Statistics over many long traces take a while: the busy cursor and a
// status text stay until the chart shows the result.
void Calculate(TfmMain& window, std::size_t traces, const std::function<void()>& work) {
  window.SetStatus(QStringLiteral("Calculating the statistics of %1 traces").arg(traces));
  const BusyCursor busy;
  work();
  window.StatView()->replot();
}

QString Titles(const std::vector<std::string>& titles) {
  QStringList list;
  for (const std::string& title : titles) list << QString::fromStdString(title);
  return list.join(QStringLiteral(", "));
}

// How many copies the statistics were taken over, naming the copies that
// took no part and the traces that were not copied (`skipped`).
QString StatisticsOf(const TStatHelper& stats, const std::vector<std::string>& skipped = {}) {
  const std::vector<std::string> leftOut = stats.TitlesWithoutFiniteValue();
  QString status = QStringLiteral("Statistics of %1 traces").arg(std::size_t(stats.GetCount()) - leftOut.size());
  if (!leftOut.empty()) status += QStringLiteral("; left out, no finite value: ") + Titles(leftOut);
  if (!skipped.empty()) status += QStringLiteral("; not copied, no points: ") + Titles(skipped);
  return status;
}

}  // namespace

void TfmMain::ConnectStatistic() {
  auto item = [](QMenu* menu, const char* name) { return menu->findChild<QAction*>(name); };

  Bind(ui->bSelectGraph, &QAbstractButton::clicked, &TfmMain::bSelectGraphClick);
  Bind(ui->bStatsFunctions, &QAbstractButton::clicked, &TfmMain::bStatsFunctionsClick);
  Bind(ui->bYield, &QAbstractButton::clicked, &TfmMain::bYieldClick);
  Bind(ui->sbStatsFetchAll, &QAbstractButton::clicked, &TfmMain::sbStatsFetchAllClick);
  Bind(item(PMStats, "miStatsViewAll"), &QAction::triggered, &TfmMain::sbStatsFetchAllClick);
  Bind(item(PMStats, "miStatsGoals"), &QAction::triggered, &TfmMain::miStatsGoalsClick);
  Bind(item(PMStats, "miStatsLimits"), &QAction::triggered, &TfmMain::miStatsLimitsClick);
  Bind(item(PMStats, "miStatsClear"), &QAction::triggered, &TfmMain::miStatsClearClick);
  Bind(item(PMChart, "miGoals"), &QAction::triggered, &TfmMain::miGoalsClick);

  for (QLineEdit* edit : {ui->edStatFrom, ui->edStatTo}) {
    edit->installEventFilter(this);
    Bind(edit, &QLineEdit::returnPressed, &TfmMain::bStatsApplyRangeClick);
  }
  Bind(ui->bStatsApplyRange, &QAbstractButton::clicked, &TfmMain::bStatsApplyRangeClick);
  Bind(statChart, &ChartView::zoomed, &TfmMain::statsZoomWheelAfterMouseWheel);
}

void TfmMain::bSelectGraphClick() {
  TfmSelectGraph dialog(this);
  dialog.Setup(GraphChart());
  // The traces chosen last time, as far as they are still on the graph.
  for (int i = 0; i < dialog.Count(); ++i)
    dialog.SetChecked(i, FStatHelper->FindTitle(dialog.ItemText(i).toStdString()) >= 0);
  if (dialog.exec() != QDialog::Accepted) return;

  const std::vector<const TChartSeries*> traces = dialog.TickedSeries();
  std::vector<std::string> skipped;
  Calculate(*this, traces.size(), [&] { skipped = FStatHelper->SelectTraces(traces, ui->cbUnits->currentIndex()); });

  SetStatus(StatisticsOf(*FStatHelper, skipped));
}

void TfmMain::bStatsFunctionsClick() {
  TfmSelectStatistic dialog(this);
  dialog.Setup(FStatHelper->Reports());
  if (dialog.exec() != QDialog::Accepted) return;
  const std::size_t traces = std::size_t(FStatHelper->GetCount());
  Calculate(*this, traces, [&] {
    StatChart().ClearSeries();
    FStatHelper->SetReports(dialog.SelectedReports());
    FStatHelper->ShowReports();
    FStatHelper->AutoFit();
  });
  SetStatus(StatisticsOf(*FStatHelper));
}

void TfmMain::bYieldClick() {
  const TYieldReport report = BuildYieldReport(GraphChart(), *FGoals, FChartHelper->Units(), DecimalSeparator());
  const QString title = QStringLiteral("Corvina");
  const QString text = QString::fromStdString(report.Message);
  // The report grows with goals times traces: it gets a window that scrolls.
  if (report.GoalsFound) AppDialogs().Report(this, title, text);
  else AppDialogs().Message(this, title, text, Dialogs::Icon::Information, {Dialogs::Answer::Ok});
}

void TfmMain::miStatsClearClick() {
  FStatHelper->Clear();
  ui->pInstructions->show();
}

void TfmMain::sbStatsFetchAllClick() { FStatHelper->AutoFit(); }

void TfmMain::CallbackBeforeShowReports() { ui->pInstructions->hide(); }

bool TfmMain::RunGoalsDialog() {
  TfmSelectGoals dialog(this);
  dialog.Setup(*FGoals, DecimalSeparator());
  dialog.OnStatus = [this](const QString& text) { Warn(text); };
  // The cleared goals leave both charts at once, whichever chart asked.
  dialog.OnGoalsCleared = [this] {
    FChartHelper->ClearGoals();
    FStatHelper->ClearGoals();
  };
  return dialog.exec() == QDialog::Accepted;
}

void TfmMain::miGoalsClick() {
  if (!RunGoalsDialog()) return;
  FChartHelper->ClearGoals();
  FChartHelper->ShowGoals();
}

void TfmMain::miStatsGoalsClick() {
  if (!RunGoalsDialog()) return;
  FStatHelper->ClearGoals();
  // Copied traces keep the unit they were copied in, and their goals go
  // with them; without copies the goals follow the graph.
  if (FStatHelper->GetCount() == 0) FStatHelper->SetUnits(ui->cbUnits->currentIndex());
  FStatHelper->ShowGoals();
}

void TfmMain::miStatsLimitsClick() {
  const bool show = ui->pStatLimits->isHidden();
  PMStats->findChild<QAction*>("miStatsLimits")->setChecked(show);
  ui->pStatLimits->setVisible(show);
  if (show) ui->edStatFrom->setFocus(Qt::OtherFocusReason);
}

void TfmMain::bStatsApplyRangeClick() {
  const double from = ReadGraphRangeText(ui->edStatFrom->text().toStdString());
  const double to = ReadGraphRangeText(ui->edStatTo->text().toStdString());
  const std::size_t traces = std::size_t(FStatHelper->GetCount());
  Calculate(*this, traces, [&] {
    StatChart().ClearSeries();
    FStatHelper->Limits().SetFromFrequency(from);
    FStatHelper->Limits().SetToFrequency(to);
    FStatHelper->ShowReports();
    FStatHelper->AutoFit();
  });
  SetStatus(StatisticsOf(*FStatHelper));
}

void TfmMain::OnStatsFromFrequencyChanged() { ShowRangeValue(ui->edStatFrom, FStatHelper->Limits().fromFrequency()); }

void TfmMain::OnStatsToFrequencyChanged() { ShowRangeValue(ui->edStatTo, FStatHelper->Limits().toFrequency()); }

void TfmMain::statsZoomWheelAfterMouseWheel() { FStatHelper->FineGoalSideMarks(); }
