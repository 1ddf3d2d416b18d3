#pragma once

#include <memory>

#include "ui/dialogs/ushiftcurve.h"

namespace Ui {
class TForm_Shift_Curve_Y;
}

// "Tools > Shift Y": adds a constant to every Y value of one series.
class TForm_Shift_Curve_Y : public TShiftCurveDialog {
  Q_OBJECT
 public:
  explicit TForm_Shift_Curve_Y(QWidget* parent = nullptr);
  ~TForm_Shift_Curve_Y() override;
  double Y_Shift_Mem() const { return ShiftSum(); }

 private:
  std::unique_ptr<Ui::TForm_Shift_Curve_Y> ui;
};
