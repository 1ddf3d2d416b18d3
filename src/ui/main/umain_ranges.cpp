// The range panels below the charts and the slider pop-up beside their
// edits.
#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <cmath>

#include "analysis/ustatistic.h"
#include "charts/uchartinfo.h"
#include "charts/usmithhelper.h"
#include "data/ulimits.h"
#include "data/uutils.h"
#include "plot/tchart.h"
#include "ui/main/umain.h"
#include "ui/common/urangeedit.h"
#include "ui/dialogs/utracker.h"
#include "ui_TfmMain.h"

namespace {

// Which data range an edit's slider spans.
enum class RangeKind { GraphX, GraphY, Smith, Statistic, None };

// An edit outside these four pairs maps to None, which the slider code treats as "no slider".
RangeKind KindOf(const Ui::TfmMain& ui, const QLineEdit* edit) {
  if (edit == ui.edFromFrequency || edit == ui.edToFrequency) return RangeKind::GraphX;
  if (edit == ui.edYMin || edit == ui.edYMax) return RangeKind::GraphY;
  if (edit == ui.edSmithFrom || edit == ui.edSmithTo) return RangeKind::Smith;
  if (edit == ui.edStatFrom || edit == ui.edStatTo) return RangeKind::Statistic;
  return RangeKind::None;
}

}  // namespace

// The graph and Smith edits get this window as their event filter, which leads to RangeEditEvent.
// Return in any of them applies its whole panel.
void TfmMain::ConnectRangePanels() {
  for (QLineEdit* edit : {ui->edFromFrequency, ui->edToFrequency, ui->edYMin, ui->edYMax}) {
    edit->installEventFilter(this);
    Bind(edit, &QLineEdit::returnPressed, &TfmMain::bGraphApplyRangeClick);
  }
  for (QLineEdit* edit : {ui->edSmithFrom, ui->edSmithTo}) {
    edit->installEventFilter(this);
    Bind(edit, &QLineEdit::returnPressed, &TfmMain::bSmithApplyRangeClick);
  }
  Bind(ui->bGraphApplyRange, &QAbstractButton::clicked, &TfmMain::bGraphApplyRangeClick);
  Bind(ui->bSmithApplyRange, &QAbstractButton::clicked, &TfmMain::bSmithApplyRangeClick);
  Bind(ui->bSmithResetLimits, &QAbstractButton::clicked, &TfmMain::bSmithResetLimitsClick);
  Bind(ui->cbSmithUnits, &QComboBox::currentIndexChanged, &TfmMain::cbSmithUnitsChange);
}

// The slider opens on a double click or on focus gained by tab, click or a call. Nothing here
// consumes the event, so the edit still handles it.
void TfmMain::RangeEditEvent(QLineEdit* Edit, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    // Coming back to the window (the pop-up just hid) is no new entry.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return;
  } else if (event->type() != QEvent::MouseButtonDblClick) {
    return;
  }
  Guard([&] { RangeEditEnter(Edit); });
}

// The slider spans the data behind the edit: graph frequencies, graph Y values, Smith frequencies
// in its display units, or the statistic's frequency span. None gives a default-built point.
TDoublePoint TfmMain::EditDataRange(const QLineEdit* Edit) const {
  switch (KindOf(*ui, Edit)) {
    case RangeKind::GraphX: return FChartHelper->GetFreqMinMax();
    case RangeKind::GraphY: return FChartHelper->GetYMinMax(true);
    case RangeKind::Smith: return FSmithHelper->Graphs().GetFreqMinMax(FSmithHelper->DisplayUnits());
    case RangeKind::Statistic: return {FStatHelper->MinFrequency(), FStatHelper->MaxFrequency()};
    case RangeKind::None: break;
  }
  return {};
}

// The slider starts at the edit's current value placed within the data range. The callback
// captures the edit, so each move writes back to the edit that opened it.
void TfmMain::RangeEditEnter(QLineEdit* Edit) {
  if (KindOf(*ui, Edit) == RangeKind::None) return;
  const TDoublePoint range = EditDataRange(Edit);
  // The edit holds what RangeEditText wrote, with the locale's separator.
  const double value = ReadShownNumber(Edit->text().toStdString(), DecimalSeparator());
  CallTracker([this, Edit] { Guard([&] { RangeSliderMoved(Edit); }); }, Edit, SliderPosition(range, value));
}

// Each move writes the slider's value into its edit, then applies that panel as its Apply button
// would. For the graph, all four edits are reread, not only the one that moved.
void TfmMain::RangeSliderMoved(QLineEdit* Edit) {
  if (!FMTracker) return;
  const RangeKind kind = KindOf(*ui, Edit);
  if (kind == RangeKind::None) return;
  const TDoublePoint range = EditDataRange(Edit);
  ShowRangeValue(Edit, SliderValue(range, FMTracker->CurrentPosition()));
  if (kind == RangeKind::Smith) bSmithApplyRangeClick();
  else if (kind == RangeKind::Statistic) bStatsApplyRangeClick();
  else bGraphApplyRangeClick();
}

