#pragma once

#include <memory>

#include "ui/dialogs/useriestool.h"

namespace Ui {
class TForm_Smth;
}

// "Tools > Smooth": smooths the Y values of one series with a moving
// window (rectangular or triangle) of a chosen half-size, in place.
class TForm_Smth : public TSeriesToolDialog {
  Q_OBJECT
 public:
  explicit TForm_Smth(QWidget* parent = nullptr);
  ~TForm_Smth() override;

  void Setup(TChart& AChart);
  // "Apply": a half-size that is no whole number, or below 1, is refused
  // with a status text; with no series, or a list text naming none,
  // nothing changes. "Rectangular" smooths with the rectangular window,
  // any other window type with the triangle.
  void Button_ApplyClick();

 private:
  std::unique_ptr<Ui::TForm_Smth> ui;
};
