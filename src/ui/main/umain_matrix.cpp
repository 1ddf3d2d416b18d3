// The S-Matrix tab: the grid of one frequency point, the frequency and
// threshold sliders, the cell hint and "Add chart".
#include <QFontMetrics>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStyledItemDelegate>
#include <QHeaderView>
#include <QTableView>
#include <QToolTip>
#include <cmath>

#include "data/numread.h"
#include "data/usnp.h"
#include "data/uutils.h"
#include "ui/main/umain.h"
#include "ui/matrix/umatrixgrid.h"
#include "ui/matrix/umatrixvalues.h"
#include "ui_TfmMain.h"

namespace {

// The width a line edit needs to show Text whole: found as the edit finds
// its own preferred width, with Text in place of the room for 17 "x" that
// it keeps by default.
int EditWidthFor(const QLineEdit& Edit, const QString& Text) {
  QStyleOptionFrame option;
  option.initFrom(&Edit);
  option.lineWidth = Edit.hasFrame() ? Edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &Edit) : 0;
  option.state |= QStyle::State_Sunken;
  constexpr int TextSide = 2;  // the edit's own margin on either side of its text
  const QMargins text = Edit.textMargins();
  const QMargins contents = Edit.contentsMargins();
  const int width = Edit.fontMetrics().horizontalAdvance(Text) + 2 * TextSide + text.left() + text.right() +
                    contents.left() + contents.right();
  return Edit.style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(width, Edit.height()), &Edit).width();
}

// Draws each cell as the window's styling says: bold diagonal, red
// highlight, grey headers.
class MatrixCellDelegate : public QStyledItemDelegate {
 public:
  MatrixCellDelegate(const TfmMain& window, QObject* parent) : QStyledItemDelegate(parent), FWindow(window) {}

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.row() == 0 || index.column() == 0) {
      // Header cells take no part in the mouse's choice of the current cell
      // (their items are not enabled) but are drawn as if they were.
      option->state |= QStyle::State_Enabled;
      option->palette.setCurrentColorGroup(QPalette::Normal);
      option->backgroundBrush = option->palette.button();
      option->displayAlignment = Qt::AlignCenter;
      return;
    }
    const TMatrixCellStyle style = FWindow.SGPrepareCanvas(index.column(), index.row());
    if (style.Bold) option->font.setBold(true);
    if (style.Highlight) option->backgroundBrush = QBrush(Qt::red);
    option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
  }

 private:
  const TfmMain& FWindow;
};

}  // namespace

void TfmMain::ConnectMatrix() {
  ui->SG->setItemDelegate(new MatrixCellDelegate(*this, ui->SG));
  ui->SG->viewport()->installEventFilter(this);
  ui->SG->setMouseTracking(true);
  Bind(ui->tbFrequency, &QSlider::valueChanged, &TfmMain::tbFrequencyChange);
  Bind(ui->bPrevFreq, &QAbstractButton::clicked, &TfmMain::bPrevFreqClick);
  Bind(ui->bNextFreq, &QAbstractButton::clicked, &TfmMain::bNextFreqClick);
  Bind(ui->cbDisplay, &QComboBox::currentIndexChanged, &TfmMain::cbDisplayChange);
  Bind(ui->tbTreshold, &QSlider::valueChanged, &TfmMain::tbTresholdChange);
  Bind(ui->cbShowBelow, &QCheckBox::toggled, &TfmMain::tbTresholdChange);
  connect(ui->SG, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { PMGrid->popup(ui->SG->viewport()->mapToGlobal(pos)); });
}

void TfmMain::CreateMatrixGrid() {
  // The grid writes only the cells it draws: a matrix of thousands of ports
  // costs what the screen shows.
  FMatrixGrid = new TMatrixGridModel([this]() -> const TSNP& { return *FSNP; }, ui->SG);
  ui->SG->setModel(FMatrixGrid);
  ui->SG->setColumnWidth(0, 20);
}

bool TfmMain::MatrixViewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = ui->SG->indexAt(help->pos());
    QString text;
    Guard([&] {
      if (index.isValid()) text = SGShowHint(index.column(), index.row());
    });
    if (text.isEmpty()) QToolTip::hideText();
    else QToolTip::showText(help->globalPos(), text, ui->SG->viewport());
    return true;
  }
  if (event->type() == QEvent::MouseButtonPress) {
    const QModelIndex index = ui->SG->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
    if (index.isValid()) Guard([&] { SGMouseDown(index.column(), index.row()); });
  }
  return false;
}

void TfmMain::PrepareFrequency() {
  const TNetworkData& data = FSNP->NetworkData;
  const QSignalBlocker quiet(ui->tbFrequency);
  ui->tbFrequency->setRange(0, std::max(0, data.GetCount() - 1));
  if (data.GetCount() == 0) return;
  ui->lMinFrequency->setText(QString::fromUtf8(data.GetParameter(0).Frequency()));
  ui->lMaxFrequency->setText(QString::fromUtf8(data.GetParameter(data.GetCount() - 1).Frequency()));
}

