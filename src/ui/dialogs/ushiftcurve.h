#pragma once

#include "ui/dialogs/useriestool.h"

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;

// The shift dialogs: "Apply" adds the typed number to the X (or Y) value of
// every point of the chosen series and keeps a running sum of the shifts.
// The chart changes at once; there is no undo.
class TShiftCurveDialog : public TSeriesToolDialog {
  Q_OBJECT
 public:
  // Lists the chart's series; the sum starts at 0.
  void Setup(TChart& AChart);
  // "Apply". A text that is no finite number (locale separator), or a shift
  // that would take a value of the series beyond the largest number, is
  // refused with a status text; with no series, or a list text naming none,
  // nothing changes, the sum included.
  void Button1Click();
  // The sum of the shifts applied since the dialog was made.
  double ShiftSum() const { return FShiftMem; }

 protected:
  TShiftCurveDialog(bool AlongX, QWidget* parent);
  // The form's widgets, handed over once the form is set up.
  void Attach(QComboBox* Names, QLineEdit* Value, QLabel* Sum, QAbstractButton* Apply);

 private:
  bool FAlongX;
  double FShiftMem = 0.0;
  QComboBox* FNames = nullptr;
  QLineEdit* FValue = nullptr;
  QLabel* FSum = nullptr;
};