// One tracker is created on first use and reused; each call replaces its callback and position. It
// is placed with its bottom edge 5 pixels above the control's top-left corner.
void TfmMain::CallTracker(std::function<void()> Callback, QLineEdit* Control, int APos) {
  if (!FMTracker) FMTracker = new TfmTracker(this);
  FMTracker->Setup(std::move(Callback), APos);
  const QPoint origin = Control->mapToGlobal(QPoint(0, 0));
  FMTracker->move(origin.x(), origin.y() - FMTracker->height() - 5);
  FMTracker->show();
  FMTracker->raise();
  FMTracker->activateWindow();
}

void TfmMain::bGraphApplyRangeClick() {
  auto read = [](const QLineEdit* edit) { return ReadGraphRangeText(edit->text().toStdString()); };
  const double from = read(ui->edFromFrequency);
  const double to = read(ui->edToFrequency);
  const double ymin = read(ui->edYMin);
  const double ymax = read(ui->edYMax);
  // A range that cannot be shown is refused whole, with the reason; the
  // typed texts stay for correction.
  for (const auto& [what, why] : {std::pair{"X range", CheckAxisRange(from, to)},
                                  std::pair{"Y range", CheckAxisRange(ymin, ymax)}}) {
    // X is checked before Y, so only the first refusal reaches the status bar, and neither axis
    // changes.
    if (why == RangeRefusal::None) continue;
    SetStatus(QString::fromStdString(RangeRefusalText(what, why)));
    return;
  }
  FChartHelper->SetXRange({from, to});
  FChartHelper->SetYRange({ymin, ymax});
}

// An unreadable end is checked as the current limit, but SetFrom and SetTo still receive the raw
// texts.
void TfmMain::bSmithApplyRangeClick() {
  TLimits& limits = FSmithHelper->Limits();
  const std::string fromText = ui->edSmithFrom->text().toStdString();
  const std::string toText = ui->edSmithTo->text().toStdString();
  double from = limits.fromFrequency();
  double to = limits.toFrequency();
  ReadRangeText(fromText, from);  // an unreadable text keeps that end
  ReadRangeText(toText, to);
  // Both ends inclusive: equal ends show that one frequency.
  if (const RangeRefusal why = CheckFrequencyWindow(from, to); why != RangeRefusal::None) {
    SetStatus(QString::fromStdString(RangeRefusalText("Smith range", why)));
    return;
  }
  limits.SetFrom(fromText);
  limits.SetTo(toText);
  FSmithHelper->ShowAll();
}

void TfmMain::bSmithResetLimitsClick() {
  FSmithHelper->ResetLimits();
  FSmithHelper->ShowAll();
}

// The panel toggles from its current visibility, and the pop-up's mark follows it. Focus given
// with OtherFocusReason passes RangeEditEvent's filter, so showing the panel also opens the slider
// over the From edit.
void TfmMain::miGraphLimitsClick() {
  const bool show = ui->pChartLimits->isHidden();
  PMChart->findChild<QAction*>("miGraphLimits")->setChecked(show);
  ui->pChartLimits->setVisible(show);
  if (show) ui->edFromFrequency->setFocus(Qt::OtherFocusReason);
  RefreshLimits();
}

void TfmMain::miSmithLimitsClick() {
  const bool show = ui->pSmithLimits->isHidden();
  PMSmith->findChild<QAction*>("miSmithLimits")->setChecked(show);
  ui->pSmithLimits->setVisible(show);
  if (show) ui->edSmithFrom->setFocus(Qt::OtherFocusReason);
}

// The loop stops at the first series that is active and has graph bounds; only then do the edits
// show the chart's current extent.
void TfmMain::aChartExtentChanged() {
  // An empty graph is drawn over a span widened around its stored range;
  // the edits show the stored range ("0" after Clear), not that span.
  const TChart& chart = GraphChart();
  bool empty = true;
  for (std::size_t i = 0; i < chart.SeriesCount() && empty; ++i)
    empty = !chart.Series(i).Active() || !chart.Series(i).GraphBounds();
  if (empty) {
    RefreshLimits();
    return;
  }
  const ViewRectangle view = chart.CurrentExtent();
  ShowRangeValue(ui->edFromFrequency, view.XMin);
  ShowRangeValue(ui->edToFrequency, view.XMax);
  ShowRangeValue(ui->edYMin, view.YMin);
  ShowRangeValue(ui->edYMax, view.YMax);
}

// The text uses the locale's decimal separator, the form RangeEditEnter reads back.
void TfmMain::ShowRangeValue(QLineEdit* Edit, double Value) const {
  Edit->setText(QString::fromStdString(RangeEditText(Value, DecimalSeparator())));
}

// The Smith edits echo the stored limits after they change.
void TfmMain::OnSmithFromFrequencyChanged() { ShowRangeValue(ui->edSmithFrom, FSmithHelper->Limits().fromFrequency()); }

void TfmMain::OnSmithToFrequencyChanged() { ShowRangeValue(ui->edSmithTo, FSmithHelper->Limits().toFrequency()); }
