// The graph at the ends of the doubles: View all, the range edits, the axis
// labels, the wheel and the goal masks with data at 1e300, at plus and
// minus 1e308 and over a span of 1e-300, and the Y shift that would
// overflow. Driven through the window's own menus, dialogs, edits and wheel;
// read from what the view shows.
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>

#include "charts/goalseries.h"
#include "charts/uchartinfo.h"
#include "data/ugoals.h"
#include "plot/tchart.h"
#include "ui/chartview/chartcolor.h"
#include "ui/chartview/chartview.h"
#include "ui/common/urangeedit.h"
#include "ui/window_fixture.h"

namespace crvtest {
namespace {

using ExtremeViewTest = WindowTest;

const char* const kYEdits[] = {"edYMin", "edYMax"};
const char* const kEdits[] = {"edFromFrequency", "edToFrequency", "edYMin", "edYMax"};

// A two-port whose Re(S2,1) runs through `values` at 1, 2, 3, ... GHz.
std::string TwoPort(const std::vector<double>& values) {
  std::ostringstream text;
  text.precision(17);
  text << "# GHz S RI R 50\n";
  for (std::size_t i = 0; i < values.size(); ++i)
    text << i + 1 << " 0.1 0 " << values[i] << " 0 0.9 0 0.1 0\n";
  return text.str();
}

// Opens the file and adds Re(S2,1) with the Add button.
void OpenWithTrace(WindowTest& test, const TfmMain& window, const std::vector<double>& values) {
  WindowTest::NoAutomaticTraces(window);
  test.OpenByMenu(window, test.WriteFile("extreme.s2p", TwoPort(values)));
  WindowTest::Choose(window, "cbSY", 0);
  WindowTest::Choose(window, "cbSX", 1);
  WindowTest::Choose(window, "cbGraphFormat", 3);
  WindowTest::Click(window, "bbAddGraph");
  ASSERT_EQ(WindowTest::SeriesTitles(window.GraphChart()).back(), "Re (S2,1) extreme");
}

void ViewAll(const TfmMain& window) {
  ASSERT_TRUE(WindowTest::ChoosePopupItem(window.GraphView(), window.GraphPopup(), "miGraphViewAll"));
  WindowTest::Settle(window);
}

// Every finite point of every shown series lies in the view and is drawn
// inside the axis rectangle; the view is finite and not empty.
::testing::AssertionResult ShowsEveryFinitePoint(const TfmMain& window) {
  const TChart& chart = window.GraphChart();
  const ChartView* view = window.GraphView();
  const ViewRectangle shown = chart.CurrentExtent();
  if (!shown.IsUsable() || !(shown.HalfHeight() > 0) || !(shown.HalfWidth() > 0))
    return ::testing::AssertionFailure() << "view " << shown.YMin << ".." << shown.YMax << " is not usable";
  const QRectF rect = QRectF(view->axisRect()->rect()).adjusted(-1.5, -1.5, 1.5, 1.5);
  for (std::size_t s = 0; s < chart.SeriesCount(); ++s) {
    const TChartSeries& series = chart.Series(s);
    for (std::size_t i = 0; i < series.Count(); ++i) {
      const double x = series.GetXValue(i), y = series.GetYValue(i);
      if (!std::isfinite(x) || !std::isfinite(y)) continue;
      if (y < shown.YMin || y > shown.YMax || x < shown.XMin || x > shown.XMax || !rect.contains(view->pixelOf(x, y)))
        return ::testing::AssertionFailure() << series.Title() << " point (" << x << ", " << y << ") lies outside "
                                             << shown.YMin << ".." << shown.YMax;
    }
  }
  return ::testing::AssertionSuccess();
}

// Each edit shows the view's end, in a text the range reading takes back to
// that end or to the number shown.
::testing::AssertionResult EditsShowTheView(const TfmMain& window) {
  const ViewRectangle shown = window.GraphChart().CurrentExtent();
  const double ends[] = {shown.XMin, shown.XMax, shown.YMin, shown.YMax};
  for (std::size_t k = 0; k < std::size(kEdits); ++k) {
    const std::string text = WindowTest::EditText(window, kEdits[k]).toStdString();
    const double read = ReadGraphRangeText(text);
    const bool same = read == ends[k];
    const bool asShown = RangeEditText(read, '.') == text && std::fabs(read - ends[k]) <= 5e-5;
    if (text.size() > 255 || !(same || asShown) || (text == "0" && ends[k] != 0))
      return ::testing::AssertionFailure() << kEdits[k] << " shows \"" << text.substr(0, 40) << "\" ("
                                           << text.size() << " characters) for " << ends[k] << ", read as " << read;
  }
  return ::testing::AssertionSuccess();
}

// The tick labels of the Y axis stand for values within the view, ascending.
::testing::AssertionResult LabelsFollowTheView(const TfmMain& window) {
  const ChartView* view = window.GraphView();
  const ViewRectangle shown = window.GraphChart().CurrentExtent();
  const QVector<QString> labels = view->yAxis->tickVectorLabels();
  if (labels.size() < 2) return ::testing::AssertionFailure() << labels.size() << " labels";
  const double slack = 1e-9 * std::max(std::fabs(shown.YMin), std::fabs(shown.YMax));
  double previous = -std::numeric_limits<double>::infinity();
  for (const QString& label : labels) {
    bool ok = false;
    const double value = view->locale().toDouble(label, &ok);
    if (!ok || value < shown.YMin - slack || value > shown.YMax + slack || !(value > previous))
      return ::testing::AssertionFailure() << "label " << label.toStdString() << " in a view of " << shown.YMin
                                           << ".." << shown.YMax;
    previous = value;
  }
  return ::testing::AssertionSuccess();
}

// Pixels of the axis rectangle drawn in a colour.
int PixelsIn(const ChartView* view, const QColor& colour) {
  const QImage image = const_cast<ChartView*>(view)->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QRect rect = view->axisRect()->rect();
  int count = 0;
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x)
      if (QColor(image.pixel(x, y)) == colour) ++count;
  return count;
}

// Where a value stands between the ends of a view, 0 to 1.
double Share(double value, double lo, double hi) { return (value / 2 - lo / 2) / (hi / 2 - lo / 2); }

// Two wheel steps in at a pixel of the view: the view narrows about the
// point under the mouse, and the labels and the edits follow.
void WheelZoomsIn(const TfmMain& window, QPoint at) {
  ChartView* view = window.GraphView();
  const TChart& chart = window.GraphChart();
  const ViewRectangle before = chart.CurrentExtent();
  const auto mapping = chart.Mapping();
  ASSERT_TRUE(mapping);
  const TDoublePoint grabbed = mapping->ImageToGraph({double(at.x()), double(at.y())});
  WindowTest::Wheel(view, at, 2);
  const ViewRectangle after = chart.CurrentExtent();
  EXPECT_TRUE(chart.IsZoomed());
  EXPECT_LT(after.HalfHeight(), before.HalfHeight() * 0.9);
  EXPECT_TRUE(after.IsUsable());
  // The grabbed point keeps its place in the view.
  EXPECT_NEAR(Share(grabbed.X, after.XMin, after.XMax), Share(grabbed.X, before.XMin, before.XMax), 1e-9);
  EXPECT_NEAR(Share(grabbed.Y, after.YMin, after.YMax), Share(grabbed.Y, before.YMin, before.YMax), 1e-9);
  EXPECT_TRUE(LabelsFollowTheView(window));
  EXPECT_TRUE(EditsShowTheView(window));
}

struct ExtremeCase {
  const char* name;
  std::vector<double> values;
};

TEST_F(ExtremeViewTest, ViewAllShowsEveryFinitePointAndTheEditsReadBack) {
  const ExtremeCase cases[] = {
      {"1e300 among ordinary values", {0.9, 1e300, 0.8}},
      {"plus and minus 1e308", {-1e308, 0.5, 1e308}},
      {"a span of 1e-300", {1e-300, 1.5e-300, 2e-300}},
  };
  for (const ExtremeCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto window = MakeWindow();
    OpenWithTrace(*this, *window, c.values);
    ChartView* view = window->GraphView();
    const TChart& chart = window->GraphChart();
    ASSERT_TRUE(ChoosePopupItem(view, window->GraphPopup(), "miGraphLimits"));
    Wheel(view, view->axisRect()->rect().center(), 3);
    ASSERT_TRUE(chart.IsZoomed());
    ViewAll(*window);
    EXPECT_FALSE(chart.IsZoomed());
    EXPECT_TRUE(ShowsEveryFinitePoint(*window));
    // Fitted to the trace, not widened around it.
    const ViewRectangle shown = chart.CurrentExtent();
    EXPECT_EQ(shown.YMin, *std::min_element(c.values.begin(), c.values.end()));
    EXPECT_EQ(shown.YMax, *std::max_element(c.values.begin(), c.values.end()));
    EXPECT_TRUE(EditsShowTheView(*window));
    EXPECT_TRUE(LabelsFollowTheView(*window));
    EXPECT_GT(PixelsIn(view, ToQColor(chart.Series(0).SeriesColor())), 50);

    // The edits' texts typed back: Return applies what they show.
    for (const char* name : kYEdits) Type(Edit(*window, name), EditText(*window, name), false);
    QTest::keyClick(Edit(*window, "edYMax"), Qt::Key_Return);
    Settle(*window);
    EXPECT_EQ(chart.CurrentExtent().YMin, shown.YMin);
    EXPECT_EQ(chart.CurrentExtent().YMax, shown.YMax);
    EXPECT_TRUE(EditsShowTheView(*window));

    WheelZoomsIn(*window, PixelOf(view, 2, shown.YMin / 2 + shown.YMax / 2));
    ViewAll(*window);
    EXPECT_TRUE(ShowsEveryFinitePoint(*window));
  }
}

TEST_F(ExtremeViewTest, RangesTypedAtTheEndsOfTheDoublesAreShownAsTyped) {
  const struct {
    const char *yMin, *yMax;
    double min, max;
  } cases[] = {
      {"-1e308", "1e308", -1e308, 1e308},
      {"-1.7976931348623157E308", "1.7976931348623157E308", -std::numeric_limits<double>::max(),
       std::numeric_limits<double>::max()},
      {"1E-300", "2E-300", 1e-300, 2e-300},
      {"0", "1e-300", 0, 1e-300},
      {"0,00001", "0,00002", 0.00001, 0.00002},
  };
  auto window = MakeWindow();
  OpenWithTrace(*this, *window, {0.9, 0.5, 0.8});
  ASSERT_TRUE(ChoosePopupItem(window->GraphView(), window->GraphPopup(), "miGraphLimits"));
  Settle(*window);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.yMax);
    Type(Edit(*window, "edYMin"), c.yMin, false);
    Type(Edit(*window, "edYMax"), c.yMax);
    Settle(*window);
    const ViewRectangle shown = window->GraphChart().CurrentExtent();
    EXPECT_EQ(shown.YMin, c.min);
    EXPECT_EQ(shown.YMax, c.max);
    EXPECT_FALSE(Status(*window).contains("not applied")) << Status(*window).toStdString();
    EXPECT_TRUE(EditsShowTheView(*window));
    EXPECT_TRUE(LabelsFollowTheView(*window));
  }
}

