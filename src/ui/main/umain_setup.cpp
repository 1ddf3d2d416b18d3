// Building the window: the chart views, the pop-up menus and the bindings
// of the window's own commands.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "plot/tchart.h"
#include "ui/chartview/chartview.h"
#include "ui/main/umain.h"
#include "ui_TfmMain.h"

namespace {

// Tag 1 keeps an item out of the View menu's copy of a pop-up.
constexpr const char* kTagProperty = "tag";

// The object name is the key that ConnectHandlers and ConnectStatistic pass to findChild, so a
// name changed here must change there too. The tag is stored as a dynamic property on the action.
QAction* AddItem(QMenu* menu, const char* name, const QString& text, int tag = 0) {
  QAction* action = menu->addAction(text);
  action->setObjectName(name);
  action->setProperty(kTagProperty, tag);
  return action;
}

// The submenu's own action is what the parent menu shows, so it carries the tag and a name derived
// from the submenu's name: "miSaveChart" gives "miSaveChartItem".
QMenu* AddSubmenu(QMenu* menu, const char* name, const QString& text, int tag = 0) {
  QMenu* sub = menu->addMenu(text);
  sub->setObjectName(name);
  sub->menuAction()->setObjectName(QString::fromLatin1(name) + "Item");
  sub->menuAction()->setProperty(kTagProperty, tag);
  return sub;
}

// The view is parented to the placeholder and added to the layout it already has; a place without
// a layout would be dereferenced as null. CustomContextMenu makes the view emit
// customContextMenuRequested, which ConnectChartTools turns into the pop-ups.
ChartView* PlaceView(TChart& chart, QWidget* place, const char* name) {
  auto* view = new ChartView(chart, place);
  view->setObjectName(name);
  view->setContextMenuPolicy(Qt::CustomContextMenu);
  place->layout()->addWidget(view);
  return view;
}

}  // namespace

// Valid only after CreateCharts; before it these dereference empty pointers.
TChart& TfmMain::GraphChart() const { return *FGraphChart; }
TChart& TfmMain::SmithChart() const { return *FSmithChart; }
TChart& TfmMain::StatChart() const { return *FStatChart; }

// Each chart is created before its view, because every ChartView is built on a TChart reference.
// The views are stored in aChart, SChart and statChart, which ConnectChartTools and the tabs use
// later.
void TfmMain::CreateCharts() {
  FGraphChart = std::make_unique<TChart>();
  FGraphChart->SetBottomAxisTitle("Frequency");
  FSmithChart = std::make_unique<TChart>();
  FSmithChart->SetAxesVisible(false);
  FSmithChart->SetProportional(true);
  FStatChart = std::make_unique<TChart>();
  aChart = PlaceView(*FGraphChart, ui->aChartPlace, "aChart");
  aChart->setToolPreset(ReadoutChart::Graph);
  aChart->xAxis->setTickLabelRotation(-60);  // frequency labels slanted upwards
  SChart = PlaceView(*FSmithChart, ui->SChartPlace, "SChart");
  SChart->setToolPreset(ReadoutChart::Smith);
  statChart = PlaceView(*FStatChart, ui->statChartPlace, "statChart");
  statChart->setToolPreset(ReadoutChart::Statistics);
}

