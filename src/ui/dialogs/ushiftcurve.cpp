/*
 * Reads the typed shift, applies it along X or Y to the series the combo names, and shows the
 * running sum in the label. Attach must run before Setup or Apply, because both use the widget
 * pointers it stores.
 */
#include "ui/dialogs/ushiftcurve.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <cmath>

#include "data/generalnumber.h"
#include "plot/seriesedit.h"
#include "plot/tchart.h"
#include "ui/common/urangeedit.h"

TShiftCurveDialog::TShiftCurveDialog(bool AlongX, QWidget* parent) : TSeriesToolDialog(parent), FAlongX(AlongX) {}

void TShiftCurveDialog::Attach(QComboBox* Names, QLineEdit* Value, QLabel* Sum, QAbstractButton* Apply) {
  FNames = Names;
  FValue = Value;
  FSum = Sum;
  connect(Apply, &QAbstractButton::clicked, this, [this] { Button1Click(); });
}

void TShiftCurveDialog::Setup(TChart& AChart) { ListSeries(FNames, AChart); }

void TShiftCurveDialog::Button1Click() {
  const QString typed = FValue->text();
  // The text is parsed with the locale's separator. Text that does not parse to a finite value
  // (infinite or NaN) is refused below.
  const double shift = ReadShownNumber(typed.toStdString(), DecimalSeparator());
  if (!std::isfinite(shift)) {
    emit status(QStringLiteral("Shift not applied: \"%1\" is no finite number").arg(typed));
    return;
  }
  if (!ChartHasSeries()) return;
  TChartSeries* series = ChosenSeries(FNames);
  if (!series) return;
  // ShiftX or ShiftY reporting false leaves the sum as it was.
  if (!(FAlongX ? ShiftX(*series, shift) : ShiftY(*series, shift))) {
    emit status(QStringLiteral("Shift not applied: \"%1\" would take values beyond the largest number").arg(typed));
    return;
  }
  // The sum grows only after an accepted shift: shifts of 1.5 and then -0.5 show 1.
  FShiftMem += shift;
  // The sum is shown with the same separator the input uses.
  FSum->setText(QString::fromStdString(FloatToStrGeneral(FShiftMem, DecimalSeparator())));
}
