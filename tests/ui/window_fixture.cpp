/*
 * Drives the main window in UI tests the way a user would: showing it, clicking buttons and boxes,
 * typing, picking combo entries and tabs, walking menu-bar and popup paths, and hovering or
 * wheel-zooming chart views. Many actions end with Settle, so later checks see replotted charts
 * and handled events. The checks return gtest AssertionResults that compare a text's font-metric
 * width with the rectangle the widget's style gives for drawing it, reporting both numbers when it
 * overflows. The menu helpers share ClickMenuItem and ClickMenuPath, which wait for a menu to
 * show, click an action's centre and wait for the menu to close. ModalHandler polls for an active
 * modal dialog and runs a callback on it.
 */
#include "ui/window_fixture.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QMenuBar>
#include <QScreen>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStyleOptionHeader>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTest>
#include <QWheelEvent>
#include <cmath>

#include "charts/goalseries.h"
#include "plot/tchart.h"
#include "ui/chartview/chartview.h"
#include "ui/qt_wait.h"

namespace crvtest {

// The window is shown before it is returned, so the caller gets one that is exposed, activated and
// settled.
std::unique_ptr<TfmMain> WindowTest::MakeWindow(const QStringList& arguments) {
  auto window = std::make_unique<TfmMain>(arguments);
  ShowWindow(*window);
  return window;
}

void WindowTest::ShowWindow(TfmMain& window) {
  window.show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.activateWindow();
  Settle(window);
}

// Events are processed, then each visible ChartView is replotted, then events are processed again
// so the repaints the replots queue are handled too; hidden views are skipped.
void WindowTest::Settle(const TfmMain& window) {
  QCoreApplication::processEvents();
  for (ChartView* view : window.findChildren<ChartView*>())
    if (view->isVisible()) view->replot();
  QCoreApplication::processEvents();
}

// The widget's window is activated first and waited on, so the click is not lost to an inactive
// window. A null point means the widget's centre, so QPoint(0, 0) cannot be targeted and is
// clicked at the centre instead.
void WindowTest::ClickOn(QWidget* widget, QPoint at) {
  QWidget* window = widget->window();
  if (!window->isActiveWindow()) {
    window->activateWindow();
    WaitUntil([&] { return window->isActiveWindow(); });
  }
  QTest::mouseClick(widget, Qt::LeftButton, {}, at.isNull() ? widget->rect().center() : at);
  QCoreApplication::processEvents();
}

void WindowTest::Click(const TfmMain& window, const char* name) {
  auto* button = Child<QAbstractButton>(window, name);
  ASSERT_TRUE(button->isVisible()) << name;
  // Check boxes are clicked six pixels in from the left at mid-height rather than in their middle,
  // which on a wide box can fall on empty label space.
  const bool box = qobject_cast<QCheckBox*>(button) != nullptr;
  ClickOn(button, box ? QPoint(6, button->height() / 2) : QPoint());
  Settle(window);
}

void WindowTest::SetTicked(const TfmMain& window, const char* name, bool ticked) {
  auto* box = Child<QCheckBox>(window, name);
  // Already in the wanted state: no key is sent, because Space only toggles.
  if (box->isChecked() == ticked) return;
  // Boxes on pages not shown take the key a focused box takes.
  QTest::keyClick(box, Qt::Key_Space);
  EXPECT_EQ(box->isChecked(), ticked) << name;
}

// Home moves to the first entry and Down is pressed index times, so index 2 gives Home, Down,
// Down. The bounds check covers only the upper end; a wrong landing shows up in the EXPECT that
// follows.
void WindowTest::Choose(const TfmMain& window, const char* combo, int index) {
  auto* box = Child<QComboBox>(window, combo);
  ASSERT_TRUE(box->isEnabled()) << combo;
  ASSERT_LT(index, box->count()) << combo;
  QTest::keyClick(box, Qt::Key_Home);
  for (int i = 0; i < index; ++i) QTest::keyClick(box, Qt::Key_Down);
  EXPECT_EQ(box->currentIndex(), index) << combo;
  Settle(window);
}

void WindowTest::Choose(const TfmMain& window, const char* combo, const QString& text) {
  // findText gives -1 when no entry has the text, which the assertion reports.
  const int index = Child<QComboBox>(window, combo)->findText(text);
  ASSERT_GE(index, 0) << combo << " has no " << text.toStdString();
  Choose(window, combo, index);
}

// The click focuses the edit, and Ctrl+A then Delete clear the old content before the new text is
// typed. Return is pressed only on request, for edits that act when it is pressed.
void WindowTest::Type(QLineEdit* edit, const QString& text, bool pressReturn) {
  ClickOn(edit);
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClicks(edit, text);
  if (pressReturn) QTest::keyClick(edit, Qt::Key_Return);
  QCoreApplication::processEvents();
}

// The tab widget is the child named "PC" and the page is found by name. The tab is clicked at its
// rectangle's centre on the tab bar, so the change comes through the same mouse path a user takes.
void WindowTest::ShowTab(const TfmMain& window, const char* page) {
  auto* tabs = Child<QTabWidget>(window, "PC");
  const int index = tabs->indexOf(Child<QWidget>(window, page));
  ASSERT_GE(index, 0) << page;
  QTabBar* bar = tabs->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
  EXPECT_EQ(tabs->currentIndex(), index) << page;
  Settle(window);
}

void WindowTest::Activate(const TfmMain& window) {
  QWidget* shown = window.window();
  shown->activateWindow();
  EXPECT_TRUE(WaitUntil([&] { return shown->isActiveWindow(); }));
}

namespace {

// Returns false if the menu never shows, or if the action is disabled or hidden; in that case the
// menu is closed so it does not stay open. The mouse is moved onto the action before the click, so
// the action is highlighted when pressed. Success also needs the menu to close afterwards.
bool ClickMenuItem(QMenu* menu, QAction* action) {
  if (!WaitUntil([&] { return menu->isVisible(); })) return false;
  if (!action->isEnabled() || !action->isVisible()) {
    menu->close();
    return false;
  }
  const QPoint at = menu->actionGeometry(action).center();
  QTest::mouseMove(menu, at);
  QTest::mouseClick(menu, Qt::LeftButton, {}, at);
  return WaitUntil([&] { return !menu->isVisible(); });
}

}  // namespace

// The menu bar is the child named "MM". The item is first sought among the submenu's children,
// then by object name among its actions, where the last match wins. The submenu opens through a
// click on its title in the bar.
void WindowTest::ChooseMenuItem(const TfmMain& window, const char* menu, const char* item) {
  auto* bar = Child<QMenuBar>(window, "MM");
  auto* sub = Child<QMenu>(window, menu);
  auto* action = sub->findChild<QAction*>(item);
  if (!action) {
    for (QAction* a : sub->actions())
      if (a->objectName() == item) action = a;
  }
  ASSERT_NE(action, nullptr) << item;
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(sub->menuAction()).center());
  ASSERT_TRUE(ClickMenuItem(sub, action)) << menu << " > " << item;
  Settle(window);
}

