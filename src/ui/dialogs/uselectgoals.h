#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

class TGoals;
class TGoalsGridModel;

namespace Ui {
class TfmSelectGoals;
}

// "Goals": the shared goal list as a grid. Ticking a goal, loading a goal
// file and Clear change the list at once; OK or Cancel only tell the caller
// whether to redraw its goal series. The grid reads the cells it draws from
// the list itself, so a list of a million goals opens as fast as a short one.
class TfmSelectGoals : public QDialog {
  Q_OBJECT
 public:
  explicit TfmSelectGoals(QWidget* parent = nullptr);
  ~TfmSelectGoals() override;

  // Shows AGoals (not owned; it must outlive the dialog), numbers written
  // with DecimalSeparator.
  void Setup(TGoals& AGoals, char DecimalSeparator = '.');
  // One row per goal, in list order.
  void Goals2List();
  // Empties every cell; the rows stay.
  void Clear();
  // ARow counts the title row as 0: goal ARow - 1 is switched on or off.
  void sgGoalsCheckboxToggled(int ACol, int ARow, bool Ticked);
  void bLoadClick();
  void bClearClick();
  void bEditClick();

  // Where the dialog reports what went wrong (the window's status bar).
  std::function<void(const QString&)> OnStatus;
  // Raised once Clear has emptied the list: no chart may keep drawing the
  // goals that were in it.
  std::function<void()> OnGoalsCleared;

  enum Column { SelectColumn = 1, NameColumn, StartColumn, StopColumn, UnitsColumn, ValueColumn,
                SlopedColumn, StopValueColumn, LessThanColumn, ColumnCount };

 private:
  void sgGoalsClick(int GridRow, int GridColumn);
  void Report(const QString& Text) const;
  // Runs a handler; an error ends it and is reported.
  void Run(void (TfmSelectGoals::*Handler)());

  // Widths that show every column at the dialog's opening size.
  void SizeColumns();

  std::unique_ptr<Ui::TfmSelectGoals> ui;
  TGoalsGridModel* FGrid = nullptr;
  TGoals* FGoals = nullptr;
};
