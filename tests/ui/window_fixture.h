#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QString>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/uutils.h"
#include "settings/tempenv.h"
#include "ui/fake_dialogs.h"
#include "ui/main/platformfolders.h"
#include "ui/common/elidedlabel.h"
#include "ui/qt_print.h"
#include "ui/main/umain.h"

class ChartView;
class TChart;

namespace crvtest {

// Every window test runs in a home of its own: HOME, APPDATA, LOCALAPPDATA
// and the XDG folders point into a fresh temporary folder, restored after.
//
// The window is shown offscreen and driven as a user drives it: clicks,
// keys, wheel steps and pop-up menus on the real widgets; the results are
// read from what the window shows (chart series and extents, status text,
// edit texts). The helpers below are that vocabulary.
class WindowTest : public ::testing::Test {
 public:
  WindowTest()
      : home_(),
        envHome_("HOME", home_.str()),
        envAppData_("APPDATA", (home_.path() / "AppData").string()),
        envLocalAppData_("LOCALAPPDATA", (home_.path() / "LocalAppData").string()),
        envConfig_("XDG_CONFIG_HOME", (home_.path() / ".config").string()),
        envData_("XDG_DATA_HOME", (home_.path() / ".local" / "share").string()),
        envCache_("XDG_CACHE_HOME", (home_.path() / ".cache").string()),
        envDocuments_("XDG_DOCUMENTS_DIR", (home_.path() / "Documents").string()) {
    InstallPlatformFolders();
    ResetRandomColor();
  }

  // A window made the way the program makes it, with optional arguments,
  // shown at its designed size and laid out.
  std::unique_ptr<TfmMain> MakeWindow(const QStringList& arguments = {});
  static void ShowWindow(TfmMain& window);

  std::filesystem::path Home() const { return home_.path(); }
  std::filesystem::path SettingsFile() const { return home_.path() / "AppData" / "crv" / "crv.ini"; }
  std::filesystem::path DefaultGoalFile() const {
    return home_.path() / "Documents" / "Corvina" / "goals" / "default.gls";
  }

  // Writes a file into the temporary home and returns its path.
  QString WriteFile(const std::string& name, const std::string& text) const {
    const std::filesystem::path path = home_.path() / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return QString::fromStdString(path.string());
  }

  static QString Example(const char* name) { return QString(CRV_EXAMPLES) + "/" + name; }
  static QString Fixture(const char* name) { return QString(CRV_FIXTURES) + "/" + name; }

  template <typename T>
  static T* Child(const TfmMain& window, const char* name) {
    T* child = window.findChild<T*>(name);
    EXPECT_NE(child, nullptr) << name;
    return child;
  }
  static QLineEdit* Edit(const TfmMain& window, const char* name) { return Child<QLineEdit>(window, name); }
  static QString EditText(const TfmMain& window, const char* name) { return Edit(window, name)->text(); }
  // The status bar's one text, as shown.
  // Whether a line edit, as laid out now, draws its whole text: the text's
  // width within the part of the edit that the style leaves for text, and
  // the first character at the left of that part.
  static ::testing::AssertionResult ShowsWholeText(QLineEdit* edit);
  // The same for a grid cell, in the text rectangle the style gives the
  // cell at its column's width now, and for a header section's title.
  static ::testing::AssertionResult ShowsWholeText(QTableWidget* grid, int row, int column);
  static ::testing::AssertionResult ShowsWholeTitle(QHeaderView* header, int section);
  static QString Status(const TfmMain& window) { return Child<ElidedLabel>(window, "lStatus")->text(); }
  // The status text as the bar draws it, elided to its width.
  static QString ShownStatus(const TfmMain& window) { return Child<ElidedLabel>(window, "lStatus")->ShownText(); }
  // The label draws its text elided in the middle: a start and an end of
  // it around "…", within its width.
  static ::testing::AssertionResult DrawsElided(const ElidedLabel* label);
  // The window, frame included, is no wider than its screen's available
  // width.
  static ::testing::AssertionResult WithinTheScreen(const TfmMain& window);
  // Narrows the window to its screen's available width, as the user of a
  // screen narrower than the window's designed width does (the test
  // platform's screen is 800 pixels wide); then WithinTheScreen.
  static ::testing::AssertionResult FitToTheScreen(TfmMain& window);
  static QString Log(const TfmMain& window) { return Child<QPlainTextEdit>(window, "mLog")->toPlainText(); }

  // --- driving the window ---
  // A left click in the middle of a widget; its window becomes the active
  // one first, as a click into a window does (the slider pop-up may hold
  // the activation).
  static void ClickOn(QWidget* widget, QPoint at = {});
  // A left click on a button found by name: in its middle, or on the box of
  // a check box (a wide check box takes no click beyond its caption).
  static void Click(const TfmMain& window, const char* name);
  // Ticks or unticks a check box by clicking it when it is not as wanted.
  static void SetTicked(const TfmMain& window, const char* name, bool ticked);
  // Chooses an item of a drop-down list with the keyboard, as a user
  // without a mouse does: Home, then Down to the item.
  static void Choose(const TfmMain& window, const char* combo, int index);
  static void Choose(const TfmMain& window, const char* combo, const QString& text);
  // Clicks into an edit, replaces its text by typing and, when asked,
  // presses Return.
  static void Type(QLineEdit* edit, const QString& text, bool pressReturn = true);
  // Opens a menu of the menu bar by clicking its title, then clicks the item
  // (a path of object names: "miFile", "miOpen").
  static void ChooseMenuItem(const TfmMain& window, const char* menu, const char* item);
  // Right-clicks `owner` (its context menu request opens `popup`) and clicks
  // the item `item` of the pop-up; false when the pop-up did not show or
  // the item is disabled.
  static bool ChoosePopupItem(QWidget* owner, QMenu* popup, const char* item, QPoint at = {});
  // Clicks the tab of a page of the main page control.
  static void ShowTab(const TfmMain& window, const char* page);
  // Makes the main window the active one again, as a click into it does
  // (the slider pop-up takes the activation when it opens).
  static void Activate(const TfmMain& window);
  // File > Open, the open dialog answering `path`.
  void OpenByMenu(const TfmMain& window, const QString& path);

