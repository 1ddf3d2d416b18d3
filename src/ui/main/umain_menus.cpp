// The frame of the main window around the tabs' own work: the File menu's
// visibility, the View menu rebuilt from the active tab's pop-up, the
// Windows menu and its marks, the tools buttons, the Help links and the
// Settings tree with its About page.
#include <QAction>
#include <QDir>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QUrlQuery>
#include <functional>

#include "crv_links.h"
#include "data/uutils.h"
#include "settings/unetupdate.h"
#include "ui/dialogs/dialogs.h"
#include "ui/main/uicons.h"
#include "ui/main/umain.h"
#include "ui_TfmMain.h"

namespace {

// Runs an action when a widget without a click signal of its own (the
// About page's link text) is clicked with the left button.
class ClickFilter : public QObject {
 public:
  // The filter is a child of its target, so it lives as long as the widget it watches, and the
  // bare `new` in ConnectMenus needs no delete. It starts watching as soon as it is built.
  ClickFilter(QWidget* target, std::function<void()> onClick) : QObject(target), FOnClick(std::move(onClick)) {
    target->installEventFilter(this);
  }

 protected:
  // Only the release of the left button runs the action. That release is then consumed, so the
  // target never sees it. Every other event, including the press and clicks of other buttons, goes
  // on to the base filter unchanged.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      FOnClick();
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  // Set once at construction and run on each left-button release over the target.
  std::function<void()> FOnClick;
};

// Tag 1 keeps a pop-up item out of the View menu.
bool Tagged(const QAction* action) { return action->property("tag").toInt() != 0; }

// CopyMenu: each untagged item of Source becomes an item of Destination
// with the same caption, icon, check mark, visibility and state, running
// the source item's handler; sub-items are copied below it.
void CopyMenu(const QMenu* Source, QMenu* Destination) {
  // Items are walked in Source's order, so Destination keeps the pop-up's layout. A tagged
  // sub-menu item is skipped together with everything below it.
  for (QAction* item : Source->actions()) {
    if (Tagged(item)) continue;
    if (item->isSeparator()) {
      Destination->addSeparator();
      continue;
    }
    // A sub-menu becomes a new QMenu owned by Destination. Its object name is copied, so a lookup
    // by name finds the copy as it finds the original. Only visibility and enabled state are
    // carried over for it.
    if (QMenu* sub = item->menu()) {
      QMenu* copy = Destination->addMenu(item->icon(), item->text());
      copy->setObjectName(sub->objectName());
      copy->menuAction()->setVisible(item->isVisible());
      copy->menuAction()->setEnabled(item->isEnabled());
      // Recursion copies the sub-menu's own untagged items into the copy, to any depth.
      CopyMenu(sub, copy);
      continue;
    }
    // The copy is a separate action, so clicking it does not change the source's mark directly. It
    // calls the source's trigger(), which runs the source's handlers and, for a checkable item,
    // flips the source's mark.
    QAction* copy = Destination->addAction(item->icon(), item->text());
    copy->setObjectName(item->objectName());
    copy->setCheckable(item->isCheckable());
    copy->setChecked(item->isChecked());
    copy->setVisible(item->isVisible());
    copy->setEnabled(item->isEnabled());
    // The source item is the connection's context object, so the link goes away when the source
    // item is destroyed.
    QObject::connect(copy, &QAction::triggered, item, [item] { item->trigger(); });
  }
}

// Icons are matched by object name: every action with that name anywhere below menu, plus the menu
// action of the first sub-menu with that name. A name that matches nothing is skipped without
// notice.
void SetIcons(QMenu* menu, std::initializer_list<std::pair<const char*, CommandGlyph>> icons) {
  for (const auto& [name, glyph] : icons) {
    for (QAction* action : menu->findChildren<QAction*>(name)) action->setIcon(CommandIcon(glyph));
    if (QMenu* sub = menu->findChild<QMenu*>(name)) sub->menuAction()->setIcon(CommandIcon(glyph));
  }
}

}  // namespace

