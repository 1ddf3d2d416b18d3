// The frame of the main window: the View menu rebuilt from the active tab's
// pop-up, File > Save as by tab, the Windows marks, the tools buttons, the
// Help links and the Settings tree with its About page.
#include <QMenuBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "crv_links.h"
#include "crv_version.h"
#include "plot/tchart.h"
#include "ui/chartview/chartview.h"
#include "ui/qt_wait.h"
#include "ui/window_fixture.h"

namespace crvtest {
namespace {

using MenusTest = WindowTest;

// The tabs are visited in a fixed order that ends back on tsGraph, so the View menu must be
// rebuilt from the current pop-up at each opening rather than kept from the first one.
TEST_F(MenusTest, ViewMenuCopiesTheActiveTabsPopupWithoutTaggedItems) {
  auto window = MakeWindow();
  // Each case pairs a tab with the texts the View menu must show on it; tabs without a pop-up
  // (Matrix, Settings) expect an empty menu.
  const struct {
    const char* tab;
    QStringList items;
  } cases[] = {
      {"tsGraph", {"View all", "Show points", "Traces", "Goals", "Limits", "Clear"}},
      {"tsSmith", {"View all", "Copy", "Limits", "Clear"}},
      {"tsStatistic", {"View All", "Goals", "Limits", "Copy", "Clear"}},
      {"tsMatrix", {}},
      {"tsSettings", {}},
      {"tsGraph", {"View all", "Show points", "Traces", "Goals", "Limits", "Clear"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tab);
    ShowTab(*window, c.tab);
    QMenu* view = OpenMenu(*window, "miView");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(MenuTexts(view), c.items);
    // Every copied item must keep its icon; on an empty menu this loop runs zero times and checks
    // nothing.
    for (QAction* item : view->actions()) EXPECT_FALSE(item->icon().isNull()) << item->text().toStdString();
    // The menu is closed before the next tab is shown, so the next OpenMenu goes through a fresh
    // rebuild.
    CloseMenu(view);
  }
}

// Items chosen from the View menu must act exactly as the pop-up's own actions would.
TEST_F(MenusTest, ViewMenuItemsRunThePopupsHandlers) {
  auto window = MakeWindow();
  OpenByMenu(*window, Example("bandpass.s2p"));
  ChartView* graph = window->GraphView();
  // Two wheel steps over the plot zoom the graph in, so "View all" has a zoom to undo.
  Wheel(graph, PixelOf(graph, 2, -40), 2);
  ASSERT_TRUE(window->GraphChart().IsZoomed());
  // The copy keeps the pop-up item's object name, so the path can address it as "miGraphViewAll".
  ChooseMenuPath(*window, "miView", {"miGraphViewAll"});
  EXPECT_FALSE(window->GraphChart().IsZoomed());

  // The copy of "Show points" carries the Settings box's state and toggles it.
  auto* box = Child<QCheckBox>(*window, "cbShowPoints");
  // The box starts unchecked, which fixes the direction the toggle below must take.
  ASSERT_FALSE(box->isChecked());
  QMenu* view = OpenMenu(*window, "miView");
  QAction* showPoints = nullptr;
  for (QAction* item : view->actions())
    if (item->text() == "Show points") showPoints = item;
  ASSERT_NE(showPoints, nullptr);
  EXPECT_TRUE(showPoints->isCheckable());
  EXPECT_FALSE(showPoints->isChecked());
  // Clicking the copy must tick the Settings box and make series 0's points visible, so the copy
  // drives the same setting as the box.
  ASSERT_TRUE(ClickMenuPath(view, {"miShowPoints"}));
  EXPECT_TRUE(box->isChecked());
  EXPECT_TRUE(window->GraphChart().Series(0).Pointer().Visible);

  ShowTab(*window, "tsSmith");
  // More than 29 series means at least one trace stands beside the 29 grid series.
  ASSERT_GT(window->SmithChart().SeriesCount(), 29u);
  // Clear must remove the traces and leave the grid in place.
  ChooseMenuPath(*window, "miView", {"miSmithClear"});
  EXPECT_EQ(window->SmithChart().SeriesCount(), 29u);  // the grid alone
}

// "Save as" is expected only on the Graph and Smith tabs, and only Smith adds its CSV formats
// after a separator.
TEST_F(MenusTest, SaveAsOnlyOnChartTabsAndItsCsvEntriesOnlyOnSmith) {
  auto window = MakeWindow();
  const struct {
    const char* tab;
    bool saveAs;
    QStringList formats;
  } cases[] = {
      {"tsGraph", true, {"PNG", "BMP", "JPEG"}},
      {"tsSmith", true, {"PNG", "BMP", "JPEG", "-", "CSV (R, I)", "CSV (M, A)"}},
      {"tsStatistic", false, {}},
      {"tsMatrix", false, {}},
      {"tsSettings", false, {}},
      {"tsGraph", true, {"PNG", "BMP", "JPEG"}},
  };
  // The Save-as submenu is looked up once, because the same object is reused on every tab.
  auto* save = Child<QMenu>(*window, "miSave");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tab);
    ShowTab(*window, c.tab);
    QMenu* file = OpenMenu(*window, "miFile");
    ASSERT_NE(file, nullptr);
    // In MenuTexts, "-" stands for a separator.
    const QStringList expected = c.saveAs ? QStringList{"Open", "Open examples", "Save as", "-", "Exit"}
                                          : QStringList{"Open", "Open examples", "-", "Exit"};
    EXPECT_EQ(MenuTexts(file), expected);
    if (c.saveAs) {
      // The submenu is opened the way a user would: hover over the centre of its entry, then click
      // it.
      const QPoint at = file->actionGeometry(save->menuAction()).center();
      QTest::mouseMove(file, at);
      QTest::mouseClick(file, Qt::LeftButton, {}, at);
      // The submenu appears asynchronously, so the test waits for it to become visible.
      ASSERT_TRUE(WaitUntil([&] { return save->isVisible(); }));
      EXPECT_EQ(MenuTexts(save), c.formats);
      // The submenu is closed before the File menu that owns it.
      CloseMenu(save);
    }
    CloseMenu(file);
  }
}

TEST_F(MenusTest, WindowsMenuShowsTheTabAndMarksItAlone) {
  auto window = MakeWindow();
  // These are the five tab entries; exactly one of them may be checked at a time.
  const char* const items[] = {"miGraph", "miSmith", "miMatrix", "miStatistic", "miSettings"};
  const struct {
    const char* item;
    const char* tab;
  } cases[] = {{"miSmith", "tsSmith"},     {"miMatrix", "tsMatrix"},     {"miSettings", "tsSettings"},
               {"miStatistic", "tsStatistic"}, {"miGraph", "tsGraph"}, {"miGraph", "tsGraph"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    ChooseMenuItem(*window, "miWindows", c.item);
    EXPECT_EQ(CurrentTab(*window), c.tab);
    QMenu* windows = OpenMenu(*window, "miWindows");
    for (const char* name : items) {
      // The action is searched for in the open menu first and then anywhere in the window, so the
      // check holds wherever the action is parented.
      QAction* action = windows->findChild<QAction*>(name);
      if (!action) action = window->findChild<QAction*>(name);
      // Only the chosen entry may be checked; every other entry must be unchecked.
      EXPECT_EQ(action->isChecked(), std::string(name) == c.item) << name;
    }
    CloseMenu(windows);
  }
  // A tab clicked directly is marked at the next opening too.
  ShowTab(*window, "tsSmith");
  QMenu* windows = OpenMenu(*window, "miWindows");
  EXPECT_TRUE(window->findChild<QAction*>("miSmith")->isChecked());
  EXPECT_FALSE(window->findChild<QAction*>("miGraph")->isChecked());
  CloseMenu(windows);
}

// A tools button must open its chart's pop-up with the popup's top-left corner at the button's
// bottom-left corner, and that pop-up's "View all" must undo a zoom.
TEST_F(MenusTest, ToolsButtonsOpenTheirPopupDirectlyBelowThem) {
  auto window = MakeWindow();
  window->resize(600, 450);  // the buttons and their pop-ups well inside the screen
  OpenByMenu(*window, Example("bandpass.s2p"));
  const struct {
    const char* tab;
    const char* button;
    QMenu* popup;
    const char* viewAll;
    ChartView* view;
  } cases[] = {
      {"tsGraph", "bbGraphTools", window->GraphPopup(), "miGraphViewAll", window->GraphView()},
      {"tsSmith", "bbSmithTools", window->SmithPopup(), "miSmithViewAll", window->SmithView()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    ShowTab(*window, c.tab);
    // Zooming in at the view centre gives "View all" something to undo.
    Wheel(c.view, c.view->rect().center(), 2);
    ASSERT_TRUE(c.view->chart()->IsZoomed());
    auto* button = Child<QToolButton>(*window, c.button);
    ClickOn(button);
    ASSERT_TRUE(WaitUntil([&] { return c.popup->isVisible(); }));
    // This is the global position of the button's bottom-left corner, where the pop-up is
    // expected.
    const QPoint below = button->mapToGlobal(QPoint(0, button->height()));
    // This precondition requires the pop-up to fit on the screen at that position; otherwise Qt
    // would shift it and the exact check below could not hold.
    ASSERT_TRUE(c.popup->screen()->geometry().contains(QRect(below, c.popup->size())));
    EXPECT_EQ(c.popup->geometry().topLeft(), below);
    ASSERT_TRUE(ClickMenuPath(c.popup, {c.viewAll}));
    EXPECT_FALSE(c.view->chart()->IsZoomed());
  }
}

// Help > About must switch to the Settings tab and show the About page as the only visible page.
TEST_F(MenusTest, AboutShowsTheAboutPageAloneWithNameVersionAndSite) {
  auto window = MakeWindow();
  auto* pages = Child<QTabWidget>(*window, "pcSettings");
  ChooseMenuItem(*window, "miHelp", "miAbout");
  EXPECT_EQ(CurrentTab(*window), "tsSettings");
  EXPECT_EQ(pages->currentWidget()->objectName(), "tsAbout");
  // The About tab is visible and the main settings tab is hidden, so only one page is offered.
  EXPECT_TRUE(pages->isTabVisible(pages->indexOf(Child<QWidget>(*window, "tsAbout"))));
  EXPECT_FALSE(pages->isTabVisible(pages->indexOf(Child<QWidget>(*window, "tsMainSettings"))));
  EXPECT_TRUE(Child<QWidget>(*window, "tsAbout")->isVisible());
  EXPECT_EQ(Child<QLabel>(*window, "pTitle")->text(), "Corvina");
  // The version label is built as "v" followed by major.minor.patch, then " build: " and the build
  // number, all from the version macros.
  EXPECT_EQ(Child<QLabel>(*window, "pVersion")->text(), QStringLiteral("v%1.%2.%3 build: %4")
                                                            .arg(CRV_VERSION_MAJOR)
                                                            .arg(CRV_VERSION_MINOR)
                                                            .arg(CRV_VERSION_PATCH)
                                                            .arg(CRV_VERSION_BUILD));
  auto* link = Child<QLabel>(*window, "stSiteLink");
  EXPECT_EQ(link->text(), CRV_SITE_URL);
  // The link label shows a pointing-hand cursor so it reads as clickable.
  EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
  ClickOn(link);
  // The fake dialogs record the URL that the click asks to open, instead of launching anything.
  EXPECT_EQ(dialogs_->openedUrls, QStringList{CRV_SITE_URL});
  // After About, the Windows menu marks Settings as the shown tab.
  QMenu* windows = OpenMenu(*window, "miWindows");
  EXPECT_TRUE(window->findChild<QAction*>("miSettings")->isChecked());
  CloseMenu(windows);

  // The tree switches the pages; the chosen one is the only one there.
  auto* tree = Child<QTreeWidget>(*window, "tvSettings");
  // Going Main, About, Main checks the tree switches pages in both directions.
  for (const char* node : {"Main", "About", "Main"}) {
    SCOPED_TRACE(node);
    QTreeWidgetItem* item = tree->findItems(node, Qt::MatchExactly).value(0);
    ASSERT_NE(item, nullptr);
    // Clicks on a tree land on its viewport, so the test clicks the centre of the item's visual
    // rectangle there.
    ClickOn(tree->viewport(), tree->visualItemRect(item).center());
    const char* page = std::string(node) == "Main" ? "tsMainSettings" : "tsAbout";
    const char* other = std::string(node) == "Main" ? "tsAbout" : "tsMainSettings";
    EXPECT_EQ(pages->currentWidget()->objectName(), page);
    EXPECT_TRUE(Child<QWidget>(*window, page)->isVisible());
    EXPECT_FALSE(pages->isTabVisible(pages->indexOf(Child<QWidget>(*window, other))));
  }
}

// Both Help entries open their URLs in the order chosen; the mail subject is percent-encoded.
TEST_F(MenusTest, HelpOpensTheSiteAndAFeedbackMail) {
  auto window = MakeWindow();
  ChooseMenuItem(*window, "miHelp", "miSite");
  ChooseMenuItem(*window, "miHelp", "miFeedback");
  EXPECT_EQ(dialogs_->openedUrls,
            (QStringList{CRV_SITE_URL, QStringLiteral("mailto:" CRV_FEEDBACK_MAIL "?subject=CRV%20Feedback")}));
}

// Both "Open examples" entries, under File and under Help, share one behaviour: they warn while
// the folder is absent and open it once it exists.
TEST_F(MenusTest, OpenExamplesOpensTheFolderOrWarnsWhenItIsMissing) {
  auto window = MakeWindow();
  for (const char* menu : {"miFile", "miHelp"}) {
    SCOPED_TRACE(menu);
    dialogs_->messages.clear();
    ChooseMenuItem(*window, menu, std::string(menu) == "miFile" ? "miOpenExamples" : "miHelpOpenExamples");
    // Each choice gives exactly one warning, with an Ok button only.
    ASSERT_EQ(dialogs_->messages.size(), 1);
    EXPECT_EQ(dialogs_->messages[0].text, "Examples folder not found !");
    EXPECT_EQ(dialogs_->messages[0].icon, Dialogs::Icon::Warning);
    EXPECT_EQ(dialogs_->messages[0].buttons, QList<Dialogs::Answer>{Dialogs::Answer::Ok});
  }
  // Nothing may be opened while the folder is missing.
  EXPECT_TRUE(dialogs_->openedUrls.isEmpty());

  // The examples folder is created under the fixture's Home(), where the window looks for it.
  const std::filesystem::path examples = Home() / "Documents" / "Corvina" / "examples";
  std::filesystem::create_directories(examples);
  dialogs_->messages.clear();
  ChooseMenuItem(*window, "miFile", "miOpenExamples");
  ChooseMenuItem(*window, "miHelp", "miHelpOpenExamples");
  // Once the folder exists, no warning is shown.
  EXPECT_TRUE(dialogs_->messages.isEmpty());
  // Both entries must open the folder as a file URL built from its local path.
  const QString url = QUrl::fromLocalFile(QString::fromStdString(examples.string())).toString();
  EXPECT_EQ(dialogs_->openedUrls, (QStringList{url, url}));
}

// All File and Help items, and every item of the three chart pop-ups, must carry an icon.
TEST_F(MenusTest, FileHelpAndPopupItemsCarryIcons) {
  auto window = MakeWindow();
  for (const char* name : {"miOpen", "miOpenExamples", "miExit", "miUpdates", "miHelpOpenExamples", "miSiteNews",
                           "miFeedback", "miSite", "miAbout"})
    EXPECT_FALSE(Child<QAction>(*window, name)->icon().isNull()) << name;
  // "Save as" is a submenu, so its icon sits on the submenu's menuAction.
  EXPECT_FALSE(Child<QMenu>(*window, "miSave")->menuAction()->icon().isNull());
  for (QMenu* popup : {window->GraphPopup(), window->SmithPopup(), window->StatsPopup()})
    for (QAction* item : popup->actions())
      EXPECT_FALSE(item->icon().isNull()) << item->text().toStdString();
}

}  // namespace
}  // namespace crvtest
