/*
 * Shows a TGoals list in a table view through TGoalsGridModel, which reads every cell from the
 * goals when it is drawn instead of keeping copies. The dialog holds FGoals and hands the same
 * pointer to the model on Setup and on each refill (Goals2List); Clear only blanks the cells until
 * the next refill. A click in the Select column flips a goal's Active flag through
 * sgGoalsCheckboxToggled, which counts rows from 1. Button handlers and grid clicks run inside
 * Guarded, whose messages reach OnStatus through Report. Load, Clear and toggling do nothing until
 * Setup has given a list.
 */
#include "ui/dialogs/uselectgoals.h"

#include <QAbstractTableModel>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>

#include <algorithm>
#include <unordered_map>

#include "data/ugoals.h"
#include "data/uutils.h"
#include "ui/dialogs/dialogs.h"
#include "ui/dialogs/goaleditor.h"
#include "ui/common/guard.h"
#include "ui/dialogs/tickcell.h"
#include "ui_TfmSelectGoals.h"

// The goals as the grid shows them: one row per goal, the cells written
// only when drawn. The "Units" cells take what the user types, which
// nothing reads back; a refill shows the goals' own units again.
class TGoalsGridModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;

  // Shows `Goals` (none: no rows), numbers with `Separator`.
  void Show(const TGoals* Goals, char Separator) {
    // A full reset makes the view drop everything it cached and ask for the row count and cells
    // again.
    beginResetModel();
    FGoals = Goals;
    FSeparator = Separator;
    // The row count is taken now and kept until the next Show; if the list changes in between,
    // Goal returns null for rows past its new end.
    FRows = Goals ? Goals->GetCount() : 0;
    FBlank = false;
    // Units typed under the old list would belong to other goals now, so they are dropped.
    FUnits.clear();
    endResetModel();
  }
  char Separator() const { return FSeparator; }
  // Every cell empty; the rows stay.
  void Blank() {
    FBlank = true;
    FUnits.clear();
    // Repaints the whole grid. With no rows there is no valid range, so nothing is sent.
    if (FRows > 0) emit dataChanged(index(0, 0), index(FRows - 1, TfmSelectGoals::ColumnCount - 1));
  }
  // The goal of a row; none once the list has changed under the grid.
  TGoalPtr Goal(int Row) const { return FGoals && Row < FGoals->GetCount() ? FGoals->GetItems(Row) : nullptr; }
  void Redraw(int Row, int Column) { emit dataChanged(index(Row, Column), index(Row, Column)); }

  // A flat table: only the invisible root has rows or columns.
  int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : FRows; }
  int columnCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : TfmSelectGoals::ColumnCount;
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    // Indexed by column number; the check below keeps section within ColumnCount before a title is
    // read.
    static const char* const titles[] = {"",       "Select", "Goal Name", "Start",   "Stop",
                                         "Units",  "Value1", "Sloped",    "Value 2", "Less than"};
    if (orientation != Qt::Horizontal || section < 0 || section >= TfmSelectGoals::ColumnCount) return {};
    if (role == Qt::DisplayRole) return QString::fromLatin1(titles[section]);
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    return {};
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return {};
    const int column = index.column();
    // Alignment is given even for blank cells, so the layout does not shift when Blank turns on.
    if (role == Qt::TextAlignmentRole) return int(Alignment(column) | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    // Column 0 never shows text, and in blank mode no cell does, while the rows stay.
    if (column == 0 || FBlank) return QString();
    const TGoalPtr goal = Goal(index.row());
    if (!goal) return QString();
    // Numbers are written with the separator passed to Show.
    auto number = [this](double value) { return QString::fromStdString(FloatToStrFine(value, FSeparator)); };
    // A tick column shows "1" or "0", which TickCellDelegate draws as a checked or empty box.
    auto tick = [](bool ticked) { return ticked ? TickedText : UntickedText; };
    switch (column) {
      case TfmSelectGoals::SelectColumn: return tick(goal->Active);
      case TfmSelectGoals::NameColumn: return QString::fromStdString(goal->Title);
      case TfmSelectGoals::StartColumn: return number(goal->FromFrequency());
      case TfmSelectGoals::StopColumn: return number(goal->ToFrequency());
      case TfmSelectGoals::UnitsColumn: {
        // Units the user typed for this row take the place of the goal's own.
        const auto typed = FUnits.find(index.row());
        return typed != FUnits.end() ? typed->second : QString::fromStdString(UnitToString(goal->Units));
      }
      case TfmSelectGoals::ValueColumn: return number(goal->Goal());
      case TfmSelectGoals::SlopedColumn: return tick(goal->Sloped);
      case TfmSelectGoals::StopValueColumn: return number(goal->GoalStop());
      case TfmSelectGoals::LessThanColumn: return tick(goal->FromAbove);
      default: return {};
    }
  }

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    if (!index.isValid()) return Qt::NoItemFlags;
    const Qt::ItemFlags cell = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Units is the only column that can be edited; the tick columns change only through clicks.
    return index.column() == TfmSelectGoals::UnitsColumn ? cell | Qt::ItemIsEditable : cell;
  }

  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    // Flags are checked again, so a setData call on any other column is refused even if it does
    // not come from the view.
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
    FUnits[index.row()] = value.toString();
    emit dataChanged(index, index);
    return true;
  }

 private:
  static Qt::Alignment Alignment(int Column) {
    switch (Column) {
      case TfmSelectGoals::StartColumn:
      case TfmSelectGoals::StopColumn:
      case TfmSelectGoals::ValueColumn:
      case TfmSelectGoals::StopValueColumn: return Qt::AlignRight;
      case TfmSelectGoals::UnitsColumn: return Qt::AlignHCenter;
      default: return Qt::AlignLeft;
    }
  }

  const TGoals* FGoals = nullptr;
  char FSeparator = '.';
  int FRows = 0;
  bool FBlank = false;
  std::unordered_map<int, QString> FUnits;  // typed into the "Units" cells, by row
};

