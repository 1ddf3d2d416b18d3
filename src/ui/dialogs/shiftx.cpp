/*
 * Sets up the Designer form and hands its series list, shift edit, sum label and button to the
 * base dialog, which shifts along X.
 */
#include "ui/dialogs/shiftx.h"

#include "ui_TForm_Shift_Curve_X.h"

TForm_Shift_Curve_X::TForm_Shift_Curve_X(QWidget* parent)
    : TShiftCurveDialog(/*AlongX=*/true, parent), ui(std::make_unique<Ui::TForm_Shift_Curve_X>()) {
  ui->setupUi(this);
  Attach(ui->ComboBox_meas_names, ui->Shift_Value, ui->Label_shift_sum, ui->Button1);
}

TForm_Shift_Curve_X::~TForm_Shift_Curve_X() = default;
