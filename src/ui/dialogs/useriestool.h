#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class TChart;
class TChartSeries;

// What the shift and smoothing dialogs share: the list of the graph's
// series they act on, and a status line for input they refuse.
class TSeriesToolDialog : public QDialog {
  Q_OBJECT
 public:
  using QDialog::QDialog;

 signals:
  // A short text for the main window's status bar.
  void status(const QString& text);

 protected:
  // Lists the title of every series of the chart, in series order (goal
  // series too); each item holds its series' identity. The first is
  // selected when there is one.
  void ListSeries(QComboBox* Names, TChart& Chart);
  // The series the list names: the selected item while the list's text is
  // its title, else the first item of that text; null when the text names
  // no listed series or that series is gone. Found by identity, so a list
  // position never picks another series.
  TChartSeries* ChosenSeries(const QComboBox* Names) const;
  bool ChartHasSeries() const;
  // The locale's decimal separator, for numbers typed into the dialogs.
  static char DecimalSeparator();

  TChart* FChart = nullptr;
};
