#pragma once

#include <QDialog>
#include <array>
#include <memory>

#include "analysis/ustatistic.h"

class QMenu;

namespace Ui {
class TfmSelectStatistic;
}

// "Select statistic": the seven reports of the statistics chart in a grid,
// each row ticked in its "Select" column. The caller reads the choice after
// OK. The columns stretch with the grid, none narrower than its texts; the
// dialog opens wide enough for all of them.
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

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // Each column's width as designed, or wider where its title or a cell's
  // text needs more.
  std::array<int, 4> NeededWidths() const;
  // The columns to the grid's width, in proportion to NeededWidths.
  void StretchColumns();
  // Row r (1..7) stands for report bit r - 1.
  bool RowChecked(int Row) const;
  void SetAll(bool Ticked);
  void sgStatisticClick(int GridRow, int GridColumn);

  std::unique_ptr<Ui::TfmSelectStatistic> ui;
  QMenu* pmStatistic = nullptr;
};