// A missing item is recorded as a test failure and returns false before any popup is asked for. A
// context-menu event is then sent to the owner at the given point, or at its centre when the point
// is null.
bool WindowTest::ChoosePopupItem(QWidget* owner, QMenu* popup, const char* item, QPoint at) {
  QAction* action = popup->findChild<QAction*>(item);
  EXPECT_NE(action, nullptr) << item;
  if (!action) return false;
  if (at.isNull()) at = owner->rect().center();
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, owner->mapToGlobal(at));
  QApplication::sendEvent(owner, &event);
  const bool chosen = ClickMenuItem(popup, action);
  QCoreApplication::processEvents();
  return chosen;
}

void WindowTest::OpenByMenu(const TfmMain& window, const QString& path) {
  dialogs_->openNames.push_back(path);
  ChooseMenuItem(window, "miFile", "miOpen");
}

// toPoint rounds each coordinate to the nearest integer pixel.
QPoint WindowTest::PixelOf(const ChartView* view, double x, double y) {
  return view->pixelOf(x, y).toPoint();
}

QPoint WindowTest::PixelOf(const ChartView* view, const TChart& chart, std::size_t series, std::size_t index) {
  // The series' graph point is mapped through the view's axes to a pixel.
  const TDoublePoint p = chart.Series(series).GraphPoint(index);
  return PixelOf(view, p.X, p.Y);
}

