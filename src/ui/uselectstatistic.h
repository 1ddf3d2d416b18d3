#pragma once

#include <QDialog>
#include <memory>

#include "analysis/ustatistic.h"

class QMenu;

namespace Ui {
class TfmSelectStatistic;
}

// "Select statistic": the seven reports of the statistics chart in a grid,
// each row ticked in its "Select" column. The caller reads the choice after
// OK.
class TfmSelectStatistic : public QDialog {
  Q_OBJECT
 public:
  explicit TfmSelectStatistic(QWidget* parent = nullptr);
  ~TfmSelectStatistic() override;

  // Ticks the rows of the reports in the set; the others stay unticked.
  void Setup(TStatisticReports Reports);
  // The set of the ticked rows.
  TStatisticReports SelectedReports() const;

  bool MinChecked() const { return RowChecked(1); }
  bool MaxChecked() const { return RowChecked(2); }
  bool AvgChecked() const { return RowChecked(3); }
  bool QMeanChecked() const { return RowChecked(4); }
  bool SigmaOneChecked() const { return RowChecked(5); }
  bool SigmaTwoChecked() const { return RowChecked(6); }
  bool SigmaThreeChecked() const { return RowChecked(7); }

  void miSelectAllClick();
  void miClearAllClick();
  QMenu* Popup() const { return pmStatistic; }

  // Grid columns; column 0 is the narrow fixed one.
  static constexpr int SelectColumn = 1;
  static constexpr int NameColumn = 2;
  static constexpr int DescriptionColumn = 3;

 private:
  // Row r (1..7) stands for report bit r - 1.
  bool RowChecked(int Row) const;
  void SetAll(bool Ticked);
  void sgStatisticClick(int GridRow, int GridColumn);

  std::unique_ptr<Ui::TfmSelectStatistic> ui;
  QMenu* pmStatistic = nullptr;
};