// File, Save, View and Windows are refreshed on aboutToShow, so each time they open they reflect
// the tab shown then, not the tab shown when this ran.
void TfmMain::ConnectMenus() {
  Bind(ui->miFile, &QMenu::aboutToShow, &TfmMain::miFileClick);
  Bind(ui->miSave, &QMenu::aboutToShow, &TfmMain::miSaveClick);
  Bind(ui->miOpenExamples, &QAction::triggered, &TfmMain::miOpenExamplesClick);
  Bind(ui->miView, &QMenu::aboutToShow, &TfmMain::miViewClick);

  // The Windows marks are set both when the tab changes and when the menu opens.
  Bind(ui->miWindows, &QMenu::aboutToShow, &TfmMain::PCChange);
  Bind(ui->PC, &QTabWidget::currentChanged, &TfmMain::PCChange);
  Bind(ui->miGraph, &QAction::triggered, &TfmMain::miGraphClick);
  Bind(ui->miSmith, &QAction::triggered, &TfmMain::miSmithClick);
  Bind(ui->miMatrix, &QAction::triggered, &TfmMain::miMatrixClick);
  Bind(ui->miStatistic, &QAction::triggered, &TfmMain::miStatisticClick);
  Bind(ui->miSettings, &QAction::triggered, &TfmMain::miSettingsClick);

  Bind(ui->miHelpOpenExamples, &QAction::triggered, &TfmMain::miOpenExamplesClick);
  Bind(ui->miFeedback, &QAction::triggered, &TfmMain::miFeedbackClick);
  Bind(ui->miSite, &QAction::triggered, &TfmMain::miSiteClick);
  Bind(ui->miAbout, &QAction::triggered, &TfmMain::miAboutClick);

  Bind(ui->bbGraphTools, &QAbstractButton::clicked, &TfmMain::bbGraphToolsClick);
  Bind(ui->bbSmithTools, &QAbstractButton::clicked, &TfmMain::bbSmithToolsClick);

  // Only the new current item is passed on; the previous item the signal also carries is dropped.
  connect(ui->tvSettings, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* node) { Guard([&] { tvSettingsChange(node); }); });
  ui->stSiteLink->setText(QStringLiteral(CRV_SITE_URL));
  ui->stSiteLink->setForegroundRole(QPalette::Highlight);
  // The label has no click signal of its own, so the filter gives it one, running the same handler
  // as Help > Site.
  new ClickFilter(ui->stSiteLink, [this] { Guard([this] { stSiteLinkClick(); }); });

  ui->miOpen->setIcon(CommandIcon(CommandGlyph::Open));
  ui->miOpenExamples->setIcon(CommandIcon(CommandGlyph::Examples));
  ui->miSave->menuAction()->setIcon(CommandIcon(CommandGlyph::Save));
  ui->miExit->setIcon(CommandIcon(CommandGlyph::Exit));
  ui->miUpdates->setIcon(CommandIcon(CommandGlyph::Updates));
  ui->miHelpOpenExamples->setIcon(CommandIcon(CommandGlyph::Examples));
  ui->miSiteNews->setIcon(CommandIcon(CommandGlyph::News));
  ui->miFeedback->setIcon(CommandIcon(CommandGlyph::Feedback));
  ui->miSite->setIcon(CommandIcon(CommandGlyph::Site));
  ui->miAbout->setIcon(CommandIcon(CommandGlyph::About));
  // These names must match the object names of the pop-up actions; a mismatch leaves that item
  // without an icon and raises no error.
  SetIcons(PMChart, {{"miGraphViewAll", CommandGlyph::ViewAll},
                     {"miSaveChart", CommandGlyph::Save},
                     {"miCopyToClipboard", CommandGlyph::Copy},
                     {"miShowPoints", CommandGlyph::Points},
                     {"miTraces", CommandGlyph::Traces},
                     {"miGoals", CommandGlyph::Goals},
                     {"miGraphLimits", CommandGlyph::Limits},
                     {"miGraphClear", CommandGlyph::Clear}});
  SetIcons(PMSmith, {{"miSmithViewAll", CommandGlyph::ViewAll},
                     {"miSmithSavePNG", CommandGlyph::Save},
                     {"miSaveSmithData", CommandGlyph::SaveData},
                     {"miSmithToClipboard", CommandGlyph::Copy},
                     {"miSmithLimits", CommandGlyph::Limits},
                     {"miSmithClear", CommandGlyph::Clear}});
  SetIcons(PMStats, {{"miStatsViewAll", CommandGlyph::ViewAll},
                     {"miStatsGoals", CommandGlyph::Goals},
                     {"miStatsLimits", CommandGlyph::Limits},
                     {"miStatsToClipboard", CommandGlyph::Copy},
                     {"miStatsClear", CommandGlyph::Clear}});

  ConnectExport();
  ConnectTraceTools();
}

// Each mark compares the current page with one distinct tab, so at most one mark is set. A page
// that is none of these five leaves all five clear.
void TfmMain::PCChange() {
  QWidget* page = ui->PC->currentWidget();
  ui->miGraph->setChecked(page == ui->tsGraph);
  ui->miSmith->setChecked(page == ui->tsSmith);
  ui->miMatrix->setChecked(page == ui->tsMatrix);
  ui->miStatistic->setChecked(page == ui->tsStatistic);
  ui->miSettings->setChecked(page == ui->tsSettings);
}

void TfmMain::miGraphClick() { ui->PC->setCurrentWidget(ui->tsGraph); }
void TfmMain::miSmithClick() { ui->PC->setCurrentWidget(ui->tsSmith); }
void TfmMain::miMatrixClick() { ui->PC->setCurrentWidget(ui->tsMatrix); }
void TfmMain::miStatisticClick() { ui->PC->setCurrentWidget(ui->tsStatistic); }
void TfmMain::miSettingsClick() { ui->PC->setCurrentWidget(ui->tsSettings); }