// For each point of the series that falls inside the axis rectangle, this finds the pixel distance
// to the nearest other point of any series and returns the point where that distance is largest.
// For example, a point whose nearest neighbour is 40 px away beats one at 3 px. Ties keep the
// earlier index. If the series is empty or no point is inside the rectangle, 0 is returned.
std::size_t WindowTest::LonelyPoint(const ChartView* view, const TChart& chart, std::size_t series) {
  std::size_t best = 0;
  double bestDistance = -1;
  const TChartSeries& own = chart.Series(series);
  for (std::size_t i = 0; i < own.Count(); ++i) {
    const QPoint p = PixelOf(view, chart, series, i);
    if (!view->axisRect()->rect().contains(p)) continue;
    // Stays at 1e300 when the chart has no other point, so a lone point is always picked.
    double nearest = 1e300;
    for (std::size_t s = 0; s < chart.SeriesCount(); ++s)
      for (std::size_t j = 0; j < chart.Series(s).Count(); ++j) {
        if (s == series && j == i) continue;
        const QPoint q = PixelOf(view, chart, s, j);
        nearest = std::min(nearest, std::hypot(double(p.x() - q.x()), double(p.y() - q.y())));
      }
    if (nearest > bestDistance) {
      bestDistance = nearest;
      best = i;
    }
  }
  return best;
}

void WindowTest::Hover(ChartView* view, QPoint at) {
  QTest::mouseMove(view, at);
  QCoreApplication::processEvents();
}