// Must run before ConnectHandlers, which finds these items by object name. The menus are parented
// to the window, so Qt deletes them with it.
void TfmMain::CreatePopups() {
  PMChart = new QMenu(this);
  PMChart->setObjectName("PMChart");
  AddItem(PMChart, "miGraphViewAll", "View all");
  QMenu* save = AddSubmenu(PMChart, "miSaveChart", "Save image as", 1);
  AddItem(save, "miSaveChartAsPNG", "PNG");
  AddItem(save, "miSaveChartAsBMP", "BMP");
  AddItem(save, "miSaveChartAsJPG", "JPEG");
  AddItem(PMChart, "miCopyToClipboard", "Copy", 1);
  // Checkable, so the item can show a ticked state.
  AddItem(PMChart, "miShowPoints", "Show points")->setCheckable(true);
  AddItem(PMChart, "miTraces", "Traces");
  AddItem(PMChart, "miGoals", "Goals");
  AddItem(PMChart, "miGraphLimits", "Limits")->setCheckable(true);
  AddItem(PMChart, "miGraphClear", "Clear");

  PMSmith = new QMenu(this);
  PMSmith->setObjectName("PMSmith");
  AddItem(PMSmith, "miSmithViewAll", "View all");
  QMenu* image = AddSubmenu(PMSmith, "miSmithSavePNG", "Save image as", 1);
  AddItem(image, "miSaveSmithAsPNG", "PNG");
  AddItem(image, "miSaveSmithAsBMP", "BMP");
  AddItem(image, "miSaveSmithAsJPG", "JPEG");
  QMenu* data = AddSubmenu(PMSmith, "miSaveSmithData", "Save data as", 1);
  AddItem(data, "miSaveSmithAsCSVRI", "CSV (R, I)");
  AddItem(data, "mSaveSmithAsCSVMA", "CSV (M, A)");
  AddItem(PMSmith, "miSmithToClipboard", "Copy");
  AddItem(PMSmith, "miSmithLimits", "Limits")->setCheckable(true);
  AddItem(PMSmith, "miSmithClear", "Clear");

  PMStats = new QMenu(this);
  PMStats->setObjectName("PMStats");
  AddItem(PMStats, "miStatsViewAll", "View All");
  AddItem(PMStats, "miStatsGoals", "Goals");
  AddItem(PMStats, "miStatsLimits", "Limits")->setCheckable(true);
  AddItem(PMStats, "miStatsToClipboard", "Copy");
  AddItem(PMStats, "miStatsClear", "Clear");

  PMGrid = new QMenu(this);
  PMGrid->setObjectName("PMGrid");
  AddItem(PMGrid, "miAddChart", "Add chart");

  // The divider of File > Save as carries its own name, as its neighbours do.
  for (QAction* action : ui->miSave->actions())
    if (action->isSeparator()) action->setObjectName("miDivider");
}

// findChild searches recursively, so item also finds actions inside submenus. CreateCharts and
// CreatePopups must have run, since the views and the menus are used here and by the Connect calls
// that follow.
void TfmMain::ConnectHandlers() {
  auto item = [](QMenu* menu, const char* name) { return menu->findChild<QAction*>(name); };

  Bind(ui->miOpen, &QAction::triggered, &TfmMain::miOpenClick);
  Bind(ui->miExit, &QAction::triggered, &TfmMain::miExitClick);
  Bind(ui->cbShowNews, &QCheckBox::toggled, &TfmMain::cbShowNewsChange);

  Bind(ui->bbAddGraph, &QAbstractButton::clicked, &TfmMain::bbAddGraphClick);
  Bind(ui->cbUnits, &QComboBox::currentIndexChanged, &TfmMain::cbUnitsChange);
  // The toolbar button and the pop-up's View all share one handler.
  Bind(ui->sbGraphFetchAll, &QAbstractButton::clicked, &TfmMain::miGraphViewAllClick);
  Bind(item(PMChart, "miGraphViewAll"), &QAction::triggered, &TfmMain::miGraphViewAllClick);
  Bind(item(PMChart, "miShowPoints"), &QAction::triggered, &TfmMain::miShowPointsClick);
  Bind(item(PMChart, "miGraphLimits"), &QAction::triggered, &TfmMain::miGraphLimitsClick);
  Bind(item(PMChart, "miGraphClear"), &QAction::triggered, &TfmMain::miGraphClearClick);
  Bind(PMChart, &QMenu::aboutToShow, &TfmMain::PMChartPopup);

  Bind(ui->bbAddSmithChart, &QAbstractButton::clicked, &TfmMain::bbAddSmithChartClick);
  Bind(item(PMSmith, "miSmithViewAll"), &QAction::triggered, &TfmMain::miSmithViewAllClick);
  Bind(item(PMSmith, "miSmithLimits"), &QAction::triggered, &TfmMain::miSmithLimitsClick);
  Bind(item(PMSmith, "miSmithClear"), &QAction::triggered, &TfmMain::miSmithClearClick);

  Bind(item(PMGrid, "miAddChart"), &QAction::triggered, &TfmMain::miAddChartClick);

  ConnectMatrix();
  ConnectRangePanels();
  ConnectChartTools();
  ConnectUpdates();
  ConnectMenus();
  ConnectStatistic();
}

// ui is tested first, so the viewport comparison never dereferences a null ui. A matrix viewport
// event can be consumed by returning true; line edit events are only observed, so they always
// continue to QMainWindow::eventFilter.
bool TfmMain::eventFilter(QObject* watched, QEvent* event) {
  if (ui && watched == ui->SG->viewport()) {
    if (MatrixViewportEvent(event)) return true;
  } else if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
    RangeEditEvent(edit, event);
  }
  return QMainWindow::eventFilter(watched, event);
}
