// The Smith tab: the guarded add, Clear, View all and the display unit.
#include <QComboBox>
#include <QLineEdit>
#include <cmath>

#include "charts/usmithgrid.h"
#include "charts/usmithhelper.h"
#include "data/numread.h"
#include "data/usnp.h"
#include "data/uutils.h"
#include "ui/chartview.h"
#include "ui/umain.h"
#include "ui_TfmMain.h"

namespace {

// The grid's base: the file's reference resistance, or 50 ohm when it is
// not a positive finite number.
double GridBase(const TSNP& snp) {
  double base = 0.0;
  if (!ReadPlainNumber(snp.Options.Resistance, base) || !std::isfinite(base) || base <= 0) return 50.0;
  return base;
}

}  // namespace

void TfmMain::AddSmithChart(int AIndex) {
  if (AIndex < 0) return;
  if (!CanAddSmith(AIndex)) return;
  const std::string title = ui->cbSmithIndex->itemText(AIndex).toStdString() + " " + FSNP->GetShortFileName();
  const TChart& chart = SmithChart();
  for (std::size_t i = 0; i < chart.SeriesCount(); ++i)
    if (chart.Series(i).Title() == title) return;
  if (chart.SeriesCount() < SmithGridSeriesCount) FSmithHelper->DrawSmithChart(GridBase(*FSNP), DecimalSeparator());
  const int trace = FSmithHelper->Add(*FSNP, AIndex, title);
  if (trace < 0) return;  // no such port in the file
  FSmithHelper->ResetLimits();
  FSmithHelper->Show(trace);
  // The read-outs follow the traces, not the grid.
  const SeriesId added = chart.Series(chart.SeriesCount() - 1).Id();
  TargetList targets = SChart->hintTool().Targets;
  targets.Append(added);
  SChart->setHintTargets(targets);
  SChart->setCrosshairTargets(targets);
}

bool TfmMain::CanAddSmith(int Index) const {
  return Index < P_Limit && FSmithHelper->Graphs().GetCount() < P_Limit;
}

void TfmMain::ClearSmithChart() {
  FSmithHelper->Clear();
  SChart->resetToolTargets();
}

void TfmMain::bbAddSmithChartClick() { AddSmithChart(ui->cbSmithIndex->currentIndex()); }

void TfmMain::miSmithClearClick() {
  ClearSmithChart();
  FSmithHelper->DrawSmithChart(GridBase(*FSNP), DecimalSeparator());
}

void TfmMain::miSmithViewAllClick() { FSmithHelper->AutoFit(); }

void TfmMain::cbSmithUnitsChange() { FSmithHelper->SetDisplayUnits(ui->cbSmithUnits->currentIndex()); }

void TfmMain::OnSmithDisplayUnitsChanged() {
  ui->cbSmithUnits->setCurrentIndex(FSmithHelper->DisplayUnits());
  OnSmithFromFrequencyChanged();
  OnSmithToFrequencyChanged();
}