// One wheel notch is 120 units of angle delta, so steps = 2 sends a vertical delta of 240, and a
// negative count turns the wheel the other way. The zoomed signal may arrive during sendEvent or
// later, so the spy is checked first and waited on only when it is still empty.
void WindowTest::Wheel(ChartView* view, QPoint at, int steps) {
  QSignalSpy zoomed(view, &ChartView::zoomed);
  QWheelEvent event(QPointF(at), QPointF(view->mapToGlobal(at)), QPoint(), QPoint(0, 120 * steps), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(view, &event);
  EXPECT_TRUE(zoomed.count() > 0 || zoomed.wait()) << "no zoom shown";
  view->replot();
  QCoreApplication::processEvents();
}

std::vector<std::string> WindowTest::SeriesTitles(const TChart& chart) {
  std::vector<std::string> titles;
  for (std::size_t i = 0; i < chart.SeriesCount(); ++i) titles.push_back(chart.Series(i).Title());
  return titles;
}

// The list is scrolled first, so the item's visual rectangle lies in the viewport. A view-item
// option like the one used to paint a checkable item lets the style report where the check
// indicator sits. The click goes to the viewport, where the items are painted.
void WindowTest::ClickItemBox(QListWidget* list, int row) {
  QListWidgetItem* item = list->item(row);
  ASSERT_NE(item, nullptr) << row;
  list->scrollToItem(item);
  QStyleOptionViewItem option;
  option.initFrom(list);
  option.rect = list->visualItemRect(item);
  option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
  option.text = item->text();
  option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
  const QRect box = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
  ClickOn(list->viewport(), box.center());
}

::testing::AssertionResult WindowTest::ShowsWholeText(QLineEdit* edit) {
  // Painted first, so the edit has scrolled its text as it shows it.
  edit->repaint();
  // The option is built the way a line edit describes its frame, so the style gives the same
  // contents rectangle it uses when painting.
  QStyleOptionFrame option;
  option.initFrom(edit);
  option.rect = edit->contentsRect();
  // A frameless edit has zero line width.
  option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
  option.state |= QStyle::State_Sunken;
  // The text area as the edit paints it: the style's contents rectangle
  // less the text margins and the edit's own two pixels on each side.
  const QRect area = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit)
                         .marginsRemoved(edit->textMargins())
                         .adjusted(2, 0, -2, 0);
  const int textWidth = edit->fontMetrics().horizontalAdvance(edit->text());
  // The character at the area's left edge is the first one shown; anything above 0 means the edit
  // has scrolled its text.
  const int first = edit->cursorPositionAt(QPoint(area.left(), area.center().y()));
  // Passes only when the text fits and is shown from its first character.
  if (textWidth <= area.width() && first == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << '"' << edit->text().toStdString() << "\" is " << textWidth
                                       << " pixels wide in a text area of " << area.width()
                                       << ", shown from character " << first;
}

namespace {

::testing::AssertionResult Fits(const QString& text, int width, int room) {
  // A width equal to the room still fits.
  if (width <= room) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << '"' << text.toStdString() << "\" is " << width << " pixels wide in " << room;
}

}  // namespace

::testing::AssertionResult WindowTest::DrawsElided(const ElidedLabel* label) {
  // The shown text must contain an ellipsis with at least one character on each side. What stands
  // before it must start the text and what follows it must end the text, after line breaks and
  // tabs are turned into blanks. For "abcdefgh" shown as "ab…gh", the mark is at 2, "ab" starts
  // the text and "gh" ends it. A label shown without any ellipsis fails. Last, the shown text must
  // fit the contents width.
  const QString shown = label->ShownText();
  // Drawn on one line: line breaks and tabs show as blanks.
  QString text = label->text();
  for (QChar& c : text)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  const qsizetype mark = shown.indexOf(QChar(0x2026));
  if (mark <= 0 || mark + 1 >= shown.size() || !text.startsWith(shown.left(mark)) ||
      !text.endsWith(shown.mid(mark + 1)))
    return ::testing::AssertionFailure() << '"' << shown.toStdString() << "\" is not \""
                                         << text.left(200).toStdString() << "\" elided in the middle";
  return Fits(shown, label->fontMetrics().horizontalAdvance(shown), label->contentsRect().width());
}

::testing::AssertionResult WindowTest::WithinTheScreen(const TfmMain& window) {
  // The frame width, decorations included, is compared with the screen's available width, which
  // leaves out panels the system reserves.
  const int screen = window.screen()->availableGeometry().width();
  const int width = window.frameGeometry().width();
  if (width <= screen) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the window is " << width << " pixels wide on a screen of " << screen;
}

::testing::AssertionResult WindowTest::FitToTheScreen(TfmMain& window) {
  // frame is the decoration width, so resizing the client area to the available width less frame
  // makes the frame exactly as wide as the screen allows. With 1920 available, a frame 1280 wide
  // and a client 1264 wide, frame is 16 and the client becomes 1904.
  const int frame = window.frameGeometry().width() - window.width();
  window.resize(window.screen()->availableGeometry().width() - frame, window.height());
  Settle(window);
  return WithinTheScreen(window);
}

::testing::AssertionResult WindowTest::ShowsWholeText(QTableWidget* grid, int row, int column) {
  // A missing cell is a failure, not a crash.
  const QTableWidgetItem* item = grid->item(row, column);
  if (!item) return ::testing::AssertionFailure() << "no cell " << row << ", " << column;
  QStyleOptionViewItem option;
  option.initFrom(grid->viewport());
  option.widget = grid;
  option.rect = grid->visualItemRect(item);
  option.features = QStyleOptionViewItem::HasDisplay;
  option.text = item->text();
  option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
  QStyle* style = grid->style();
  // The style draws the text inside its text rectangle less a margin on
  // either side, and elides it where it is wider.
  const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &option, grid);
  // The margin is the focus-frame margin plus one, taken on each side; a metric of 2 leaves the
  // text width less 6.
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
  return Fits(item->text(), grid->fontMetrics().horizontalAdvance(item->text()), text.width() - 2 * margin);
}