TEST_F(ExtremeViewTest, ALineToAFarPointIsDrawnAsALineWhereTheViewIsOrdinary) {
  auto window = MakeWindow();
  OpenWithTrace(*this, *window, {0.9, 0.85, 1e300, 0.8, 0.82});
  ChartView* view = window->GraphView();
  const QColor colour = ToQColor(window->GraphChart().Series(0).SeriesColor());
  ASSERT_TRUE(ChoosePopupItem(view, window->GraphPopup(), "miGraphLimits"));
  Type(Edit(*window, "edYMin"), "0", false);
  Type(Edit(*window, "edYMax"), "1");
  Settle(*window);
  ASSERT_EQ(window->GraphChart().CurrentExtent().YMax, 1);
  // The ordinary points are drawn, and from the second and the fourth a
  // steep line runs up out of the view: a few pixels of each row, never
  // the plot filled between them.
  const QImage image = view->grab().toImage();
  const QRect rect = view->axisRect()->rect();
  auto near = [&](int x, int y) {
    const QColor c = image.pixelColor(x, y);
    return std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
               std::abs(c.blue() - colour.blue()) < 60;
  };
  EXPECT_TRUE(near(int(view->pixelOf(1.5, 0.875).x()), int(view->pixelOf(1.5, 0.875).y())));
  for (const double y : {0.95, 0.5, 0.1}) {
    SCOPED_TRACE(y);
    const int row = int(view->pixelOf(3, y).y());
    int covered = 0;
    for (int x = rect.left(); x <= rect.right(); ++x) covered += near(x, row);
    EXPECT_GT(covered, y > 0.9 ? 0 : -1);
    EXPECT_LT(covered, 12);
  }
}

