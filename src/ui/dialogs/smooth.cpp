/*
 * Smooths the Y values of a chosen series. The dialog reads a half window size and a window type,
 * checks them, then calls SmoothY; each refusal goes out through the status signal.
 */
#include "ui/dialogs/smooth.h"

#include <charconv>

#include "plot/seriesedit.h"
#include "plot/tchart.h"
#include "ui_TForm_Smth.h"

namespace {

// A whole number and nothing else, blanks around it aside.
bool ReadWholeNumber(const QString& Text, int& Value) {
  const std::string text = Text.trimmed().toStdString();
  const char* first = text.data();
  // from_chars takes no '+', so a leading one is skipped, but "+-3" is still refused.
  if (!text.empty() && text.front() == '+') {
    ++first;
    if (first != text.data() + text.size() && *first == '-') return false;
  }
  const auto [end, ec] = std::from_chars(first, text.data() + text.size(), Value);
  // Also refused: an empty text, trailing characters as in "12a", and a number beyond the range of
  // int.
  return ec == std::errc() && end == text.data() + text.size() && first != end;
}

}  // namespace

TForm_Smth::TForm_Smth(QWidget* parent) : TSeriesToolDialog(parent), ui(std::make_unique<Ui::TForm_Smth>()) {
  ui->setupUi(this);
  connect(ui->Button_Apply, &QAbstractButton::clicked, this, [this] { Button_ApplyClick(); });
}

TForm_Smth::~TForm_Smth() = default;

// Fills the series list from AChart; Apply looks up the choice again through ChosenSeries.
void TForm_Smth::Setup(TChart& AChart) { ListSeries(ui->ComboBox_meas_names, AChart); }

void TForm_Smth::Button_ApplyClick() {
  const QString typed = ui->ComboBox1->currentText();
  int halfSize = 0;
  if (!ReadWholeNumber(typed, halfSize)) {
    emit status(QStringLiteral("Smoothing not applied: \"%1\" is no whole number").arg(typed));
    return;
  }
  // The triangle's weights (N - j) / N have no meaning below 1.
  if (halfSize < 1) {
    emit status(QStringLiteral("Smoothing not applied: the window size/2 must be 1 or more"));
    return;
  }
  if (!ChartHasSeries()) return;
  TChartSeries* series = ChosenSeries(ui->ComboBox_meas_names);
  if (!series) return;
  // The first entry of the window-type list means rectangular; any other entry means the triangle.
  const bool rectangular = ui->ComboBox_window_type->currentText() == ui->ComboBox_window_type->itemText(0);
  SmoothY(*series, halfSize, rectangular ? SmoothWindow::Rectangular : SmoothWindow::Triangle);
}