void TfmMain::SelectFrequency() {
  TNetworkData& data = FSNP->NetworkData;
  if (data.GetCount() == 0) return;
  const int point = std::clamp(ui->tbFrequency->value(), 0, data.GetCount() - 1);
  const int ports = MatrixPortCount(*FSNP, point);
  data.Size = ports;
  const QString frequency = QString::fromUtf8(data.GetParameter(point).Frequency());
  ui->edCurrentFrequency->setText(frequency);
  // The text as written in the file, however long, shown whole.
  ui->edCurrentFrequency->setMinimumWidth(EditWidthFor(*ui->edCurrentFrequency, frequency));
  const int display = ui->cbDisplay->currentIndex();
  const bool scientific = MatrixShowsScientific(*FSNP, display, point, ui->cbScienceFormat->isChecked());

  QTableView* grid = ui->SG;
  const QModelIndex current = grid->currentIndex();
  FMatrixGrid->Show(point, display, ports, scientific, DecimalSeparator());
  // 70 pixels, or wider where the bold diagonal font needs it for the
  // longest scientific form; the port column 20.
  QFont bold = grid->font();
  bold.setBold(true);
  const int width = std::max(70, QFontMetrics(bold).horizontalAdvance(QStringLiteral("-8.888E-888")) + 16);
  grid->horizontalHeader()->setDefaultSectionSize(width);
  grid->setColumnWidth(0, 20);
  // The current cell stays where it was while the matrix holds it.
  if (current.isValid() && current.row() <= ports && current.column() <= ports)
    grid->setCurrentIndex(FMatrixGrid->index(current.row(), current.column()));

  QComboBox* combos[] = {ui->cbSX, ui->cbSY, ui->cbSmithIndex};
  const int oldSX = ui->cbSX->currentIndex();
  const int oldSY = ui->cbSY->currentIndex();
  for (QComboBox* combo : combos) {
    const QSignalBlocker quiet(combo);
    combo->clear();
  }
  for (int i = 1; i <= ports; ++i) {
    const QString number = QString::number(i);
    ui->cbSX->addItem(number);
    ui->cbSY->addItem(number);
    ui->cbSmithIndex->addItem(QStringLiteral("S%1,%1").arg(i));
  }
  auto restore = [](QComboBox* combo, int old) {
    if (old >= 0 && old < combo->count()) combo->setCurrentIndex(old);
    else if (combo->count() > 0) combo->setCurrentIndex(0);
  };
  restore(ui->cbSX, oldSX);
  restore(ui->cbSY, oldSY);
  if (ui->cbSmithIndex->count() > 0) ui->cbSmithIndex->setCurrentIndex(0);
}

TDoublePoint TfmMain::GetThresholdRange() const {
  return MatrixThresholdRange(*FSNP, ui->cbDisplay->currentIndex());
}

double TfmMain::GetThreshold() const {
  return MatrixThreshold({MinThreshold, MaxThreshold}, ui->tbTreshold->value());
}

void TfmMain::SetThreshold(double AMin, double AMax) {
  const char separator = DecimalSeparator();
  ui->lThreshMax->setText(QString::fromStdString(FloatToStrFine(AMax, separator)));
  ui->lThreshMin->setText(QString::fromStdString(FloatToStrFine(AMin, separator)));
  ui->tbTreshold->setValue(50);
  ui->edCurrThresh->setText(QString::fromStdString(FloatToStrFine(GetThreshold(), separator)));
}

void TfmMain::tbFrequencyChange() {
  if (ui->tbFrequency->value() < FSNP->NetworkData.GetCount()) SelectFrequency();
}

void TfmMain::bPrevFreqClick() { ui->tbFrequency->setValue(ui->tbFrequency->value() - 1); }

void TfmMain::bNextFreqClick() { ui->tbFrequency->setValue(ui->tbFrequency->value() + 1); }

void TfmMain::cbDisplayChange() {
  const TDoublePoint range = GetThresholdRange();
  MinThreshold = range.X;
  MaxThreshold = range.Y;
  SetThreshold(MinThreshold, MaxThreshold);
  SelectFrequency();
}

void TfmMain::tbTresholdChange() {
  ui->SG->viewport()->update();
  ui->edCurrThresh->setText(QString::fromStdString(FloatToStrFine(GetThreshold(), DecimalSeparator())));
}

TMatrixCellStyle TfmMain::SGPrepareCanvas(int ACol, int ARow) const {
  // The shown value is compared, as the user reads it.
  const std::string text = FMatrixGrid->index(ARow, ACol).data().toString().toStdString();
  return MatrixCellStyle(ACol, ARow, text, GetThreshold(), ui->cbShowBelow->isChecked());
}

QString TfmMain::SGShowHint(int ACol, int ARow) const {
  return QString::fromStdString(MatrixCellHint(*FSNP, ui->cbDisplay->currentIndex(), ui->tbFrequency->value(), ACol,
                                               ARow, DecimalSeparator()));
}

void TfmMain::SGMouseDown(int ACol, int ARow) {
  if (ACol < 1 || ARow < 1) return;  // the current cell stays a data cell
  ui->SG->setCurrentIndex(FMatrixGrid->index(ARow, ACol));
}

void TfmMain::miAddChartClick() {
  const QModelIndex current = ui->SG->currentIndex();
  const int column = current.isValid() ? current.column() : -1;
  const int row = current.isValid() ? current.row() : -1;
  if (column < 1 || row < 1) return;
  AddChartWrapper(column, row, ui->cbDisplay->currentIndex());
}