// The Y shift dialog: applies a shift with "Apply", then closes.
void ShiftY(TfmMain& window, const char* typed) {
  WindowTest::ModalHandler handler([&](QDialog* dialog) {
    WindowTest::Type(dialog->findChild<QLineEdit*>("Shift_Value"), typed, false);
    WindowTest::ClickOn(dialog->findChild<QPushButton*>("Button1"));
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  WindowTest::ChooseMenuItem(window, "MenuItem2", "MenuItem5");
  ASSERT_TRUE(handler.Done());
}

TEST_F(ExtremeViewTest, AShiftThatWouldOverflowIsRefusedAndTheViewStaysWhole) {
  auto window = MakeWindow();
  OpenWithTrace(*this, *window, {0.9, 1e308, 0.8});
  const TChartSeries& trace = window->GraphChart().Series(0);
  ShiftY(*window, "1e308");
  EXPECT_EQ(Status(*window), "Shift not applied: \"1e308\" would take values beyond the largest number");
  EXPECT_EQ(trace.YValues(), (std::vector<double>{0.9, 1e308, 0.8}));
  ViewAll(*window);
  EXPECT_TRUE(ShowsEveryFinitePoint(*window));
  EXPECT_TRUE(EditsShowTheView(*window));
  EXPECT_TRUE(LabelsFollowTheView(*window));
  // Down by the same amount stays finite and is applied.
  ShiftY(*window, "-1e308");
  EXPECT_EQ(trace.YValues(), (std::vector<double>{0.9 - 1e308, 0, 0.8 - 1e308}));
  ViewAll(*window);
  EXPECT_TRUE(ShowsEveryFinitePoint(*window));
  EXPECT_TRUE(EditsShowTheView(*window));
}

TEST_F(ExtremeViewTest, AGoalBesideATraceShiftedTo1e308IsDrawnAsALineAndViewAllReturnsInOnePress) {
  auto window = MakeWindow();
  OpenWithTrace(*this, *window, {-3, -10, -5});
  TGoalPtr goal = window->Goals().Add("Limit", 1.5e9, 2.5e9, -4, -4, true);
  goal->Active = true;
  window->ChartHelper().ShowGoals();
  Settle(*window);
  ChartView* view = window->GraphView();
  TChart& chart = window->GraphChart();
  const QColor goalColour = ToQColor(clBlue);
  const int lineBefore = PixelsIn(view, goalColour);
  ASSERT_GT(lineBefore, 0);

  ShiftY(*window, "1e308");
  EXPECT_EQ(chart.Series(0).GetYValue(0), -3 + 1e308);
  ViewAll(*window);
  EXPECT_TRUE(ShowsEveryFinitePoint(*window));
  EXPECT_TRUE(EditsShowTheView(*window));
  EXPECT_TRUE(LabelsFollowTheView(*window));
  // The goal is a line with ticks, not a filled block.
  for (double length : GoalSideMarkPixels(view, chart)) EXPECT_NEAR(length, 10.0, 0.51);
  const int line = PixelsIn(view, goalColour);
  EXPECT_GT(line, 0);
  EXPECT_LT(line, 3 * lineBefore);
  WheelZoomsIn(*window, PixelOf(view, 2, 0));
  EXPECT_LT(PixelsIn(view, goalColour), 3 * lineBefore);

  // The trace deleted, one View all shows the goal and a second changes nothing.
  ModalHandler remove([&](QDialog* dialog) {
    auto* grid = dialog->findChild<QTableWidget*>("sgColors");
    ClickOn(grid->viewport(), grid->visualItemRect(grid->item(0, 1)).center());
    ClickOn(dialog->findChild<QPushButton*>("bDelete"));
    ClickOn(dialog->findChild<QPushButton*>("bOK"));
  });
  ASSERT_TRUE(ChoosePopupItem(view, window->GraphPopup(), "miTraces"));
  ASSERT_TRUE(remove.Done());
  ASSERT_EQ(chart.SeriesCount(), 1u);
  int presses = 0;
  ViewRectangle previous = chart.CurrentExtent();
  for (; presses < 60; ++presses) {
    ViewAll(*window);
    const ViewRectangle now = chart.CurrentExtent();
    if (now == previous) break;
    previous = now;
  }
  EXPECT_EQ(presses, 1) << "presses until View all stops changing the view";
  EXPECT_TRUE(ShowsEveryFinitePoint(*window));
  EXPECT_LT(chart.CurrentExtent().YMax, 0);
  EXPECT_GT(chart.CurrentExtent().YMin, -5);
  EXPECT_TRUE(EditsShowTheView(*window));
  EXPECT_TRUE(LabelsFollowTheView(*window));
  EXPECT_GT(PixelsIn(view, goalColour), 0);
  EXPECT_LT(PixelsIn(view, goalColour), 3 * lineBefore);
}

}  // namespace
}  // namespace crvtest
