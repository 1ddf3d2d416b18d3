/*
 * Lets the user choose which goals in a goal list are active, with one goal per grid row, and
 * load, clear or edit that list. Setup stores the address of the caller's TGoals and fills the
 * grid through Goals2List. Ticking a row's Select cell writes that goal's Active flag at once, so
 * the change is already in the caller's object whether the dialog ends with OK or Cancel. Button
 * and cell-click handlers run inside Guarded, and any message Guarded passes on goes to Report and
 * from there to OnStatus.
 */
#include "ui/uselectgoals.h"

#include <QFile>
#include <QHeaderView>

#include "data/ugoals.h"
#include "data/uutils.h"
#include "ui/dialogs.h"
#include "ui/goaleditor.h"
#include "ui/guard.h"
#include "ui/tickcell.h"
#include "ui_TfmSelectGoals.h"

namespace {

// Builds one grid cell. Every cell is enabled and selectable, but editable only when asked. The
// given alignment is always combined with vertical centring.
QTableWidgetItem* Cell(const std::string& text, Qt::Alignment alignment, bool editable = false) {
  auto* item = new QTableWidgetItem(QString::fromStdString(text));
  item->setTextAlignment(alignment | Qt::AlignVCenter);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | (editable ? Qt::ItemIsEditable : Qt::NoItemFlags));
  return item;
}

}  // namespace

TfmSelectGoals::TfmSelectGoals(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TfmSelectGoals>()) {
  ui->setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                 Qt::WindowCloseButtonHint);

  QTableWidget* grid = ui->sgGoals;
  grid->setColumnCount(ColumnCount);
  grid->setHorizontalHeaderLabels({QString(), QStringLiteral("Select"), QStringLiteral("Goal Name"),
                                   QStringLiteral("Start"), QStringLiteral("Stop"), QStringLiteral("Units"),
                                   QStringLiteral("Value1"), QStringLiteral("Sloped"), QStringLiteral("Value 2"),
                                   QStringLiteral("Less than")});
  grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
  grid->setColumnWidth(0, 17);
  // The three yes/no columns draw through the tick delegate. Their state is the cell text, which
  // IsTicked reads back.
  for (int column : {SelectColumn, SlopedColumn, LessThanColumn})
    grid->setItemDelegateForColumn(column, new TickCellDelegate(grid));

  connect(ui->bOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(ui->bCancel, &QPushButton::clicked, this, &QDialog::reject);
  // Load, Clear and Edit go through Run, so each one runs inside Guarded with Report receiving its
  // message.
  connect(ui->bLoad, &QPushButton::clicked, this, [this] { Run(&TfmSelectGoals::bLoadClick); });
  connect(ui->bClear, &QPushButton::clicked, this, [this] { Run(&TfmSelectGoals::bClearClick); });
  connect(ui->bEdit, &QPushButton::clicked, this, [this] { Run(&TfmSelectGoals::bEditClick); });
  connect(grid, &QTableWidget::cellClicked, this, [this](int row, int column) {
    // Cell clicks get the same wrapping by hand, because this handler takes a row and a column and
    // Run only calls handlers that take nothing.
    Guarded([this](const QString& message) { Report(message); }, [&] { sgGoalsClick(row, column); });
  });
}

TfmSelectGoals::~TfmSelectGoals() = default;

// Calls the given member handler on this dialog inside Guarded, with Report as the receiver of any
// message Guarded passes on.
void TfmSelectGoals::Run(void (TfmSelectGoals::*Handler)()) {
  Guarded([this](const QString& message) { Report(message); }, [&] { (this->*Handler)(); });
}

// Messages are dropped when no OnStatus callback is set.
void TfmSelectGoals::Report(const QString& Text) const {
  if (OnStatus) OnStatus(Text);
}

// The dialog keeps only the address of AGoals, so that object must outlive every later handler
// call. The separator is used for the numbers Goals2List shows.
void TfmSelectGoals::Setup(TGoals& AGoals, char DecimalSeparator) {
  FGoals = &AGoals;
  FDecimalSeparator = DecimalSeparator;
  Goals2List();
}

