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

#include "charts/uchartinfo.h"
#include "charts/usmithhelper.h"
#include "data/numread.h"
#include "data/ulimits.h"
#include "data/uutils.h"
#include "plot/tchart.h"
#include "ui/umain.h"
#include "ui/utracker.h"
#include "ui_TfmMain.h"

namespace {

// A graph or statistic range text: the first "," reads as "."; a text that
// is no number reads as 0.
double ReadGraphRangeText(const QString& text) {
  // ReadRangeText may leave the value changed when it fails, so 0 is returned explicitly.
  double value = 0.0;
  if (!ReadRangeText(text.toStdString(), value)) return 0.0;
  return value;
}

// Refuses NaN, infinities and a range of zero width, e.g. two unreadable texts that both read as
// 0.
bool UsableRange(double from, double to) { return std::isfinite(from) && std::isfinite(to) && from != to; }

// Which data range an edit's slider spans.
enum class RangeKind { GraphX, GraphY, Smith, None };

RangeKind KindOf(const Ui::TfmMain& ui, const QLineEdit* edit) {
  if (edit == ui.edFromFrequency || edit == ui.edToFrequency) return RangeKind::GraphX;
  if (edit == ui.edYMin || edit == ui.edYMax) return RangeKind::GraphY;
  if (edit == ui.edSmithFrom || edit == ui.edSmithTo) return RangeKind::Smith;
  return RangeKind::None;
}

}  // namespace

// The window filters the edits' events for the slider pop-up, and Return in an edit applies its
// panel just as the panel's button does.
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

// Only a focus gained by the user's choice or a double click opens the slider; every other event
// passes through untouched.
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

// Percent of the way from Range.X: range (10, 20) and value 12.5 give 25; outside values are
// clamped to 0..100, and a zero or non-finite span or an unreadable value gives the middle, 50.
int TfmMain::SliderPosition(TDoublePoint Range, double Value) {
  const double span = Range.Y - Range.X;
  if (!std::isfinite(span) || span == 0 || !std::isfinite(Value)) return 50;
  double position = std::fabs(Range.X - Value) * 100 / span;
  if (!std::isfinite(position)) return 50;
  position = std::clamp(position, 0.0, 100.0);
  return int(std::nearbyint(position));  // halves to the even neighbour
}

// Each pair of edits spans its own data: the frequencies or Y values of the graph, or the Smith
// chart's frequencies in its display units; any other edit gets a default point.
TDoublePoint TfmMain::EditDataRange(const QLineEdit* Edit) const {
  switch (KindOf(*ui, Edit)) {
    case RangeKind::GraphX: return FChartHelper->GetFreqMinMax();
    case RangeKind::GraphY: return FChartHelper->GetYMinMax(true);
    case RangeKind::Smith: return FSmithHelper->Graphs().GetFreqMinMax(FSmithHelper->DisplayUnits());
    case RangeKind::None: break;
  }
  return {};
}

// The locale separator becomes '.' for ReadPlainNumber; an unreadable text becomes NaN and so
// places the slider at 50.
void TfmMain::RangeEditEnter(QLineEdit* Edit) {
  if (KindOf(*ui, Edit) == RangeKind::None) return;
  const TDoublePoint range = EditDataRange(Edit);
  // The edit holds what FloatToStrFine wrote, with the locale's separator.
  std::string text = Edit->text().toStdString();
  const char separator = DecimalSeparator();
  for (char& c : text)
    if (c == separator) c = '.';
  double value = 0.0;
  if (!ReadPlainNumber(text, value)) value = std::nan("");
  CallTracker([this, Edit] { Guard([&] { RangeSliderMoved(Edit); }); }, Edit, SliderPosition(range, value));
}