::testing::AssertionResult WindowTest::ShowsWholeTitle(QHeaderView* header, int section) {
  const QString title = header->model()->headerData(section, header->orientation()).toString();
  QStyleOptionHeader option;
  option.initFrom(header);
  // The section's own size and the header's height give the rectangle the title is drawn in.
  option.rect = QRect(0, 0, header->sectionSize(section), header->height());
  option.section = section;
  option.text = title;
  option.textAlignment = header->defaultAlignment();
  QStyle* style = header->style();
  // As the header elides a title: its label rectangle less the margins.
  const QRect label = style->subElementRect(QStyle::SE_HeaderLabel, &option, header);
  // The header margin is taken on both sides of the label.
  const int margin = 2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
  return Fits(title, header->fontMetrics().horizontalAdvance(title), label.width() - margin);
}

void WindowTest::ClickCell(QTableView* grid, int row, int column) {
  // An index outside the model is invalid and fails the assertion.
  const QModelIndex cell = grid->model()->index(row, column);
  ASSERT_TRUE(cell.isValid()) << row << ", " << column;
  // Scrolling first keeps the cell's visual rectangle inside the viewport.
  grid->scrollTo(cell);
  ClickOn(grid->viewport(), grid->visualRect(cell).center());
}

// Each goal series adds two lengths, in order: the pixel distance between its Y values 0 and 1,
// then between 3 and 2, measured at x = 0 so only the vertical axis matters. Other series add
// nothing.
std::vector<double> WindowTest::GoalSideMarkPixels(const ChartView* view, const TChart& chart) {
  std::vector<double> lengths;
  auto pixels = [view](double a, double b) {
    return std::fabs(view->pixelOf(0, a).y() - view->pixelOf(0, b).y());
  };
  for (std::size_t i = 0; i < chart.SeriesCount(); ++i) {
    const TChartSeries& s = chart.Series(i);
    if (!IsGoalSeries(s)) continue;
    lengths.push_back(pixels(s.GetYValue(0), s.GetYValue(1)));
    lengths.push_back(pixels(s.GetYValue(3), s.GetYValue(2)));
  }
  return lengths;
}

namespace {

// An action matches by its own object name or by its submenu's object name; the first match is
// returned, or null when none matches.
QAction* MenuItemNamed(const QMenu* menu, const char* name) {
  for (QAction* action : menu->actions())
    if (action->objectName() == name || (action->menu() && action->menu()->objectName() == name)) return action;
  return nullptr;
}

}  // namespace

// Clicks the menu's title in the "MM" bar. The menu is returned even when it never showed; only
// the EXPECT records that.
QMenu* WindowTest::OpenMenu(const TfmMain& window, const char* menu) {
  auto* bar = Child<QMenuBar>(window, "MM");
  auto* sub = Child<QMenu>(window, menu);
  if (!bar || !sub) return nullptr;
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(sub->menuAction()).center());
  EXPECT_TRUE(WaitUntil([&] { return sub->isVisible(); })) << menu;
  return sub;
}

void WindowTest::CloseMenu(QMenu* menu) {
  // Escape closes the open menu, and the wait keeps the next key from reaching it while it is
  // still visible.
  QTest::keyClick(menu, Qt::Key_Escape);
  WaitUntil([&] { return !menu->isVisible(); });
  // The menu bar keeps the keyboard after one Escape; a second lets it go.
  if (QWidget* bar = qobject_cast<QWidget*>(menu->parent())) QTest::keyClick(bar, Qt::Key_Escape);
  QCoreApplication::processEvents();
}

// Only visible actions are listed, each separator as "-", and texts are taken as stored.
QStringList WindowTest::MenuTexts(const QMenu* menu) {
  QStringList texts;
  for (const QAction* action : menu->actions())
    if (action->isVisible()) texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
  return texts;
}

