#pragma once

#include <memory>

#include "ui/dialogs/ushiftcurve.h"

namespace Ui {
class TForm_Shift_Curve_X;
}

// "Tools > Shift X": adds a constant to every X value of one series.
class TForm_Shift_Curve_X : public TShiftCurveDialog {
  Q_OBJECT
 public:
  explicit TForm_Shift_Curve_X(QWidget* parent = nullptr);
  ~TForm_Shift_Curve_X() override;
  double X_Shift_Mem() const { return ShiftSum(); }

 private:
  std::unique_ptr<Ui::TForm_Shift_Curve_X> ui;
};