// Maps the slider back linearly: range (10, 20) at position 30 gives 13. The edit is written first
// because the apply handlers read their values from the edits.
void TfmMain::RangeSliderMoved(QLineEdit* Edit) {
  if (!FMTracker) return;
  const RangeKind kind = KindOf(*ui, Edit);
  if (kind == RangeKind::None) return;
  const TDoublePoint range = EditDataRange(Edit);
  const int p = FMTracker->CurrentPosition();
  const double v = range.X + p * (range.Y - range.X) / 100;
  Edit->setText(QString::fromStdString(FloatToStrFine(v, DecimalSeparator())));
  if (kind == RangeKind::Smith) bSmithApplyRangeClick();
  else bGraphApplyRangeClick();
}

// One pop-up is created on first use with this window as its parent and reused afterwards, each
// time with a new callback and position.
void TfmMain::CallTracker(std::function<void()> Callback, QLineEdit* Control, int APos) {
  if (!FMTracker) FMTracker = new TfmTracker(this);
  FMTracker->Setup(std::move(Callback), APos);
  const QPoint origin = Control->mapToGlobal(QPoint(0, 0));
  // Placed 5 pixels above the edit's top-left corner. Activating it takes focus away; the focus
  // that comes back when it hides arrives with a reason RangeEditEvent skips.
  FMTracker->move(origin.x(), origin.y() - FMTracker->height() - 5);
  FMTracker->show();
  FMTracker->raise();
  FMTracker->activateWindow();
}

// The axes are checked apart: a usable X range is applied even when the Y range is refused.
void TfmMain::bGraphApplyRangeClick() {
  const double from = ReadGraphRangeText(ui->edFromFrequency->text());
  const double to = ReadGraphRangeText(ui->edToFrequency->text());
  const double ymin = ReadGraphRangeText(ui->edYMin->text());
  const double ymax = ReadGraphRangeText(ui->edYMax->text());
  // A range that cannot be shown is refused; the edits then show the view again.
  const bool xUsable = UsableRange(from, to);
  const bool yUsable = UsableRange(ymin, ymax);
  if (xUsable) FChartHelper->SetXRange({from, to});
  if (yUsable) FChartHelper->SetYRange({ymin, ymax});
  // Rewrites all four edits from the chart's current view, so refused texts do not stay on show.
  if (!xUsable || !yUsable) aChartExtentChanged();
}

// The numbers start as the current limits, so an unreadable end keeps its value for the check,
// while the limits themselves are set from the texts.
void TfmMain::bSmithApplyRangeClick() {
  TLimits& limits = FSmithHelper->Limits();
  const std::string fromText = ui->edSmithFrom->text().toStdString();
  const std::string toText = ui->edSmithTo->text().toStdString();
  double from = limits.fromFrequency();
  double to = limits.toFrequency();
  ReadRangeText(fromText, from);  // an unreadable text keeps that end
  ReadRangeText(toText, to);
  if (!UsableRange(from, to)) {
    // The edits are written back from the unchanged limits.
    OnSmithFromFrequencyChanged();
    OnSmithToFrequencyChanged();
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

void TfmMain::miGraphLimitsClick() {
  // The panel and its menu item flip together; focus is given with a reason RangeEditEvent does
  // not skip.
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

void TfmMain::aChartExtentChanged() {
  // Shows the chart's current extent in the four graph edits, with the locale separator.
  const ViewRectangle view = GraphChart().CurrentExtent();
  const char separator = DecimalSeparator();
  auto show = [separator](QLineEdit* edit, double value) {
    edit->setText(QString::fromStdString(FloatToStrFine(value, separator)));
  };
  show(ui->edFromFrequency, view.XMin);
  show(ui->edToFrequency, view.XMax);
  show(ui->edYMin, view.YMin);
  show(ui->edYMax, view.YMax);
}

// Writes the Smith chart's current start frequency back into its edit.
void TfmMain::OnSmithFromFrequencyChanged() {
  ui->edSmithFrom->setText(
      QString::fromStdString(FloatToStrFine(FSmithHelper->Limits().fromFrequency(), DecimalSeparator())));
}

void TfmMain::OnSmithToFrequencyChanged() {
  ui->edSmithTo->setText(
      QString::fromStdString(FloatToStrFine(FSmithHelper->Limits().toFrequency(), DecimalSeparator())));
}
