/*
 * Builds a frameless tool window holding a raised panel with a vertical slider from 0 to 100.
 * Every value change not made through Setup runs the callback Setup stored. The window hides
 * itself when it stops being the active window.
 */
#include "ui/dialogs/utracker.h"

#include <QEvent>
#include <QFrame>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>

TfmTracker::TfmTracker(QWidget* owner) : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint) {
  setObjectName("fmTracker");
  // This is only the starting size; Setup narrows the width to 50 and keeps the height.
  resize(120, 240);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  Panel1 = new QFrame(this);
  Panel1->setObjectName("Panel1");
  Panel1->setFrameShape(QFrame::Panel);
  Panel1->setFrameShadow(QFrame::Raised);
  outer->addWidget(Panel1);
  auto* inner = new QVBoxLayout(Panel1);
  inner->setContentsMargins(2, 2, 2, 2);
  tbMain = new QSlider(Qt::Vertical, Panel1);
  tbMain->setObjectName("tbMain");
  tbMain->setRange(0, 100);
  tbMain->setValue(0);
  // A click in the slider's track moves it by 10, a tenth of the range.
  tbMain->setPageStep(10);
  tbMain->setFixedWidth(25);
  inner->addWidget(tbMain, 0, Qt::AlignLeft);
  // The value is not passed on; a callback reads it through CurrentPosition or Slider.
  connect(tbMain, &QSlider::valueChanged, this, [this] { tbMainChange(); });
}

void TfmTracker::Setup(TTrackerCallback Callback, int APos) {
  resize(50, height());
  FCallback = std::move(Callback);
  const QSignalBlocker quiet(tbMain);
  // An out-of-range position is clamped: 130 becomes 100 and -5 becomes 0.
  tbMain->setValue(std::clamp(APos, 0, 100));
}

int TfmTracker::CurrentPosition() const { return tbMain->value(); }

void TfmTracker::tbMainChange() {
  // Before Setup there is no callback, and moving the slider does nothing.
  if (FCallback) FCallback();
}

void TfmTracker::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The pop-up hides only when it loses activation while shown; a window that is already hidden is
  // left alone.
  if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible()) hide();
}
