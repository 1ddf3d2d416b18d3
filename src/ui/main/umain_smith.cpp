// The Smith tab: the guarded add, Clear, View all and the display unit.
#include <QComboBox>
#include <QLineEdit>

#include "charts/usmithgrid.h"
#include "charts/usmithhelper.h"
#include "data/usnp.h"
#include "ui/chartview/chartview.h"
#include "ui/main/umain.h"
#include "ui_TfmMain.h"

// A negative index, as an empty combo box reports, and a title already on the chart both add
// nothing. The grid is drawn only while the chart has fewer series than the grid, that is, on the
// first add or after a clear.
void TfmMain::AddSmithChart(int AIndex) {
  if (AIndex < 0) return;
  if (!CanAddSmith(AIndex)) return;
  const std::string title = ui->cbSmithIndex->itemText(AIndex).toStdString() + " " + FSNP->GetShortFileName();
  if (FSmithHelper->GraphByTitle(title) >= 0) return;
  const TChart& chart = SmithChart();
  if (chart.SeriesCount() < SmithGridSeriesCount)
    FSmithHelper->DrawSmithChart(TSmithHelper::ReferenceResistance(*FSNP), DecimalSeparator());
  const int trace = FSmithHelper->Add(*FSNP, AIndex, title);
  if (trace < 0) return;  // no such port in the file
  FSmithHelper->ResetLimits();
  // The read-outs follow the traces, not the grid.
  SChart->appendToolTarget(FSmithHelper->Show(trace).Id());
}

// Both the chosen index and the number of traces already shown must stay below P_Limit.
bool TfmMain::CanAddSmith(int Index) const {
  return Index < P_Limit && FSmithHelper->Graphs().GetCount() < P_Limit;
}

void TfmMain::ClearSmithChart() {
  FSmithHelper->Clear();
  SChart->resetToolTargets();
}

QString TfmMain::ReferenceResistanceNote() const {
  if (TSmithHelper::HasUsableReference(*FSNP)) return {};
  return QStringLiteral("; the file's reference resistance \"%1\" is unusable, the Smith chart uses %2 Ohm")
      .arg(QString::fromStdString(FSNP->Options.Resistance))
      .arg(SmithDefaultBase);
}

void TfmMain::bbAddSmithChartClick() {
  if (FSNP->NetworkData.GetCount() == 0) {
    SetStatus(QStringLiteral("No file loaded"));
    return;
  }
  AddSmithChart(ui->cbSmithIndex->currentIndex());
}

void TfmMain::miSmithClearClick() {
  ClearSmithChart();
  // Clear removes the grid along with the traces, so it is drawn again at once.
  FSmithHelper->DrawSmithChart(TSmithHelper::ReferenceResistance(*FSNP), DecimalSeparator());
}

void TfmMain::miSmithViewAllClick() { FSmithHelper->AutoFit(); }

void TfmMain::cbSmithUnitsChange() { FSmithHelper->SetDisplayUnits(ui->cbSmithUnits->currentIndex()); }

// The combo box is set back from the helper, and both frequency edits are shown again so they
// match the new unit.
void TfmMain::OnSmithDisplayUnitsChanged() {
  ui->cbSmithUnits->setCurrentIndex(FSmithHelper->DisplayUnits());
  OnSmithFromFrequencyChanged();
  OnSmithToFrequencyChanged();
}