  // --- charts ---
  // Where a point given in chart coordinates is drawn in the view.
  static QPoint PixelOf(const ChartView* view, double x, double y);
  static QPoint PixelOf(const ChartView* view, const TChart& chart, std::size_t series, std::size_t index);
  // The point of a series that stands farthest from every other point of
  // the chart as drawn, so the mouse over it finds no other.
  static std::size_t LonelyPoint(const ChartView* view, const TChart& chart, std::size_t series);
  // Moves the mouse over the view at a pixel.
  static void Hover(ChartView* view, QPoint at);
  // Wheel steps (positive: up, zooming in) at a pixel; returns once the
  // zoom has been shown.
  static void Wheel(ChartView* view, QPoint at, int steps);
  // Draws pending changes of the charts now.
  static void Settle(const TfmMain& window);

  // Unticks the automatic traces of an opening, so a test adds its own.
  static void NoAutomaticTraces(const TfmMain& window) {
    for (const char* name : {"cbAddSnn", "cbAddSn1", "cbSmithSnn", "cbAddAsPrevious"}) SetTicked(window, name, false);
  }
  static std::vector<std::string> SeriesTitles(const TChart& chart);
  // The text the S-matrix grid draws in a cell.
  static QString CellText(const TfmMain& window, int column, int row) {
    const QAbstractItemModel* cells = Child<QTableView>(window, "SG")->model();
    return cells->data(cells->index(row, column), Qt::DisplayRole).toString();
  }
  static QString CurrentTab(const TfmMain& window) {
    return Child<QTabWidget>(window, "PC")->currentWidget()->objectName();
  }

  // --- menus with submenus, menus left open, modal dialogs ---
  // Clicks the title of a menu of the menu bar and leaves the menu open.
  static QMenu* OpenMenu(const TfmMain& window, const char* menu);
  // Closes an open menu as Escape does.
  static void CloseMenu(QMenu* menu);
  // The captions of a menu's visible items in order, a separator as "-".
  static QStringList MenuTexts(const QMenu* menu);
  // In an open menu, clicks down a path of item names (an item's own name,
  // or for a submenu its menu's name); each submenu on the way is opened by
  // a click on its item. False when an item is missing, hidden or disabled.
  static bool ClickMenuPath(QMenu* menu, std::initializer_list<const char*> path);
  // Opens a menu of the menu bar by clicking its title, then clicks down
  // the path ("miFile", {"miSave", "miAsPNG"}).
  static void ChooseMenuPath(const TfmMain& window, const char* menu, std::initializer_list<const char*> path);
  // Right-clicks `owner` and clicks down the path in its pop-up.
  static bool ChoosePopupPath(QWidget* owner, QMenu* popup, std::initializer_list<const char*> path, QPoint at = {});
  // Right-clicks `owner` with the mouse, through its window as the desktop
  // delivers the click (the press opens `popup`), and clicks down the path.
  static bool RightClickPath(QWidget* owner, QMenu* popup, std::initializer_list<const char*> path, QPoint at = {});
  // A checkable item of a chart's pop-up, with the tab that shows the chart;
  // for a "Limits" item, the first edit of the panel it shows.
  struct ChartPopupItem {
    const char* tab;
    ChartView* view;
    QMenu* popup;
    const char* item;
    const char* firstEdit;
  };
  // The "Limits" items of the graph, Smith and statistics pop-ups.
  static std::vector<ChartPopupItem> LimitsItems(const TfmMain& window);

  // Acts on the next modal dialog while its own event loop runs: made
  // before the command that opens the dialog, it waits for the dialog to
  // show, then calls `act` with it. A dialog that `act` leaves open is
  // rejected, and the test fails, so a test never hangs in a modal loop.
  class ModalHandler {
   public:
    explicit ModalHandler(std::function<void(QDialog*)> act);
    ~ModalHandler();
    bool Done() const { return done_; }

   private:
    std::unique_ptr<QTimer> timer_;
    std::function<void(QDialog*)> act_;
    bool done_ = false;
  };

  // Acts on the next modal dialog, which must be a Dialog (see ModalHandler).
  template <typename Dialog>
  static std::unique_ptr<ModalHandler> WhenModal(std::function<void(Dialog&)> act) {
    return std::make_unique<ModalHandler>([act](QDialog* shown) {
      auto* dialog = qobject_cast<Dialog*>(shown);
      if (!dialog) {
        ADD_FAILURE() << "another dialog showed: " << shown->metaObject()->className();
        return;
      }
      act(*dialog);
    });
  }
  // A click on the tick box of a list item.
  static void ClickItemBox(QListWidget* list, int row);
  // A click in the middle of a grid cell.
  static void ClickCell(QTableView* grid, int row, int column);

  // Length in pixels of the ticks at both ends of every goal series, as drawn.
  static std::vector<double> GoalSideMarkPixels(const ChartView* view, const TChart& chart);

  TempFolder home_;
  ScopedEnv envHome_, envAppData_, envLocalAppData_, envConfig_, envData_, envCache_, envDocuments_;
  ScopedFakeDialogs dialogs_;
};

}  // namespace crvtest
