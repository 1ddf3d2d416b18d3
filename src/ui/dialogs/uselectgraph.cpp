/*
 * Lists a chart's series that have no tag in a checkable list and keeps each series' identity in
 * its item, so ticks map back to series by identity and not by position. User ticks arrive through
 * itemChanged and recount at once. Select all and Clear all, from the buttons or the pop-up menu,
 * go through SetAll, which ticks quietly and recounts once at the end. Series and TickedSeries
 * find nothing until Setup has stored the chart.
 */
#include "ui/dialogs/uselectgraph.h"

#include <QListWidget>
#include <QMenu>
#include <QSignalBlocker>

#include "plot/tchart.h"
#include "ui_TfmSelectGraph.h"

namespace {

// The item data role that holds a series' Id as quint64. Setup writes it and Series reads it back.
constexpr int SeriesRole = Qt::UserRole;

}  // namespace

TfmSelectGraph::TfmSelectGraph(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TfmSelectGraph>()) {
  ui->setupUi(this);
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  // Setup lists every item unticked but does not recount, so the warning stays hidden until the
  // first tick or SetAll.
  ui->pTracesWarning->hide();

  pmGraphs = new QMenu(this);
  pmGraphs->setObjectName("pmGraphs");
  QAction* selectAll = pmGraphs->addAction(QStringLiteral("Select all"));
  selectAll->setObjectName("miSelectAll");
  QAction* clearAll = pmGraphs->addAction(QStringLiteral("Clear all"));
  clearAll->setObjectName("miClearAll");

  connect(ui->bOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(ui->bCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(ui->bSelectAll, &QPushButton::clicked, this, &TfmSelectGraph::miSelectAllClick);
  connect(ui->bClearAll, &QPushButton::clicked, this, &TfmSelectGraph::miClearAllClick);
  connect(selectAll, &QAction::triggered, this, &TfmSelectGraph::miSelectAllClick);
  connect(clearAll, &QAction::triggered, this, &TfmSelectGraph::miClearAllClick);
  // Only ticks change an item once it is listed.
  connect(ui->clbGraphs, &QListWidget::itemChanged, this, &TfmSelectGraph::clbGraphsItemClick);
  // For a scroll area the request's position is in viewport coordinates, so it is mapped from the
  // viewport and not from the list.
  connect(ui->clbGraphs, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { pmGraphs->popup(ui->clbGraphs->viewport()->mapToGlobal(at)); });
}

TfmSelectGraph::~TfmSelectGraph() = default;

void TfmSelectGraph::Setup(const TChart& AChart) {
  FChart = &AChart;
  // Setting each new item's check state would otherwise raise itemChanged and recount against a
  // half-filled list.
  const QSignalBlocker quiet(ui->clbGraphs);
  ui->clbGraphs->clear();
  for (std::size_t i = 0; i < AChart.SeriesCount(); ++i) {
    const TChartSeries& series = AChart.Series(i);
    if (series.HasTag()) continue;  // goal series
    auto* item = new QListWidgetItem(QString::fromStdString(series.Title()), ui->clbGraphs);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    item->setData(SeriesRole, QVariant::fromValue<quint64>(series.Id()));
  }
  ui->pTracesWarning->setText(
      QStringLiteral("You have less than 50 traces\nThe statistic values can be not precise enough"));
}

void TfmSelectGraph::CheckGraphsCount() {
  int ticked = 0;
  // With 49 ticked the warning shows, and with 50 it hides.
  for (int i = 0; i < Count(); ++i) ticked += Checked(i) ? 1 : 0;
  ui->pTracesWarning->setVisible(ticked < FewTraces);
}

int TfmSelectGraph::Count() const { return ui->clbGraphs->count(); }

QString TfmSelectGraph::ItemText(int Index) const { return ui->clbGraphs->item(Index)->text(); }

bool TfmSelectGraph::Checked(int Index) const { return ui->clbGraphs->item(Index)->checkState() == Qt::Checked; }

void TfmSelectGraph::SetChecked(int Index, bool Ticked) {
  // Blocking keeps SetChecked from recounting for every item. SetAll recounts once after its loop
  // instead.
  const QSignalBlocker quiet(ui->clbGraphs);
  ui->clbGraphs->item(Index)->setCheckState(Ticked ? Qt::Checked : Qt::Unchecked);
}

const TChartSeries* TfmSelectGraph::Series(int Index) const {
  if (!FChart) return nullptr;
  // The stored Id is looked up in the chart again, so a removed series gives null rather than
  // another series.
  return FChart->FindSeries(SeriesId(ui->clbGraphs->item(Index)->data(SeriesRole).value<quint64>()));
}

std::vector<const TChartSeries*> TfmSelectGraph::TickedSeries() const {
  std::vector<const TChartSeries*> ticked;
  for (int i = 0; i < Count(); ++i)
    if (Checked(i))
      if (const TChartSeries* series = Series(i)) ticked.push_back(series);
  return ticked;
}

void TfmSelectGraph::SetAll(bool Ticked) {
  for (int i = 0; i < Count(); ++i) SetChecked(i, Ticked);
  CheckGraphsCount();
}

void TfmSelectGraph::miSelectAllClick() { SetAll(true); }

void TfmSelectGraph::miClearAllClick() { SetAll(false); }

void TfmSelectGraph::clbGraphsItemClick() { CheckGraphsCount(); }