// With no goals set, the grid gets zero rows. Each row is rebuilt with new items: Start, Stop,
// Value1 and Value 2 are formatted with the stored separator, Units is the only editable cell, and
// the three tick columns show Active, Sloped and FromAbove.
void TfmSelectGoals::Goals2List() {
  QTableWidget* grid = ui->sgGoals;
  const int count = FGoals ? FGoals->GetCount() : 0;
  grid->setRowCount(count);
  const char separator = FDecimalSeparator;
  auto number = [separator](double value) {
    return Cell(FloatToStrFine(value, separator), Qt::AlignRight);
  };
  for (int i = 0; i < count; ++i) {
    const TGoalPtr goal = FGoals->GetItems(i);
    grid->setItem(i, 0, Cell({}, Qt::AlignLeft));
    grid->setItem(i, SelectColumn, NewTickCell(goal->Active));
    grid->setItem(i, NameColumn, Cell(goal->Title, Qt::AlignLeft));
    grid->setItem(i, StartColumn, number(goal->FromFrequency()));
    grid->setItem(i, StopColumn, number(goal->ToFrequency()));
    grid->setItem(i, UnitsColumn, Cell(UnitToString(goal->Units), Qt::AlignHCenter, true));
    grid->setItem(i, ValueColumn, number(goal->Goal()));
    grid->setItem(i, SlopedColumn, NewTickCell(goal->Sloped));
    grid->setItem(i, StopValueColumn, number(goal->GoalStop()));
    grid->setItem(i, LessThanColumn, NewTickCell(goal->FromAbove));
  }
}

// Blanks the text of every cell except those in column 0, keeping the rows and their items.
void TfmSelectGoals::Clear() {
  QTableWidget* grid = ui->sgGoals;
  for (int r = 0; r < grid->rowCount(); ++r)
    for (int c = 1; c < grid->columnCount(); ++c)
      if (QTableWidgetItem* item = grid->item(r, c)) item->setText(QString());
}

// Only a click in the Select column flips its tick. The 0-based grid row is passed on plus one, so
// grid row 0 becomes goal row 1.
void TfmSelectGoals::sgGoalsClick(int GridRow, int GridColumn) {
  if (GridColumn != SelectColumn) return;
  QTableWidgetItem* cell = ui->sgGoals->item(GridRow, GridColumn);
  if (!cell) return;
  const bool ticked = !IsTicked(cell);
  cell->setText(ticked ? TickedText : UntickedText);
  sgGoalsCheckboxToggled(GridColumn, GridRow + 1, ticked);
}

// ARow counts from 1. A row of 0 or less, a row past the goal count, or a call with no goals set
// is ignored.
void TfmSelectGoals::sgGoalsCheckboxToggled(int ACol, int ARow, bool Ticked) {
  if (ARow <= 0 || !FGoals || FGoals->GetCount() < ARow) return;
  FGoals->GetItems(ARow - 1)->Active = Ticked;
}

// A cancelled file dialog gives an empty name, and then nothing happens. On a failed load the
// reason is reported and the grid stays as it was. The chosen name is converted with
// QFile::encodeName before it is handed to Load.
void TfmSelectGoals::bLoadClick() {
  if (!FGoals) return;
  const QString name =
      AppDialogs().OpenFileName(this, QStringLiteral("Open"), QStringLiteral("Goals (*.gls);;All files (*)"));
  if (name.isEmpty()) return;
  std::string why;
  if (!FGoals->Load(QFile::encodeName(name).toStdString(), &why)) {
    Report(QStringLiteral("Goals not loaded: ") + QString::fromStdString(why));
    return;
  }
  Clear();
  Goals2List();
}

// Empties the goals, removes every grid row, then calls OnGoalsCleared if it is set.
void TfmSelectGoals::bClearClick() {
  if (!FGoals) return;
  FGoals->Clear();
  ui->sgGoals->setRowCount(0);
  if (OnGoalsCleared) OnGoalsCleared();
}

// Opens the goal editor on the goals' last file, or on an empty name when no goals are set. A
// message box is shown only when RunGoalEditor returns false.
void TfmSelectGoals::bEditClick() {
  const QString file = FGoals ? QFile::decodeName(FGoals->LastFile.c_str()) : QString();
  if (RunGoalEditor(file)) return;
  AppDialogs().Message(this, QStringLiteral("Corvina"), QStringLiteral("Edit failed !"), Dialogs::Icon::Information,
                       {Dialogs::Answer::Ok});
}
