/*
 * Sets up the Designer form and hands its series list, shift edit, sum label and button to the
 * base dialog, which shifts along Y.
 */
#include "ui/dialogs/shifty.h"

#include "ui_TForm_Shift_Curve_Y.h"

TForm_Shift_Curve_Y::TForm_Shift_Curve_Y(QWidget* parent)
    : TShiftCurveDialog(/*AlongX=*/false, parent), ui(std::make_unique<Ui::TForm_Shift_Curve_Y>()) {
  ui->setupUi(this);
  Attach(ui->ComboBox_meas_names, ui->Shift_Value, ui->Label_shift_sum, ui->Button1);
}

TForm_Shift_Curve_Y::~TForm_Shift_Curve_Y() = default;
