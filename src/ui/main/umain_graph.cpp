// Traces on the graph: the guarded add, the builder, Clear, View all, Show
// points and the graph's frequency unit.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>

#include "charts/uchartinfo.h"
#include "charts/usmithhelper.h"
#include "data/ugoals.h"
#include "data/usnp.h"
#include "ui/chartview/chartview.h"
#include "ui/main/umain.h"
#include "ui_TfmMain.h"

void TfmMain::AddChartWrapper(int ACol, int ARow, int Fmt) {
  if (!CanAddChart(ACol, ARow)) return;
  const std::string title = TChartHelper::BuildChartTitle(ARow, ACol, Fmt, FSNP->GetShortFileName());
  if (IndexOfTitle(title) >= 0) return;
  AddChart(ACol, ARow, Fmt, ui->cbUnits->currentIndex());
  FChartHelper->UpdateBottomTitle();
  FChartHelper->UpdateRange();
  RefreshLimits();
  FChartHelper->FineGoalSideMarks();
  // From the first add on, the read-outs follow the traces added here and
  // not the goal series; identities keep that true across deletes.
  const SeriesId added = GraphChart().Series(GraphChart().SeriesCount() - 1).Id();
  TargetList targets = aChart->crosshairTool().Targets;
  targets.Append(added);
  aChart->setCrosshairTargets(targets);
  aChart->setHintTargets(targets);
}

void TfmMain::AddChart(int ACol, int ARow, int Fmt, int FreqUnits) {
  FChartHelper->AddTrace(*FSNP, ACol, ARow, Fmt, FreqUnits, ui->cbShowPoints->isChecked());
}

bool TfmMain::CanAddChart(int ACol, int ARow) const {
  return ACol <= P_Limit && ARow <= P_Limit && FChartHelper->GetSeriesCount() < P_Limit;
}

int TfmMain::IndexOfTitle(const std::string& Title) const {
  const TChart& chart = GraphChart();
  for (std::size_t i = chart.SeriesCount(); i-- > 0;)
    if (chart.Series(i).Title() == Title) return int(i);
  return -1;
}

void TfmMain::RefreshLimits() {
  const TDoublePoint x = FChartHelper->GetXRange();
  ShowRangeValue(ui->edFromFrequency, x.X);
  ShowRangeValue(ui->edToFrequency, x.Y);
  const TDoublePoint y = FChartHelper->GetYRange(false);
  ShowRangeValue(ui->edYMin, y.X);
  ShowRangeValue(ui->edYMax, y.Y);
}

void TfmMain::OnChartUnitsChanged() {
  RefreshLimits();
  const int units = FChartHelper->Units();
  if (units < fuHz || units > fuTHz) return;  // a cleared graph has no unit to pass on
  FSmithHelper->SetDisplayUnits(units);
  ui->cbUnits->setCurrentIndex(units);
}

void TfmMain::bbAddGraphClick() {
  if (FSNP->NetworkData.GetCount() == 0) {
    SetStatus(QStringLiteral("No file loaded"));
    return;
  }
  AddChartWrapper(ui->cbSY->currentIndex() + 1, ui->cbSX->currentIndex() + 1, ui->cbGraphFormat->currentIndex());
  FChartHelper->AutoFit();
}

void TfmMain::miGraphClearClick() {
  GraphChart().ClearSeries();
  FChartHelper->UpdateRange();
  RefreshLimits();
  FGoals->DeactivateAll();
}

void TfmMain::miGraphViewAllClick() { FChartHelper->AutoFit(); }

void TfmMain::PMChartPopup() {
  PMChart->findChild<QAction*>("miShowPoints")->setChecked(ui->cbShowPoints->isChecked());
}

void TfmMain::miShowPointsClick() {
  // The item toggles its own mark when chosen; the box follows it.
  const bool show = PMChart->findChild<QAction*>("miShowPoints")->isChecked();
  ui->cbShowPoints->setChecked(show);
  FChartHelper->SetPointsVisibility(show);
}

void TfmMain::cbUnitsChange() { FChartHelper->SetUnits(ui->cbUnits->currentIndex()); }
