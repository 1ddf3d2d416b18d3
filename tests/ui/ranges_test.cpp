// The range panels: reading typed ranges, refusing unusable ones, and the
// slider pop-up that only moves ranges when its slider moves.
#include <QSlider>
#include <cmath>
#include <limits>

#include "charts/uchartinfo.h"
#include "charts/usmithhelper.h"
#include "plot/tchart.h"
#include "ui/utracker.h"
#include "ui/window_fixture.h"

namespace crvtest {
namespace {

using RangesTest = WindowTest;

TEST_F(RangesTest, GraphEditsReadTheFirstCommaAsPointAndOtherTextAsZero) {
  struct Case {
    QString text;
    double expected;
  };
  const Case cases[] = {{"1,5", 1.5}, {" 2", 2.0}, {"2 ", 0.0}, {"", 0.0}, {"abc", 0.0}, {"1,5,7", 0.0}, {"-1e-1", -0.1}};
  auto window = MakeWindow();
  ASSERT_TRUE(window->OpenFile(Example("bandpass.s2p")));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    Child<QLineEdit>(*window, "edFromFrequency")->setText(c.text);
    Child<QLineEdit>(*window, "edToFrequency")->setText("10");
    Child<QLineEdit>(*window, "edYMin")->setText("-30");
    Child<QLineEdit>(*window, "edYMax")->setText(c.text);
    window->bGraphApplyRangeClick();
    EXPECT_EQ(window->ChartHelper().GetXRange(), (TDoublePoint{c.expected, 10.0}));
    EXPECT_EQ(window->ChartHelper().GetYRange(false), (TDoublePoint{-30.0, c.expected}));
    EXPECT_TRUE(window->GraphChart().Extent().UseXMin);
  }
}

TEST_F(RangesTest, UnusableTypedRangesAreRefused) {
  auto window = MakeWindow();
  ASSERT_TRUE(window->OpenFile(Example("bandpass.s2p")));
  Child<QLineEdit>(*window, "edFromFrequency")->setText("1.5");
  Child<QLineEdit>(*window, "edToFrequency")->setText("2.5");
  Child<QLineEdit>(*window, "edYMin")->setText("-40");
  Child<QLineEdit>(*window, "edYMax")->setText("0");
  window->bGraphApplyRangeClick();
  const TDoublePoint x = window->ChartHelper().GetXRange();
  const TDoublePoint y = window->ChartHelper().GetYRange(false);

  const std::pair<QString, QString> refused[] = {{"2", "2"}, {"inf", "3"}, {"1", "nan"}, {"", "0"}};
  for (const auto& [from, to] : refused) {
    SCOPED_TRACE((from + ".." + to).toStdString());
    Child<QLineEdit>(*window, "edFromFrequency")->setText(from);
    Child<QLineEdit>(*window, "edToFrequency")->setText(to);
    Child<QLineEdit>(*window, "edYMin")->setText(from);
    Child<QLineEdit>(*window, "edYMax")->setText(to);
    window->bGraphApplyRangeClick();
    EXPECT_EQ(window->ChartHelper().GetXRange(), x);
    EXPECT_EQ(window->ChartHelper().GetYRange(false), y);
  }
}

TEST_F(RangesTest, SliderPositionFromTheEditText) {
  struct Case {
    TDoublePoint range;
    double value;
    int position;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {{10, 20}, 15, 50}, {{10, 20}, 5, 50},   {{10, 20}, 30, 100}, {{10, 20}, nan, 50},
      {{10, 20}, 10, 0},  {{10, 20}, 10.125, 1}, {{0, 8}, 0.1, 1},  {{0, 200}, 1, 0},
      {{0, 200}, 3, 2},   {{5, 5}, 5, 50},     {{0, inf}, 1, 50},  {{10, 20}, -inf, 50},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TfmMain::SliderPosition(c.range, c.value), c.position)
        << c.range.X << ".." << c.range.Y << " at " << c.value;
}

TEST_F(RangesTest, EnteringAnEditOnlyOpensTheSliderAndMovingItApplies) {
  auto window = MakeWindow();
  ASSERT_TRUE(window->OpenFile(Example("bandpass.s2p")));
  auto* edit = Child<QLineEdit>(*window, "edFromFrequency");
  edit->setText("1.3");
  const TChartExtent before = window->GraphChart().Extent();
  EXPECT_EQ(window->Tracker(), nullptr);

  window->RangeEditEnter(edit);
  TfmTracker* tracker = window->Tracker();
  ASSERT_NE(tracker, nullptr);
  EXPECT_TRUE(tracker->isVisible());
  EXPECT_EQ(tracker->width(), 50);
  EXPECT_EQ(tracker->CurrentPosition(), 15);  // 1..3 GHz, 1.3 is 15 %
  EXPECT_EQ(edit->text(), "1.3");
  EXPECT_EQ(window->GraphChart().Extent(), before);

  // Opening again for the same text moves nothing either.
  window->RangeEditEnter(edit);
  EXPECT_EQ(edit->text(), "1.3");
  EXPECT_EQ(window->GraphChart().Extent(), before);

  Child<QLineEdit>(*window, "edToFrequency")->setText("2.5");
  tracker->Slider()->setValue(37);
  EXPECT_EQ(edit->text(), "1.74");
  EXPECT_EQ(window->ChartHelper().GetXRange(), (TDoublePoint{1.74, 2.5}));
}

TEST_F(RangesTest, LimitsItemTogglesThePanelAndRefreshesTheEdits) {
  auto window = MakeWindow();
  ASSERT_TRUE(window->OpenFile(Example("bandpass.s2p")));
  QAction* item = PopupItem(window->GraphPopup(), "miGraphLimits");
  auto* panel = Child<QWidget>(*window, "pChartLimits");
  EXPECT_TRUE(panel->isHidden());
  window->miGraphLimitsClick();
  EXPECT_FALSE(panel->isHidden());
  EXPECT_TRUE(item->isChecked());
  EXPECT_EQ(Child<QLineEdit>(*window, "edToFrequency")->text(), "3");
  window->miGraphLimitsClick();
  EXPECT_TRUE(panel->isHidden());
  EXPECT_FALSE(item->isChecked());
}

TEST_F(RangesTest, SmithPanelKeepsAnEndWhoseTextIsNoNumber) {
  auto window = MakeWindow();
  ASSERT_TRUE(window->OpenFile(Example("bandpass.s2p")));
  const TLimits& limits = window->SmithHelper().Limits();
  ASSERT_EQ(limits.fromFrequency(), 1.0);
  ASSERT_EQ(limits.toFrequency(), 3.0);
  auto* from = Child<QLineEdit>(*window, "edSmithFrom");
  auto* to = Child<QLineEdit>(*window, "edSmithTo");

  from->setText("abc");
  to->setText("2,50");
  window->bSmithApplyRangeClick();
  EXPECT_EQ(limits.fromFrequency(), 1.0);
  EXPECT_EQ(limits.toFrequency(), 2.5);
  EXPECT_EQ(from->text(), "abc");
  EXPECT_EQ(to->text(), "2.5");
  const TChartSeries& trace = window->SmithChart().Series(29);
  EXPECT_LT(trace.Count(), std::size_t(window->SNP().NetworkData.GetCount()));

  // A window of no width is refused and the edits show the window again.
  from->setText("2");
  to->setText("2");
  window->bSmithApplyRangeClick();
  EXPECT_EQ(limits.fromFrequency(), 1.0);
  EXPECT_EQ(from->text(), "1");
  EXPECT_EQ(to->text(), "2.5");

  window->bSmithResetLimitsClick();
  EXPECT_EQ(to->text(), "3");
  EXPECT_EQ(window->SmithChart().Series(29).Count(), std::size_t(window->SNP().NetworkData.GetCount()));
}

}  // namespace
}  // namespace crvtest
