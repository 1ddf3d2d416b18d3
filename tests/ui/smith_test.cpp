// The Smith tab: the guarded add and its limit, the read-outs across every
// redraw of the traces, the frequency window, the grid's base and Clear.
#include <QSlider>
#include <QTest>
#include <cmath>
#include <functional>

#include "charts/usmithgrid.h"
#include "plot/tchart.h"
#include "ui/chartview/chartview.h"
#include "ui/dialogs/utracker.h"
#include "ui/window_fixture.h"

namespace crvtest {
namespace {

using SmithTest = WindowTest;

// Radius of the grid's rim (series 1), from its first point.
double RimRadius(const TChart& chart) {
  // Series 1 is the rim. The hypot of its first point's x and y gives the distance from the
  // centre, which the Clear test expects to equal the file's reference of 75.
  const TChartSeries& rim = chart.Series(1);
  return std::hypot(rim.GetXValue(0), rim.GetYValue(0));
}

// A Touchstone file of `ports` ports with one frequency point.
std::string ManyPortFile(int ports) {
  // Writes one line after the header: frequency 1, then ports squared real/imaginary pairs. For
  // example, 2 ports gives "1 0.1 0.2 0.1 0.2 0.1 0.2 0.1 0.2".
  std::string text = "# GHz S RI R 50\n1";
  for (int i = 0; i < ports * ports; ++i) text += " 0.1 0.2";
  return text + "\n";
}

// Picks entry `index` in cbSmithIndex and presses the add button. Entry i adds the trace titled
// S(i+1),(i+1), so entry 20 is S21,21.
void AddSmithTrace(const TfmMain& window, int index) {
  WindowTest::Choose(window, "cbSmithIndex", index);
  WindowTest::Click(window, "bbAddSmithChart");
}

// Returns early when the limits panel already shows. Calling this twice therefore does not choose
// the pop-up item a second time.
void ShowSmithLimits(const TfmMain& window) {
  if (WindowTest::Child<QWidget>(window, "pSmithLimits")->isVisible()) return;
  ASSERT_TRUE(WindowTest::ChoosePopupItem(window.SmithView(), window.SmithPopup(), "miSmithLimits"));
  WindowTest::Settle(window);
}

// Opening bandpass.s2p draws S1,1 at series 29, right after the grid. Adding entry 1 puts S2,2 at
// 30. The second press repeats the same entry, and the count staying at 31 shows it was refused.
// The hint and crosshair tools target exactly those two traces.
TEST_F(SmithTest, AddTitlesByPortAndFileAndRefusesDuplicates) {
  auto window = MakeWindow();
  OpenByMenu(*window, Example("bandpass.s2p"));
  ShowTab(*window, "tsSmith");
  AddSmithTrace(*window, 1);
  Click(*window, "bbAddSmithChart");
  const TChart& chart = window->SmithChart();
  ASSERT_EQ(chart.SeriesCount(), 31u);
  EXPECT_EQ(chart.Series(30).Title(), "S2,2 bandpass");
  EXPECT_EQ(window->SmithView()->hintTool().Targets.Ids(),
            (std::vector<SeriesId>{chart.Series(29).Id(), chart.Series(30).Id()}));
  EXPECT_EQ(window->SmithView()->crosshairTool().Targets, window->SmithView()->hintTool().Targets);
}

// Keep charts keeps the first file's 12 traces when the second file opens, so the window is asked
// for 12 + 9 = 21 traces. The chart stops at 20. The last kept trace is S8,8 (entry 7), so the
// ninth add, entry 8, was refused.
TEST_F(SmithTest, TwentyTracesAtMostAndPortsUpToTwenty) {
  const QString twelve = WriteFile("twelve.s12p", ManyPortFile(12));
  const QString again = WriteFile("again.s12p", ManyPortFile(12));
  {
    auto window = MakeWindow();
    // Suppresses the traces added on opening, so only the explicit adds are counted.
    NoAutomaticTraces(*window);
    SetTicked(*window, "cbKeepCharts", true);
    OpenByMenu(*window, twelve);
    ShowTab(*window, "tsSmith");
    for (int i = 0; i < 12; ++i) AddSmithTrace(*window, i);
    OpenByMenu(*window, again);
    ShowTab(*window, "tsSmith");
    for (int i = 0; i < 9; ++i) AddSmithTrace(*window, i);
    const TChart& chart = window->SmithChart();
    ASSERT_EQ(chart.SeriesCount(), std::size_t(SmithGridSeriesCount + 20));
    EXPECT_EQ(chart.Series(chart.SeriesCount() - 1).Title(), "S8,8 again");
  }
  // A 21-port file: entry 20 (S21,21) is refused and the chart keeps only the grid. Entry 19
  // (S20,20) is accepted and lands at series 29.
  const QString large = WriteFile("large.s21p", ManyPortFile(21));
  auto window = MakeWindow();
  NoAutomaticTraces(*window);
  OpenByMenu(*window, large);
  ShowTab(*window, "tsSmith");
  AddSmithTrace(*window, 20);  // S21,21: beyond the port limit
  EXPECT_EQ(window->SmithChart().SeriesCount(), std::size_t(SmithGridSeriesCount));
  AddSmithTrace(*window, 19);
  ASSERT_EQ(window->SmithChart().SeriesCount(), std::size_t(SmithGridSeriesCount + 1));
  EXPECT_EQ(window->SmithChart().Series(29).Title(), "S20,20 large");
}

// Each entry changes something that redraws the Smith traces: units, the range, the slider, or a
// keep-charts opening. After each one, S1,1 bandpass must still give its label through the status
// bar, the hint and the crosshair.
TEST_F(SmithTest, ReadOutsSurviveEveryRedrawOfTheTraces) {
  auto window = MakeWindow();
  OpenByMenu(*window, Example("bandpass.s2p"));
  ShowTab(*window, "tsSmith");
  ShowSmithLimits(*window);
  const struct {
    const char* what;
    std::function<void()> redraw;
  } redraws[] = {
      {"graph unit", [&] {
         ShowTab(*window, "tsGraph");
         Choose(*window, "cbUnits", "MHz");
       }},
      {"Smith unit", [&] { Choose(*window, "cbSmithUnits", "GHz"); }},
      {"Apply", [&] { Type(Edit(*window, "edSmithTo"), "2.5"); }},
      {"Reset", [&] { Click(*window, "bSmithResetLimits"); }},
      {"slider", [&] {
         ClickOn(Edit(*window, "edSmithFrom"));
         ASSERT_NE(window->Tracker(), nullptr);
         QTest::keyClick(window->Tracker()->Slider(), Qt::Key_Up);
       }},
      {"keep-charts opening", [&] {
         SetTicked(*window, "cbKeepCharts", true);
         OpenByMenu(*window, Example("rlc_load.s1p"));
       }},
  };
  for (const auto& r : redraws) {
    SCOPED_TRACE(r.what);
    r.redraw();
    ShowTab(*window, "tsSmith");
    const TChart& chart = window->SmithChart();
    std::size_t trace = 0;
    while (trace < chart.SeriesCount() && chart.Series(trace).Title() != "S1,1 bandpass") ++trace;
    ASSERT_LT(trace, chart.SeriesCount());
    const TChartSeries& series = chart.Series(trace);
    ASSERT_GT(series.Count(), 2u);
    // Hovers the pixel of the point LonelyPoint returns for this trace. The status text must equal
    // that point's label.
    const std::size_t point = LonelyPoint(window->SmithView(), chart, trace);
    Hover(window->SmithView(), PixelOf(window->SmithView(), chart, trace, point));
    EXPECT_EQ(Status(*window), QString::fromStdString(series.GetLabel(point)));
    // The hint shows the same label prefixed by four spaces.
    EXPECT_EQ(window->SmithView()->hintText(), "    " + QString::fromStdString(series.GetLabel(point)));
    EXPECT_TRUE(window->SmithView()->crosshairVisible());
    // Moves the pointer off the traces before the next redraw.
    Hover(window->SmithView(), QPoint(2, 2));
  }
}

// Typing 2 GHz at both ends leaves S1,1 with exactly one point, labelled at 2 GHz. The text "inf"
// is then refused with a status message, its text stays in the edit, and the trace keeps its one
// point.
TEST_F(SmithTest, TheWindowTakesOneFrequencyAndSaysWhatItRefuses) {
  auto window = MakeWindow();
  OpenByMenu(*window, Example("bandpass.s2p"));
  ShowTab(*window, "tsSmith");
  ShowSmithLimits(*window);
  const TChart& chart = window->SmithChart();
  // From is typed without Return. The Return typed into To applies both ends together.
  Type(Edit(*window, "edSmithFrom"), "2", false);
  Type(Edit(*window, "edSmithTo"), "2");
  ASSERT_EQ(chart.Series(29).Count(), 1u);
  EXPECT_EQ(chart.Series(29).GetLabel(0).substr(0, 12), "Freq: 2 GHz ");
  EXPECT_EQ(EditText(*window, "edSmithFrom"), "2");
  EXPECT_EQ(EditText(*window, "edSmithTo"), "2");

  Type(Edit(*window, "edSmithTo"), "inf");
  EXPECT_EQ(Status(*window), "Smith range not applied: an end is not a finite number");
  EXPECT_EQ(EditText(*window, "edSmithTo"), "inf");
  EXPECT_EQ(chart.Series(29).Count(), 1u);
}

// load75.s1p's reference of 75 sets the grid's rim when its first trace is drawn. Clear removes
// every trace but keeps that rim, and it points the crosshair at all series.
TEST_F(SmithTest, ClearDrawsTheGridForTheFilesReferenceAndTheNextAddKeepsIt) {
  auto window = MakeWindow();
  OpenByMenu(*window, Fixture("load75.s1p"));
  EXPECT_NEAR(RimRadius(window->SmithChart()), 75.0, 1e-9);  // redrawn with the first trace
  ShowTab(*window, "tsSmith");
  ASSERT_TRUE(ChoosePopupItem(window->SmithView(), window->SmithPopup(), "miSmithClear"));
  EXPECT_EQ(window->SmithChart().SeriesCount(), std::size_t(SmithGridSeriesCount));
  EXPECT_NEAR(RimRadius(window->SmithChart()), 75.0, 1e-9);
  EXPECT_TRUE(window->SmithView()->crosshairTool().Targets.IsAll());
  // A 50 ohm file added beside it finds the grid in place and leaves it.
  SetTicked(*window, "cbKeepCharts", true);
  // With Keep charts ticked, opening a 50 ohm file adds its S1,1 as series 29 (grid + 1 = 30
  // series). The rim stays at 75 rather than being redrawn for 50.
  OpenByMenu(*window, Example("bandpass.s2p"));
  EXPECT_EQ(window->SmithChart().SeriesCount(), 30u);
  EXPECT_EQ(window->SmithChart().Series(29).Title(), "S1,1 bandpass");
  EXPECT_NEAR(RimRadius(window->SmithChart()), 75.0, 1e-9);
}

// Three wheel steps at the pixel of (0, 0) zoom the chart. View All from the pop-up must clear
// that zoom.
TEST_F(SmithTest, ViewAllDropsTheZoom) {
  auto window = MakeWindow();
  OpenByMenu(*window, Example("bandpass.s2p"));
  ShowTab(*window, "tsSmith");
  ChartView* view = window->SmithView();
  Wheel(view, PixelOf(view, 0, 0), 3);
  ASSERT_TRUE(window->SmithChart().IsZoomed());
  ASSERT_TRUE(ChoosePopupItem(view, window->SmithPopup(), "miSmithViewAll"));
  EXPECT_FALSE(window->SmithChart().IsZoomed());
}

}  // namespace
}  // namespace crvtest
