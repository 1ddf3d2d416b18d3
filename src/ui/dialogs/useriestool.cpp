/*
 * Ties a combo box to a chart's series. ListSeries fills the combo and stores the chart;
 * ChosenSeries maps the combo back to a series through the stored Id. Until ListSeries runs,
 * FChart is null, so ChosenSeries gives null and ChartHasSeries gives false.
 */
#include "ui/dialogs/useriestool.h"

#include <QComboBox>
#include <QLocale>

#include "plot/tchart.h"

void TSeriesToolDialog::ListSeries(QComboBox* Names, TChart& Chart) {
  FChart = &Chart;
  Names->clear();
  for (std::size_t i = 0; i < Chart.SeriesCount(); ++i) {
    const TChartSeries& series = Chart.Series(i);
    Names->addItem(QString::fromStdString(series.Title()), QVariant::fromValue<quint64>(series.Id()));
  }
  if (Names->count() > 0) Names->setCurrentIndex(0);
}

TChartSeries* TSeriesToolDialog::ChosenSeries(const QComboBox* Names) const {
  if (!FChart) return nullptr;
  const QString text = Names->currentText();
  int index = Names->currentIndex();
  // The current index is used only while its item's text matches the shown text. A text the user
  // edited is searched for instead, and the first exact match wins.
  if (index < 0 || Names->itemText(index) != text) index = Names->findText(text, Qt::MatchExactly);
  if (index < 0) return nullptr;
  return FChart->FindSeries(Names->itemData(index).value<quint64>());
}

bool TSeriesToolDialog::ChartHasSeries() const { return FChart && FChart->SeriesCount() > 0; }

char TSeriesToolDialog::DecimalSeparator() {
  const QString point = QLocale().decimalPoint();
  // A separator that is not a single ASCII character cannot fit in a char, so '.' is used instead.
  return point.size() == 1 && point.at(0).unicode() < 128 ? char(point.at(0).unicode()) : '.';
}
