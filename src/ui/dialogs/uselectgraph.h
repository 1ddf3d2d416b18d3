#pragma once

#include <QDialog>
#include <QString>
#include <memory>
#include <vector>

class QMenu;
class TChart;
class TChartSeries;

namespace Ui {
class TfmSelectGraph;
}

// "Select graphs": the data traces of a chart, each with a tick, and a
// warning while fewer than 50 are ticked. Items refer to their series by
// identity; the caller reads the ticked series after OK, while the chart is
// unchanged.
class TfmSelectGraph : public QDialog {
  Q_OBJECT
 public:
  explicit TfmSelectGraph(QWidget* parent = nullptr);
  ~TfmSelectGraph() override;

  // Lists the chart's series without a tag in chart order, unticked, and
  // writes the warning's text. The chart must outlive the dialog.
  void Setup(const TChart& AChart);
  // Shows the warning while fewer than 50 items are ticked.
  void CheckGraphsCount();

  int Count() const;
  QString ItemText(int Index) const;
  bool Checked(int Index) const;
  // Ticks an item as the caller prepares the list; the warning is left as it is.
  void SetChecked(int Index, bool Ticked);
  // The series an item stands for; null when the chart no longer holds it.
  const TChartSeries* Series(int Index) const;
  // The series of the ticked items, in list order.
  std::vector<const TChartSeries*> TickedSeries() const;

  void miSelectAllClick();
  void miClearAllClick();
  // Each tick or untick by the user.
  void clbGraphsItemClick();
  QMenu* Popup() const { return pmGraphs; }

  static constexpr int FewTraces = 50;

 private:
  void SetAll(bool Ticked);

  std::unique_ptr<Ui::TfmSelectGraph> ui;
  QMenu* pmGraphs = nullptr;
  const TChart* FChart = nullptr;
};
