// The range panels: typed ranges applied by Return or Apply, refusals that
// say why, and the slider pop-up that opens on entering an edit and only
// moves ranges when its slider moves.
#include <QLocale>
#include <QSlider>
#include <QTest>
#include <algorithm>
#include <cmath>

#include "charts/goalseries.h"
#include "charts/usmithhelper.h"
#include "data/ulimits.h"
#include "plot/tchart.h"
#include "ui/chartview/chartview.h"
#include "ui/dialogs/utracker.h"
#include "ui/statistic_fixture.h"

namespace crvtest {
namespace {

using RangesTest = WindowTest;

// The bounds the graph is fixed to, as its extent holds them.
struct Fixed {
  double xMin, xMax, yMin, yMax;
  // The defaulted comparison checks all four bounds for exact equality.
  friend bool operator==(const Fixed&, const Fixed&) = default;
};
// Also fails the test if any of the four Use flags is off, meaning that bound is not fixed, yet it
// still returns the values so the caller's comparison runs.
Fixed FixedRange(const TChart& chart) {
  const TChartExtent& e = chart.Extent();
  EXPECT_TRUE(e.UseXMin && e.UseXMax && e.UseYMin && e.UseYMax);
  return {e.XMin, e.XMax, e.YMin, e.YMax};
}

// Choosing the item toggles the panel, as the toggle test shows. A second call therefore hides the
// panel again.
void ShowGraphLimits(const TfmMain& window) {
  ASSERT_TRUE(WindowTest::ChoosePopupItem(window.GraphView(), window.GraphPopup(), "miGraphLimits"));
  WindowTest::Settle(window);
}

TEST_F(RangesTest, ReturnAppliesAllFourGraphEditsReadWithTheFirstCommaAsPoint) {
  struct Case {
    QString text;
    double expected;
  };
  // The first comma reads as the point, so "1,5" gives 1.5. A leading space is accepted. A
  // trailing space, an empty text, letters or a second comma all read as 0. Exponent form reads,
  // so "-1e-1" gives -0.1.
  const Case cases[] = {{"1,5", 1.5}, {" 2", 2.0}, {"2 ", 0.0}, {"", 0.0}, {"abc", 0.0}, {"1,5,7", 0.0}, {"-1e-1", -0.1}};
  auto window = MakeWindow();
  OpenByMenu(*window, Example("bandpass.s2p"));
  ShowGraphLimits(*window);
  // The case text goes into both X from and Y max. Y min is -30 and X to is 10, so even a text
  // that reads as 0 leaves both ranges non-empty.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    Type(Edit(*window, "edFromFrequency"), c.text, false);
    Type(Edit(*window, "edToFrequency"), "10", false);
    Type(Edit(*window, "edYMin"), "-30", false);
    Type(Edit(*window, "edYMax"), c.text, false);
    // Typing alone applies nothing; Return in any of the four applies all.
    QTest::keyClick(Edit(*window, "edYMax"), Qt::Key_Return);
    Settle(*window);
    EXPECT_EQ(FixedRange(window->GraphChart()), (Fixed{c.expected, 10.0, -30.0, c.expected}));
    // The applied range is also what is drawn, not only what the extent holds.
    EXPECT_DOUBLE_EQ(window->GraphView()->xAxis->range().upper, 10.0);
  }
  // With the default finish, Type applies the range at once, with no separate Return.
  Type(Edit(*window, "edFromFrequency"), "2");
  EXPECT_EQ(FixedRange(window->GraphChart()).xMin, 2.0);
  // Typed without finishing and then applied by the Apply button alone.
  Type(Edit(*window, "edYMin"), "-20", false);
  Click(*window, "bGraphApplyRange");
  EXPECT_EQ(FixedRange(window->GraphChart()).yMin, -20.0);
}

TEST_F(RangesTest, ARefusedRangeSaysWhyAndKeepsTheTypedText) {
  auto window = MakeWindow();
  OpenByMenu(*window, Example("bandpass.s2p"));
  ShowGraphLimits(*window);
  Type(Edit(*window, "edFromFrequency"), "1.5", false);
  Type(Edit(*window, "edToFrequency"), "2.5", false);
  Type(Edit(*window, "edYMin"), "-40", false);
  Type(Edit(*window, "edYMax"), "0");
  // The baseline that every refused case below must leave untouched.
  const Fixed applied = FixedRange(window->GraphChart());
  ASSERT_EQ(applied, (Fixed{1.5, 2.5, -40, 0}));

  // Each case breaks one axis only. The status names that axis and its reason, the edit keeps the
  // refused text, and the fixed range stays at the baseline.
  struct Case {
    const char* edit;
    QString text;
    QString status;
  } cases[] = {
      {"edToFrequency", "1.5", "X range not applied: both ends are equal"},
      {"edFromFrequency", "inf", "X range not applied: an end is not a finite number"},
      {"edYMax", "nan", "Y range not applied: an end is not a finite number"},
      {"edYMin", "0", "Y range not applied: both ends are equal"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edit);
    const QString before = EditText(*window, c.edit);
    Type(Edit(*window, c.edit), c.text);
    Settle(*window);
    EXPECT_EQ(Status(*window), c.status);
    EXPECT_EQ(EditText(*window, c.edit), c.text);
    EXPECT_EQ(FixedRange(window->GraphChart()), applied);
    // Puts the previous text back without applying it, so the next case fails only for its own
    // reason.
    Type(Edit(*window, c.edit), before, false);
  }
}

TEST_F(RangesTest, EnteringAnEditOnlyOpensTheSliderAndMovingItApplies) {
  auto window = MakeWindow();
  OpenByMenu(*window, Example("bandpass.s2p"));
  ShowGraphLimits(*window);
  QLineEdit* from = Edit(*window, "edFromFrequency");
  Type(from, "1.3", false);
  Type(Edit(*window, "edToFrequency"), "2.5");
  const TChartExtent before = window->GraphChart().Extent();

  // Clicking Y min first makes the next click on `from` a fresh entry into that edit. Entering is
  // what opens the slider.
  ClickOn(Edit(*window, "edYMin"));
  ClickOn(from);
  TfmTracker* tracker = window->Tracker();
  ASSERT_NE(tracker, nullptr);
  EXPECT_TRUE(tracker->isVisible());
  EXPECT_EQ(tracker->width(), 50);
  // The data runs from 1 to 3 GHz. 1.3 sits at (1.3 - 1) / (3 - 1) = 15 % of that span.
  EXPECT_EQ(tracker->CurrentPosition(), 15);  // 1..3 GHz of data, 1.3 is 15 %
  EXPECT_EQ(tracker->geometry().bottom(), from->mapToGlobal(QPoint(0, 0)).y() - 6);
  EXPECT_EQ(from->text(), "1.3");
  // Opening the slider alone changes no bound.
  EXPECT_EQ(window->GraphChart().Extent(), before);

  // A double-click opens it again for the same text and moves nothing.
  tracker->hide();
  // After the pop-up is hidden, a double-click on the same edit shows it again, still without
  // applying anything.
  QTest::mouseDClick(from, Qt::LeftButton);
  EXPECT_TRUE(tracker->isVisible());
  EXPECT_EQ(from->text(), "1.3");
  EXPECT_EQ(window->GraphChart().Extent(), before);

  // Twenty-two steps up move the slider from 15 to 37. That gives 1 + 0.37 × 2 = 1.74 GHz, which
  // becomes X from while X to stays 2.5.
  for (int i = 0; i < 22; ++i) QTest::keyClick(tracker->Slider(), Qt::Key_Up);
  EXPECT_EQ(tracker->CurrentPosition(), 37);
  EXPECT_EQ(from->text(), "1.74");
  EXPECT_EQ(FixedRange(window->GraphChart()).xMin, 1.74);
  EXPECT_EQ(FixedRange(window->GraphChart()).xMax, 2.5);
}

TEST_F(RangesTest, LimitsItemTogglesThePanelAndRefreshesTheEdits) {
  auto window = MakeWindow();
  OpenByMenu(*window, Example("bandpass.s2p"));
  QAction* item = window->GraphPopup()->findChild<QAction*>("miGraphLimits");
  auto* panel = Child<QWidget>(*window, "pChartLimits");
  EXPECT_FALSE(panel->isVisible());
  ShowGraphLimits(*window);
  EXPECT_TRUE(panel->isVisible());
  EXPECT_TRUE(item->isChecked());
  // Showing the panel fills the edits from the current range, whose upper end is 3 for this file.
  EXPECT_EQ(EditText(*window, "edToFrequency"), "3");
  ShowGraphLimits(*window);
  EXPECT_FALSE(panel->isVisible());
  EXPECT_FALSE(item->isChecked());
}

TEST_F(RangesTest, AnEmptyGraphsEditsReadZeroAfterClear) {
  auto window = MakeWindow();
  OpenByMenu(*window, Example("bandpass.s2p"));
  ASSERT_EQ(EditText(*window, "edToFrequency"), "3");
  ASSERT_TRUE(ChoosePopupItem(window->GraphView(), window->GraphPopup(), "miGraphClear"));
  Settle(*window);
  for (const char* edit : {"edFromFrequency", "edToFrequency", "edYMin", "edYMax"})
    EXPECT_EQ(EditText(*window, edit), "0") << edit;
  // After Clear, the edits read 0 for every bound, while the drawn X axis starts at -1 instead of
  // 0.
  EXPECT_EQ(window->GraphView()->xAxis->range().lower, -1.0);  // what is drawn is widened
}

TEST_F(RangesTest, SmithPanelKeepsAnEndWhoseTextIsNoNumber) {
  auto window = MakeWindow();
  OpenByMenu(*window, Example("bandpass.s2p"));
  ShowTab(*window, "tsSmith");
  ASSERT_TRUE(ChoosePopupItem(window->SmithView(), window->SmithPopup(), "miSmithLimits"));
  const TChart& chart = window->SmithChart();
  // The first and last labels of trace 29, cut to fixed lengths, show which frequencies the trace
  // now begins and ends on.
  auto shown = [&] {
    const TChartSeries& trace = chart.Series(29);
    return std::make_pair(trace.GetLabel(0).substr(0, 13), trace.GetLabel(trace.Count() - 1).substr(0, 15));
  };
  // 1 to 3 GHz in steps of 0.01 GHz gives 201 points.
  ASSERT_EQ(chart.Series(29).Count(), 201u);
  QLineEdit* from = Edit(*window, "edSmithFrom");
  QLineEdit* to = Edit(*window, "edSmithTo");

  // "abc" is no number, so that end keeps its old 1 GHz. "2,50" reads with the comma as point as
  // 2.5. That leaves 1 to 2.5 GHz, or 151 points.
  Type(from, "abc", false);
  Type(to, "2,50", false);
  Click(*window, "bSmithApplyRange");
  EXPECT_EQ(chart.Series(29).Count(), 151u);
  EXPECT_EQ(shown(), std::make_pair(std::string("Freq: 1 GHz R"), std::string("Freq: 2.5 GHz R")));
  EXPECT_EQ(from->text(), "abc");
  // Only the applied end is rewritten in the edit's own form. The end that was no number keeps the
  // typed text.
  EXPECT_EQ(to->text(), "2.5");

  // Reset brings both ends back to the data's 1 and 3 GHz, with all 201 points.
  Click(*window, "bSmithResetLimits");
  EXPECT_EQ(from->text(), "1");
  EXPECT_EQ(to->text(), "3");
  EXPECT_EQ(chart.Series(29).Count(), 201u);
}

// A window typed in one unit keeps the points on its ends in every unit the
// Smith chart is then shown in: its ends become what they read as when typed
// in that unit.
TEST_F(RangesTest, SmithWindowKeepsThePointsOnItsEndsInEveryUnit) {
  auto window = MakeWindow();
  OpenByMenu(*window, Example("bandpass.s2p"));  // 1 to 3 GHz in steps of 0.01 GHz
  ShowTab(*window, "tsSmith");
  ASSERT_TRUE(ChoosePopupItem(window->SmithView(), window->SmithPopup(), "miSmithLimits"));
  const TChart& chart = window->SmithChart();
  // Each case types ends in one unit. For example, 2400 to 2500 MHz is 2.4 to 2.5 GHz, 11 points
  // at 0.01 GHz. 0.0015 to 0.00152 THz is 1.5 to 1.52 GHz, 3 points.
  struct Case {
    const char *unit, *from, *to;
    std::size_t points;
    const char* fromInGHz;
  } cases[] = {
      {"MHz", "2400", "2500", 11, "2.4"},
      {"Hz", "1.01e9", "1030000000", 3, "1.01"},
      {"GHz", "2.41", "2.45", 5, "2.41"},
      {"kHz", "2990000", "3000000", 2, "2.99"},
      {"THz", "0.0015", "0.00152", 3, "1.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unit);
    Choose(*window, "cbSmithUnits", c.unit);
    Type(Edit(*window, "edSmithFrom"), c.from, false);
    Type(Edit(*window, "edSmithTo"), c.to);
    EXPECT_EQ(chart.Series(29).Count(), c.points);
    // Passes through every unit and ends on GHz, so that the From edit can be checked in GHz
    // afterwards.
    for (const char* unit : {"GHz", "MHz", "kHz", "Hz", "THz", "GHz"}) {
      Choose(*window, "cbSmithUnits", unit);
      EXPECT_EQ(chart.Series(29).Count(), c.points) << unit;
    }
    EXPECT_EQ(EditText(*window, "edSmithFrom"), c.fromInGHz);
  }
}

// The slider of a range edit spans the data behind that edit: the graph's Y
// edits the values of the data traces (and 0), whatever goal is shown beyond
// them; the Smith edits the traces' frequencies in the Smith chart's own unit.
using RangeSliderTest = StatisticWindowTest;

// Unlike the graph panel test's Fine, this one uses the first character of the locale's decimal
// point. That way the expected text matches the edits under any locale.
QString Fine(double value) {
  return QString::fromStdString(FloatToStrFine(value, QLocale().decimalPoint().at(0).toLatin1()));
}

TEST_F(RangeSliderTest, YSliderSpansTheDataTracesNotAGoalShownBeyondThem) {
  WriteFile("Documents/Corvina/goals/default.gls", "High;1.5GHz;2.5GHz;40;TRUE\n");
  auto window = MakeWindow();
  OpenByMenu(*window, Example("bandpass.s2p"));
  // Shows the first goal, so that a goal series sits in the chart while the Y slider is measured.
  GraphGoals(*window, Tick({0}));
  const TChart& chart = window->GraphChart();
  ASSERT_EQ(GoalTitles(chart), std::vector<std::string>{"High"});

  // The data range: every value of the traces, and 0.
  double low = 0, high = 0;
  // Skips goal series. low and high start at 0, so 0 always lies in the range.
  for (std::size_t i = 0; i < chart.SeriesCount(); ++i) {
    if (IsGoalSeries(chart.Series(i))) continue;
    for (double y : chart.Series(i).YValues()) {
      low = std::min(low, y);
      high = std::max(high, y);
    }
  }
  ASSERT_LT(low, -50);
  ASSERT_EQ(high, 0);  // the goal at 40 lies above every trace

  ShowGraphLimits(*window);
  QLineEdit* yMin = Edit(*window, "edYMin");
  Type(yMin, "-50");
  ASSERT_EQ(FixedRange(chart).yMin, -50);
  QTest::mouseDClick(yMin, Qt::LeftButton);
  TfmTracker* tracker = window->Tracker();
  ASSERT_NE(tracker, nullptr);
  ASSERT_TRUE(tracker->isVisible());
  // Opened where -50 lies in the data range, measured from its low end.
  const int opened = int(std::nearbyint((-50 - low) * 100 / (high - low)));
  EXPECT_EQ(tracker->CurrentPosition(), opened);

  QTest::keyClick(tracker->Slider(), Qt::Key_Up);
  ASSERT_EQ(tracker->CurrentPosition(), opened + 1);
  // One step up is one more percent of the data span, added to its low end. It is compared as
  // text, both in the edit and in the applied Y min.
  const QString oneStep = Fine(low + (opened + 1) * (high - low) / 100);
  EXPECT_EQ(yMin->text(), oneStep);
  EXPECT_EQ(Fine(FixedRange(chart).yMin), oneStep);
}

TEST_F(RangeSliderTest, SmithSliderSpansTheTracesInTheSmithUnit) {
  auto window = MakeWindow();
  OpenByMenu(*window, Example("bandpass.s2p"));  // 1 to 3 GHz in steps of 0.01 GHz
  const TChart& smith = window->SmithChart();
  ShowTab(*window, "tsSmith");
  ASSERT_TRUE(ChoosePopupItem(window->SmithView(), window->SmithPopup(), "miSmithLimits"));
  QLineEdit* from = Edit(*window, "edSmithFrom");
  struct Case {
    const char *graphUnit, *smithUnit;
    QString low, oneStep;
    // Each row pairs a graph unit with a different Smith unit. For example, the span 1000 to 3000
    // MHz gives one step of 20, so 1020 MHz, and the limit is held in the Smith unit.
    double limit;
  } cases[] = {
      {"GHz", "MHz", "1000", "1020", 1020},
      {"MHz", "GHz", "1", "1.02", 1.02},
      {"Hz", "kHz", "1000000", "1020000", 1020000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.graphUnit) + " graph, " + c.smithUnit + " Smith chart");
    ShowTab(*window, "tsGraph");
    Choose(*window, "cbUnits", c.graphUnit);
    ShowTab(*window, "tsSmith");
    Choose(*window, "cbSmithUnits", c.smithUnit);
    // Reset puts From back at the data's low end in the Smith unit, so the slider opens at 0.
    Click(*window, "bSmithResetLimits");
    ASSERT_EQ(from->text(), c.low);
    ASSERT_EQ(smith.Series(29).Count(), 201u);

    QTest::mouseDClick(from, Qt::LeftButton);
    TfmTracker* tracker = window->Tracker();
    ASSERT_NE(tracker, nullptr);
    ASSERT_TRUE(tracker->isVisible());
    EXPECT_EQ(tracker->CurrentPosition(), 0);
    QTest::keyClick(tracker->Slider(), Qt::Key_Up);
    EXPECT_EQ(tracker->CurrentPosition(), 1);
    EXPECT_EQ(from->text(), c.oneStep);
    EXPECT_DOUBLE_EQ(window->SmithHelper().Limits().fromFrequency(), c.limit);
    // From 1.02 to 3 GHz in 0.01 steps, 199 points remain.
    EXPECT_EQ(smith.Series(29).Count(), 199u);  // 1.02 to 3 GHz
  }
}

}  // namespace
}  // namespace crvtest