TfmSelectGoals::TfmSelectGoals(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfmSelectGoals>()), FGrid(new TGoalsGridModel(this)) {
  ui->setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                 Qt::WindowCloseButtonHint);

  QTableView* grid = ui->sgGoals;
  grid->setModel(FGrid);
  grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  // These three columns hold "1"/"0" text and are drawn as check boxes.
  for (int column : {SelectColumn, SlopedColumn, LessThanColumn})
    grid->setItemDelegateForColumn(column, new TickCellDelegate(grid));
  // Has to come after setModel, since the widths are measured from the model's header titles.
  SizeColumns();

  connect(ui->bOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(ui->bCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(ui->bLoad, &QPushButton::clicked, this, [this] { Run(&TfmSelectGoals::bLoadClick); });
  connect(ui->bClear, &QPushButton::clicked, this, [this] { Run(&TfmSelectGoals::bClearClick); });
  connect(ui->bEdit, &QPushButton::clicked, this, [this] { Run(&TfmSelectGoals::bEditClick); });
  connect(grid, &QTableView::clicked, this, [this](const QModelIndex& index) {
    // The index is captured by reference; Guarded runs the lambda at once, while the index is
    // still valid.
    Guarded([this](const QString& message) { Report(message); }, [&] { sgGoalsClick(index.row(), index.column()); });
  });
}

void TfmSelectGoals::SizeColumns() {
  QTableView* grid = ui->sgGoals;
  const QFontMetrics header = grid->horizontalHeader()->fontMetrics();
  const QFontMetrics cells = grid->fontMetrics();
  // The title or a cell's widest likely text, whichever is wider, with room
  // around it.
  auto natural = [&](int column, const QString& widest) {
    const QString title = FGrid->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    // With 16 pixels of padding: a 40-pixel title over 30-pixel text gives 56.
    return std::max(header.horizontalAdvance(title), cells.horizontalAdvance(widest)) + 16;
  };
  grid->horizontalHeader()->setMinimumSectionSize(17);
  // The minimum section size is set first, so column 0 can be set to 17 and cannot be dragged any
  // narrower.
  grid->setColumnWidth(0, 17);
  int used = grid->columnWidth(0);
  auto fit = [&](int column, const QString& widest) {
    grid->setColumnWidth(column, natural(column, widest));
    used += grid->columnWidth(column);
  };
  // "MHz" serves as the widest text these short columns are expected to hold.
  for (int column : {SelectColumn, UnitsColumn, SlopedColumn, LessThanColumn}) fit(column, QStringLiteral("MHz"));
  for (int column : {StartColumn, StopColumn}) fit(column, QStringLiteral("888888888888"));
  for (int column : {ValueColumn, StopValueColumn}) fit(column, QStringLiteral("-88.88"));
  // The names take the rest of the width the dialog opens with, room for a
  // scroll bar kept.
  const int rest = width() - 2 * grid->frameWidth() - grid->verticalScrollBar()->sizeHint().width() - used;
  // The name column never gets narrower than its own title plus padding, even if the other columns
  // already fill the width.
  grid->setColumnWidth(NameColumn, std::max(natural(NameColumn, QString()), rest));
}

TfmSelectGoals::~TfmSelectGoals() = default;

void TfmSelectGoals::Run(void (TfmSelectGoals::*Handler)()) {
  // Calls the given member handler on this dialog; any message it raises goes to Report.
  Guarded([this](const QString& message) { Report(message); }, [&] { (this->*Handler)(); });
}

void TfmSelectGoals::Report(const QString& Text) const {
  // With no OnStatus set, the message goes nowhere.
  if (OnStatus) OnStatus(Text);
}

void TfmSelectGoals::Setup(TGoals& AGoals, char DecimalSeparator) {
  FGoals = &AGoals;
  // Only the pointer is kept; AGoals must outlive the dialog, since the grid reads it each time it
  // draws.
  FGrid->Show(FGoals, DecimalSeparator);
}

// A refill keeps the separator that Setup gave.
void TfmSelectGoals::Goals2List() { FGrid->Show(FGoals, FGrid->Separator()); }

void TfmSelectGoals::Clear() { FGrid->Blank(); }

void TfmSelectGoals::sgGoalsClick(int GridRow, int GridColumn) {
  // Only the Select column toggles; clicks on any other cell do nothing.
  if (GridColumn != SelectColumn) return;
  const TGoalPtr goal = FGrid->Goal(GridRow);
  if (!goal) return;
  // The new value is the inverse of the goal's current Active; the row is passed counting from 1.
  sgGoalsCheckboxToggled(GridColumn, GridRow + 1, !goal->Active);
  // The goal changed outside the model, so only this one cell is told to repaint.
  FGrid->Redraw(GridRow, GridColumn);
}

void TfmSelectGoals::sgGoalsCheckboxToggled(int ACol, int ARow, bool Ticked) {
  // ARow counts from 1: with 3 goals only 1 to 3 are accepted, and ARow 1 sets item 0.
  if (ARow <= 0 || !FGoals || FGoals->GetCount() < ARow) return;
  FGoals->GetItems(ARow - 1)->Active = Ticked;
}

void TfmSelectGoals::bLoadClick() {
  if (!FGoals) return;
  const QString name =
      AppDialogs().OpenFileName(this, QStringLiteral("Open"), QStringLiteral("Goals (*.gls);;All files (*)"));
  // An empty name means the file dialog was cancelled.
  if (name.isEmpty()) return;
  std::string why;
  // The name is converted to the local file-system encoding before it is passed as a std::string.
  if (!FGoals->Load(QFile::encodeName(name).toStdString(), &why)) {
    Report(QStringLiteral("Goals not loaded: ") + QString::fromStdString(why));
    return;
  }
  // The grid is refilled only after a successful load; a failure only reports the reason.
  Clear();
  Goals2List();
}

void TfmSelectGoals::bClearClick() {
  if (!FGoals) return;
  FGoals->Clear();
  Goals2List();
  // The callback runs after the grid already shows the empty list.
  if (OnGoalsCleared) OnGoalsCleared();
}

void TfmSelectGoals::bEditClick() {
  // Without a list the editor is started with an empty file name.
  const QString file = FGoals ? QFile::decodeName(FGoals->LastFile.c_str()) : QString();
  // Only a false result brings up the failure message.
  if (RunGoalEditor(file)) return;
  AppDialogs().Message(this, QStringLiteral("Corvina"), QStringLiteral("Edit failed !"), Dialogs::Icon::Information,
                       {Dialogs::Answer::Ok});
}