// The View menu is rebuilt on every opening. It is emptied, then filled with a copy of the current
// tab's pop-up; on the Matrix and Settings tabs it stays empty.
void TfmMain::miViewClick() {
  QMenu* view = ui->miView;
  // The copies of the previous opening go; the form's placeholder is only
  // taken out, as the window owns it.
  for (QAction* item : view->actions()) {
    view->removeAction(item);
    if (item->parent() == view) delete item;
  }
  // A copied sub-menu's menu action is owned by the sub-menu, not by the view menu, so the loop
  // above only removed it. Deleting the sub-menus here disposes of them and their actions.
  for (QMenu* sub : view->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly)) delete sub;

  QWidget* page = ui->PC->currentWidget();
  // Graph maps to PMChart, Smith to PMSmith and statistics to PMStats.
  QMenu* source = page == ui->tsGraph ? PMChart : page == ui->tsSmith ? PMSmith : page == ui->tsStatistic ? PMStats : nullptr;
  if (!source) return;
  // The graph pop-up marks "Show points" from the Settings box when it
  // opens; the copy shows the same, not a mark left from an older opening.
  if (source == PMChart) PMChartPopup();
  CopyMenu(source, view);
}

// Save is shown only on the graph and Smith tabs.
void TfmMain::miFileClick() {
  QWidget* page = ui->PC->currentWidget();
  ui->miSave->menuAction()->setVisible(page == ui->tsGraph || page == ui->tsSmith);
}

// Separators and both CSV items show only on the Smith tab; every other Save item keeps its
// visibility.
void TfmMain::miSaveClick() {
  const bool smith = ui->PC->currentWidget() == ui->tsSmith;
  for (QAction* action : ui->miSave->actions())
    if (action->isSeparator() || action == ui->miCSVRI || action == ui->miCSVMA) action->setVisible(smith);
}

// The pop-up opens at the button's bottom-left corner, just below it.
void TfmMain::bbGraphToolsClick() {
  QToolButton* button = ui->bbGraphTools;
  PMChart->popup(button->mapToGlobal(QPoint(0, button->height())));
}

void TfmMain::bbSmithToolsClick() {
  QToolButton* button = ui->bbSmithTools;
  PMSmith->popup(button->mapToGlobal(QPoint(0, button->height())));
}

// If the documents path is empty or it has no examples folder, a warning is shown and nothing
// opens.
void TfmMain::miOpenExamplesClick() {
  const std::string data = GetDocumentsDir();
  const QString folder = QDir(QString::fromStdString(data)).filePath(QStringLiteral("examples"));
  if (data.empty() || !QDir(folder).exists()) {
    AppDialogs().Message(this, QStringLiteral("Warning"), QStringLiteral("Examples folder not found !"),
                         Dialogs::Icon::Warning, {Dialogs::Answer::Ok});
    return;
  }
  OpenWithDesktop(folder);
}

// The subject goes in through QUrlQuery, and the URL is handed over fully encoded so its space
// survives. The failure message shows the readable form.
void TfmMain::miFeedbackClick() {
  QUrl mail(QStringLiteral("mailto:" CRV_FEEDBACK_MAIL));
  QUrlQuery query;
  query.addQueryItem(QStringLiteral("subject"), QStringLiteral("CRV Feedback"));
  mail.setQuery(query);
  if (!AppDialogs().OpenUrl(mail.toString(QUrl::FullyEncoded)))
    Say(QStringLiteral("No mail program opens ") + mail.toString());
}

void TfmMain::miSiteClick() { stSiteLinkClick(); }

void TfmMain::stSiteLinkClick() {
  if (!AppDialogs().OpenUrl(QStringLiteral(CRV_SITE_URL))) Say(QStringLiteral("No browser opens " CRV_SITE_URL));
}

// findItems with only MatchExactly looks at top-level items in column 0. A tree without a
// top-level "About" still switches to the Settings tab.
void TfmMain::miAboutClick() {
  ui->PC->setCurrentWidget(ui->tsSettings);
  const QList<QTreeWidgetItem*> about = ui->tvSettings->findItems(QStringLiteral("About"), Qt::MatchExactly);
  if (!about.isEmpty()) ui->tvSettings->setCurrentItem(about.first());
  PCChange();
}

// Matching ignores case and uses column 0 only. Only MAIN and ABOUT pick a page; any other node
// leaves the settings pages as they are.
void TfmMain::tvSettingsChange(QTreeWidgetItem* Node) {
  if (!Node) return;
  const QString text = Node->text(0).toUpper();
  QWidget* shown = nullptr;
  if (text == QStringLiteral("MAIN")) {
    shown = ui->tsMainSettings;
  } else if (text == QStringLiteral("ABOUT")) {
    // The version text is rebuilt on each visit to About, from the running program's version.
    const TVersion running;
    ui->pVersion->setText(QStringLiteral("v%1.%2.%3 build: %4")
                              .arg(running.Major(), running.Minor(), running.Revision(), running.Build()));
    shown = ui->tsAbout;
  }
  if (!shown) return;
  // ShowOnlyTab: the chosen page is the only one there.
  QTabWidget* pages = ui->pcSettings;
  // The chosen page is made visible before it is made current. The loop then hides every other
  // page, so the chosen one is the only tab shown.
  pages->setTabVisible(pages->indexOf(shown), true);
  pages->setCurrentWidget(shown);
  for (int i = 0; i < pages->count(); ++i) pages->setTabVisible(i, pages->widget(i) == shown);
}