// Each name before the last must be a visible, enabled action with a submenu. It is hovered and
// clicked, and the walk moves into that submenu once it shows. The last name is clicked through
// ClickMenuItem. An unknown name is recorded as a failure and closes the menu being searched.
bool WindowTest::ClickMenuPath(QMenu* menu, std::initializer_list<const char*> path) {
  if (!WaitUntil([&] { return menu->isVisible(); })) return false;
  const char* const* last = path.end() - 1;
  for (const char* const* name = path.begin(); name != path.end(); ++name) {
    QAction* action = MenuItemNamed(menu, *name);
    if (!action) {
      ADD_FAILURE() << "no item " << *name;
      menu->close();
      return false;
    }
    if (name == last) return ClickMenuItem(menu, action);
    if (!action->menu() || !action->isVisible() || !action->isEnabled()) {
      menu->close();
      return false;
    }
    const QPoint at = menu->actionGeometry(action).center();
    QTest::mouseMove(menu, at);
    QTest::mouseClick(menu, Qt::LeftButton, {}, at);
    QMenu* sub = action->menu();
    if (!WaitUntil([&] { return sub->isVisible(); })) return false;
    menu = sub;
  }
  return false;
}

void WindowTest::ChooseMenuPath(const TfmMain& window, const char* menu, std::initializer_list<const char*> path) {
  QMenu* open = OpenMenu(window, menu);
  ASSERT_NE(open, nullptr);
  // The message names the top menu and the last item of the path.
  ASSERT_TRUE(ClickMenuPath(open, path)) << menu << " > " << *(path.end() - 1);
  Settle(window);
}

// Like ChoosePopupItem, but a path of nested items is followed after the context-menu event is
// sent.
bool WindowTest::ChoosePopupPath(QWidget* owner, QMenu* popup, std::initializer_list<const char*> path, QPoint at) {
  if (at.isNull()) at = owner->rect().center();
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, owner->mapToGlobal(at));
  QApplication::sendEvent(owner, &event);
  const bool chosen = ClickMenuPath(popup, path);
  QCoreApplication::processEvents();
  return chosen;
}

bool WindowTest::RightClickPath(QWidget* owner, QMenu* popup, std::initializer_list<const char*> path, QPoint at) {
  if (at.isNull()) at = owner->rect().center();
  QWidget* top = owner->window();
  // Unlike ChoosePopupPath, a real right click goes to the top-level window's handle at the
  // owner's point mapped into that window, so it passes through Qt's normal mouse handling.
  QTest::mouseClick(top->windowHandle(), Qt::RightButton, {}, owner->mapTo(top, at));
  const bool chosen = ClickMenuPath(popup, path);
  QCoreApplication::processEvents();
  return chosen;
}

std::vector<WindowTest::ChartPopupItem> WindowTest::LimitsItems(const TfmMain& window) {
  // Three entries, for the graph, Smith and statistics pages in that order. Each holds a page
  // name, that page's view and popup, a menu item name and an edit name.
  return {{"tsGraph", window.GraphView(), window.GraphPopup(), "miGraphLimits", "edFromFrequency"},
          {"tsSmith", window.SmithView(), window.SmithPopup(), "miSmithLimits", "edSmithFrom"},
          {"tsStatistic", window.StatView(), window.StatsPopup(), "miStatsLimits", "edStatFrom"}};
}

// A zero-interval timer fires on each pass of the event loop, including the nested loop a modal
// dialog's exec runs, so the handler must exist before the dialog opens. On the first pass with a
// visible modal QDialog active, the timer stops, the callback runs and done_ is set. A dialog
// still open afterwards is recorded as a failure and rejected, so the test does not hang. Only one
// dialog is handled, because the timer stays stopped.
WindowTest::ModalHandler::ModalHandler(std::function<void(QDialog*)> act)
    : timer_(std::make_unique<QTimer>()), act_(std::move(act)) {
  QObject::connect(timer_.get(), &QTimer::timeout, [this] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible()) return;
    timer_->stop();
    act_(dialog);
    done_ = true;
    if (dialog->isVisible()) {
      ADD_FAILURE() << "the dialog " << dialog->objectName().toStdString() << " was left open";
      dialog->reject();
    }
  });
  timer_->start(0);
}

// The timer is owned through unique_ptr and is deleted with the handler, which stops any pending
// polling.
WindowTest::ModalHandler::~ModalHandler() = default;

}  // namespace crvtest
