// The graph's trace tools: the trace colour dialog (double click on the
// graph, or its pop-up's "Traces") and the Tools menu's shift and
// smoothing dialogs. Each dialog acts on the graph's series at once.
#include <QAction>
#include <QMenu>

#include "charts/uchartinfo.h"
#include "plot/tchart.h"
#include "ui/chartview/chartview.h"
#include "ui/dialogs/shiftx.h"
#include "ui/dialogs/shifty.h"
#include "ui/dialogs/smooth.h"
#include "ui/main/umain.h"
#include "ui/dialogs/uselectcolor.h"
#include "ui_TfmMain.h"

namespace {

// Shows a series tool dialog on the graph modally; its refusals go to the
// status bar.
template <typename Dialog>
void RunSeriesTool(TfmMain& Window, TChart& Chart) {
  Dialog dialog(&Window);
  QObject::connect(&dialog, &TSeriesToolDialog::status, &Window, [&Window](const QString& text) { Window.SetStatus(text); });
  dialog.Setup(Chart);
  dialog.exec();
}

}  // namespace

void TfmMain::ConnectTraceTools() {
  Bind(PMChart->findChild<QAction*>("miTraces"), &QAction::triggered, &TfmMain::miGraphTracesClick);
  Bind(aChart, &QCustomPlot::mouseDoubleClick, &TfmMain::miGraphTracesClick);
  Bind(ui->MenuItem3, &QAction::triggered, &TfmMain::MenuItem3Click);
  Bind(ui->MenuItem5, &QAction::triggered, &TfmMain::MenuItem5Click);
  Bind(ui->MenuItem4, &QAction::triggered, &TfmMain::MenuItem4Click);
}

void TfmMain::miGraphTracesClick() {
  TfmSelectColor dialog(this);
  connect(&dialog, &TfmSelectColor::traceDeleted, this,
          [this](quint64 series) { Guard([&] { OnTraceDeleted(series); }); });
  dialog.Setup(GraphChart());
  dialog.exec();
}

void TfmMain::OnTraceDeleted(SeriesId Series) {
  TargetList crosshair = aChart->crosshairTool().Targets;
  crosshair.Remove(Series);
  aChart->setCrosshairTargets(crosshair);
  TargetList hint = aChart->hintTool().Targets;
  hint.Remove(Series);
  aChart->setHintTargets(hint);
  FChartHelper->UpdateRange();
  RefreshLimits();
  FChartHelper->FineGoalSideMarks();
}

void TfmMain::MenuItem3Click() { RunSeriesTool<TForm_Shift_Curve_X>(*this, GraphChart()); }
void TfmMain::MenuItem5Click() { RunSeriesTool<TForm_Shift_Curve_Y>(*this, GraphChart()); }
void TfmMain::MenuItem4Click() { RunSeriesTool<TForm_Smth>(*this, GraphChart()); }
