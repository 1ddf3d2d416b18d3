// The range panels as mirrors: the graph edits show the range the graph
// shows, the Smith edits the window in the Smith unit, and each "Limits"
// item hands the keyboard to its panel's first edit.
#include <QTest>
#include <functional>

#include "plot/tchart.h"
#include "ui/chartview/chartview.h"
#include "ui/qt_wait.h"
#include "ui/dialogs/utracker.h"
#include "ui/window_fixture.h"

namespace crvtest {
namespace {

using RangePanelsTest = WindowTest;

// Formats with FloatToStrFine's default separator, so that a drawn bound and an edit can be
// compared as the same text instead of as doubles that differ in the last digits.
QString Fine(double value) { return QString::fromStdString(FloatToStrFine(value)); }

// The four graph edits, and the same four from the axes as drawn.
QStringList GraphEdits(const TfmMain& window) {
  // Collected in the same order as DrawnRange: X from, X to, Y min, Y max. This lets the two lists
  // be compared whole.
  QStringList texts;
  for (const char* edit : {"edFromFrequency", "edToFrequency", "edYMin", "edYMax"})
    texts << WindowTest::EditText(window, edit);
  return texts;
}
// Reads the axes as they are drawn at the moment of the call. Each bound goes through Fine, so it
// matches the edits only when they show exactly this text.
QStringList DrawnRange(const ChartView* view) {
  return {Fine(view->xAxis->range().lower), Fine(view->xAxis->range().upper), Fine(view->yAxis->range().lower),
          Fine(view->yAxis->range().upper)};
}

TEST_F(RangePanelsTest, GraphEditsFollowWhatTheGraphShows) {
  auto window = MakeWindow();
  OpenByMenu(*window, Example("bandpass.s2p"));
  // Opens the graph Limits panel before any change, so that its edits are on screen and kept up to
  // date while the range moves.
  ASSERT_TRUE(ChoosePopupItem(window->GraphView(), window->GraphPopup(), "miGraphLimits"));
  ChartView* view = window->GraphView();
  // Each change carries a label for SCOPED_TRACE. They run one after another on the same window,
  // so each starts from the range the previous one left.
  const struct {
    const char* what;
    std::function<void()> act;
  } changes[] = {
      {"a wheel step in", [&] { Wheel(view, PixelOf(view, 1.5, -30), 1); }},
      {"a wheel step out", [&] { Wheel(view, PixelOf(view, 2.5, -60), -1); }},
      {"a zoom of three steps", [&] { Wheel(view, PixelOf(view, 2, -20), 3); }},
      {"a pan", [&] {
         // A drag from the centre in two moves, ending 60 pixels right and 40 down, with the left
         // button held throughout.
         const QPoint start = view->rect().center();
         QTest::mousePress(view, Qt::LeftButton, {}, start);
         QTest::mouseMove(view, start + QPoint(30, 20));
         QTest::mouseMove(view, start + QPoint(60, 40));
         QTest::mouseRelease(view, Qt::LeftButton, {}, start + QPoint(60, 40));
       }},
      {"View all", [&] { Click(*window, "sbGraphFetchAll"); }},
      {"a unit change", [&] { Choose(*window, "cbUnits", "MHz"); }},
  };
  // For every change the drawn range must first differ from before. Without that, edits that never
  // updated would still equal a range that never moved.
  for (const auto& c : changes) {
    SCOPED_TRACE(c.what);
    const QStringList before = DrawnRange(view);
    c.act();
    // Lets the queued updates reach the edits before they are read.
    Settle(*window);
    ASSERT_NE(DrawnRange(view), before);
    EXPECT_EQ(GraphEdits(*window), DrawnRange(view));
  }
}

TEST_F(RangePanelsTest, SmithEditsFollowTheSmithUnit) {
  auto window = MakeWindow();
  OpenByMenu(*window, Example("bandpass.s2p"));
  ShowTab(*window, "tsSmith");
  ASSERT_TRUE(ChoosePopupItem(window->SmithView(), window->SmithPopup(), "miSmithLimits"));
  // The first end is typed without finishing it, the second with the default finish. The pair
  // reads 1.5 and 2.25 in the starting Smith unit, which the GHz case shows is GHz.
  Type(Edit(*window, "edSmithFrom"), "1.5", false);
  Type(Edit(*window, "edSmithTo"), "2.25");
  ASSERT_EQ(EditText(*window, "edSmithTo"), "2.25");
  // Every row scales the same window. For example, 1.5 GHz is 1500 MHz, 1500000 kHz and 1500000000
  // Hz. The cbUnits rows check that the graph's unit combo also carries the Smith unit along.
  const struct {
    const char* combo;
    const char* unit;
    QString from, to;
  } cases[] = {
      {"cbSmithUnits", "MHz", "1500", "2250"},     {"cbSmithUnits", "kHz", "1500000", "2250000"},
      {"cbSmithUnits", "Hz", "1500000000", "2250000000"}, {"cbSmithUnits", "GHz", "1.5", "2.25"},
      {"cbUnits", "MHz", "1500", "2250"},          {"cbUnits", "kHz", "1500000", "2250000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.combo) + " " + c.unit);
    // cbUnits sits on the graph tab, so that tab is shown before choosing. The Smith tab is then
    // shown again to read its edits.
    if (std::string(c.combo) == "cbUnits") ShowTab(*window, "tsGraph");
    Choose(*window, c.combo, c.unit);
    ShowTab(*window, "tsSmith");
    EXPECT_EQ(Child<QComboBox>(*window, "cbSmithUnits")->currentText(), c.unit);
    EXPECT_EQ(EditText(*window, "edSmithFrom"), c.from);
    EXPECT_EQ(EditText(*window, "edSmithTo"), c.to);
  }
}

TEST_F(RangePanelsTest, LimitsGivesTheKeyboardToThePanelsFirstEdit) {
  auto window = MakeWindow();
  OpenByMenu(*window, Example("bandpass.s2p"));
  // Each Limits item comes with its tab, chart view, pop-up and the name of its panel's first
  // edit.
  for (const ChartPopupItem& c : LimitsItems(*window)) {
    SCOPED_TRACE(c.item);
    // The window is activated again before each item, so that focusWidget can report the edit that
    // received focus.
    Activate(*window);
    ShowTab(*window, c.tab);
    ASSERT_TRUE(ChoosePopupItem(c.view, c.popup, c.item));
    Settle(*window);
    QLineEdit* first = Edit(*window, c.firstEdit);
    EXPECT_EQ(window->focusWidget(), first);
    // Entering it opened the slider pop-up right above it.
    TfmTracker* tracker = window->Tracker();
    ASSERT_NE(tracker, nullptr);
    // The slider pop-up may appear only after the event loop runs, so WaitUntil keeps processing
    // events until it is visible.
    EXPECT_TRUE(WaitUntil([&] { return tracker->isVisible(); }));
    // The pop-up's bottom lies 6 pixels above the edit's top in global coordinates, and its left
    // edge lines up with the edit's.
    EXPECT_EQ(tracker->geometry().bottom(), first->mapToGlobal(QPoint(0, 0)).y() - 6);
    EXPECT_EQ(tracker->geometry().left(), first->mapToGlobal(QPoint(0, 0)).x());
  }
}

}  // namespace
}  // namespace crvtest
