// The graph's trace tools: the trace colour dialog (double click and the
// pop-up's "Traces"), the shift dialogs and the smoothing dialog, driven
// through their own widgets while their modal loop runs.
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "charts/uchartinfo.h"
#include "data/ugoals.h"
#include "plot/tchart.h"
#include "ui/chartview/chartcolor.h"
#include "ui/chartview/chartview.h"
#include "ui/window_fixture.h"

namespace crvtest {
namespace {

using TraceToolsTest = WindowTest;

// One port whose real part runs 0, 3, 6 at 1, 2 and 3 GHz.
const char* const kRamp =
    "# GHz S RI R 50\n"
    "1 0 0\n"
    "2 3 0\n"
    "3 6 0\n";

// Source and receive are 1-based port numbers turned into 0-based combo indices, while format is
// passed as an index unchanged; so AddTrace(w, 1, 2, 0) picks index 0 in cbSY and 1 in cbSX and
// yields the trace titled "DB |S2,1|  bandpass" that the tests below expect.
void AddTrace(const TfmMain& window, int source, int receive, int format) {
  WindowTest::Choose(window, "cbSY", source - 1);
  WindowTest::Choose(window, "cbSX", receive - 1);
  WindowTest::Choose(window, "cbGraphFormat", format);
  WindowTest::Click(window, "bbAddGraph");
}

// The ramp's real part as the graph's only trace.
std::unique_ptr<TfmMain> RampWindow(WindowTest& test) {
  // Automatic traces are turned off before the file opens, so the graph holds only the trace added
  // here; format index 3 gives the "Re" title checked below.
  auto window = test.MakeWindow();
  WindowTest::NoAutomaticTraces(*window);
  test.OpenByMenu(*window, test.WriteFile("ramp.s1p", kRamp));
  AddTrace(*window, 1, 1, 3);
  // EXPECT rather than ASSERT, because a gtest ASSERT can only return from a function returning
  // void, and this one returns the window.
  EXPECT_EQ(WindowTest::SeriesTitles(window->GraphChart()), std::vector<std::string>{"Re (S1,1) ramp"});
  return window;
}

// Shows every goal of a goal file on the graph. The goals dialog that does
// this for a user is not part of the window yet.
void ShowGoals(TfmMain& window, const std::string& file) {
  // A failed load ends only this helper, not the calling test; the goals are then marked active
  // one by one, since the chart helper shows only active goals.
  ASSERT_TRUE(window.Goals().Load(file));
  for (int i = 0; i < window.Goals().GetCount(); ++i) window.Goals().GetItems(i)->Active = true;
  window.ChartHelper().ShowGoals();
  // Lets the window handle the pending events, so the goal series are on the graph before the test
  // goes on.
  WindowTest::Settle(window);
}

template <typename T>
T* In(QDialog* dialog, const char* name) {
  // Widgets are found by object name; a missing one is reported with its name and comes back as
  // null.
  T* child = dialog->findChild<T*>(name);
  EXPECT_NE(child, nullptr) << name;
  return child;
}

QTableWidget* Grid(QDialog* dialog) { return In<QTableWidget>(dialog, "sgColors"); }

// Column 1 holds the trace titles, as RowTitles reads it; the click goes to the centre of that
// cell in viewport coordinates, which makes the row current.
void ClickRow(QTableWidget* grid, int row) {
  WindowTest::ClickOn(grid->viewport(), grid->visualItemRect(grid->item(row, 1)).center());
}

QStringList RowTitles(QTableWidget* grid) {
  QStringList titles;
  for (int r = 0; r < grid->rowCount(); ++r) titles << grid->item(r, 1)->text();
  return titles;
}

TEST_F(TraceToolsTest, ColourDialogListsTheTracesAndAColourKeepsTheMarkerOutline) {
  auto window = MakeWindow();
  NoAutomaticTraces(*window);
  OpenByMenu(*window, Example("bandpass.s2p"));
  AddTrace(*window, 1, 1, 0);
  ShowGoals(*window, std::string(CRV_EXAMPLES) + "/example.gls");
  AddTrace(*window, 1, 2, 0);
  TChart& chart = window->GraphChart();
  // The last series is the S2,1 trace, added after the goals, so goal series lie between the two
  // traces while the grid still lists only the traces.
  TChartSeries& second = chart.Series(chart.SeriesCount() - 1);
  const TColor before = second.SeriesColor();
  const TColor firstBefore = chart.Series(0).SeriesColor();
  // The marker outline starts out in the series colour, so the later check that the outline keeps
  // that colour shows that only the line and brush took the new one.
  ASSERT_EQ(second.Pointer().PenColor, before);

  // A single colour is queued for the colour picker; the pick on row 1 takes it, and the later
  // pick on row 0 finds none.
  dialogs_->colors.push_back(QColor(0x12, 0x34, 0x56));
  ModalHandler handler([&](QDialog* dialog) {
    EXPECT_EQ(dialog->windowTitle(), "Select color");
    QTableWidget* grid = Grid(dialog);
    EXPECT_EQ(RowTitles(grid), (QStringList{"DB |S1,1|  bandpass", "DB |S2,1|  bandpass"}));
    ClickOn(grid->cellWidget(1, 2));
    EXPECT_EQ(grid->item(1, 2)->background().color(), QColor(0x12, 0x34, 0x56));
    ClickOn(grid->cellWidget(0, 2));  // the colour dialog cancelled: nothing changes
    ClickOn(In<QPushButton>(dialog, "bOK"));
  });
  // A double click on the graph opens the dialog; the handler drives it inside its modal loop, and
  // Done reports whether the handler ran.
  QTest::mouseDClick(window->GraphView(), Qt::LeftButton, {}, window->GraphView()->rect().center());
  ASSERT_TRUE(handler.Done());
  EXPECT_EQ(second.SeriesColor(), RGBToColor(0x12, 0x34, 0x56));
  EXPECT_EQ(second.Pointer().BrushColor, RGBToColor(0x12, 0x34, 0x56));
  EXPECT_EQ(second.Pointer().PenColor, before);
  EXPECT_EQ(chart.Series(0).SeriesColor(), firstBefore);
  // The view's plottable is checked as well, so the drawn pen follows the model colour and not
  // only the series data.
  EXPECT_EQ(window->GraphView()->plottableFor(second.Id())->pen().color(), QColor(0x12, 0x34, 0x56));
}

TEST_F(TraceToolsTest, DeleteTakesTheTraceOffTheReadOutsAndRefreshesTheRanges) {
  auto window = MakeWindow();
  NoAutomaticTraces(*window);
  OpenByMenu(*window, Example("bandpass.s2p"));
  AddTrace(*window, 1, 1, 0);
  AddTrace(*window, 1, 2, 0);
  ShowGoals(*window, std::string(CRV_EXAMPLES) + "/example.gls");
  TChart& chart = window->GraphChart();
  // Ids are kept because series indices shift once S1,1 is deleted.
  const SeriesId s11 = chart.Series(0).Id();
  const SeriesId s21 = chart.Series(1).Id();
  // The edit text before the delete, to show that the range is recomputed afterwards.
  const QString yMinBefore = EditText(*window, "edYMin");

  ModalHandler handler([&](QDialog* dialog) {
    QTableWidget* grid = Grid(dialog);
    ClickRow(grid, 0);
    ClickOn(In<QPushButton>(dialog, "bDelete"));
    EXPECT_EQ(RowTitles(grid), QStringList{"DB |S2,1|  bandpass"});
    ClickOn(In<QPushButton>(dialog, "bOK"));
  });
  ASSERT_TRUE(ChoosePopupItem(window->GraphView(), window->GraphPopup(), "miTraces"));
  ASSERT_TRUE(handler.Done());
  EXPECT_EQ(chart.FindSeries(s11), nullptr);
  // Both read-out tools are left targeting only the remaining trace.
  EXPECT_EQ(window->GraphView()->crosshairTool().Targets.Ids(), std::vector<SeriesId>{s21});
  EXPECT_EQ(window->GraphView()->hintTool().Targets.Ids(), std::vector<SeriesId>{s21});
  // S1,1 reached far lower than S2,1 and the goals: the edits, also those of
  // the range panel opened now, follow the rest.
  EXPECT_NE(EditText(*window, "edYMin"), yMinBefore);
  // The expected edit text is the helper's Y minimum over what is left on the graph, in the same
  // fine float format the edit shows.
  const std::string yMin = FloatToStrFine(window->ChartHelper().GetYMinMax(false).X);
  EXPECT_EQ(EditText(*window, "edYMin").toStdString(), yMin);
  // Opening the range panel refills the edits, and they must still show the recomputed minimum.
  ASSERT_TRUE(ChoosePopupItem(window->GraphView(), window->GraphPopup(), "miGraphLimits"));
  Settle(*window);
  EXPECT_EQ(EditText(*window, "edYMin").toStdString(), yMin);

  // The last trace gone: the read-outs follow no series, the goals included.
  ModalHandler last([&](QDialog* dialog) {
    QTableWidget* grid = Grid(dialog);
    ClickRow(grid, 0);
    ClickOn(In<QPushButton>(dialog, "bDelete"));
    EXPECT_EQ(grid->rowCount(), 0);
    // A second delete on an empty grid must neither fail nor change anything.
    ClickOn(In<QPushButton>(dialog, "bDelete"));  // nothing left to delete
    ClickOn(In<QPushButton>(dialog, "bOK"));
  });
  ASSERT_TRUE(ChoosePopupItem(window->GraphView(), window->GraphPopup(), "miTraces"));
  ASSERT_TRUE(last.Done());
  // Only goal series remain, so Series(0) is a goal, and the crosshair must not cover it or fall
  // back to covering all series.
  EXPECT_FALSE(window->GraphView()->crosshairTool().Targets.IsAll());
  EXPECT_FALSE(window->GraphView()->crosshairTool().Targets.Covers(chart.Series(0).Id()));
  // Every remaining series is a goal, one per goal item.
  EXPECT_EQ(chart.SeriesCount(), std::size_t(window->Goals().GetCount()));
}

TEST_F(TraceToolsTest, DeleteKeyDeletesTheCurrentRowWhicheverControlHasTheFocus) {
  auto window = MakeWindow();
  NoAutomaticTraces(*window);
  OpenByMenu(*window, Example("bandpass.s2p"));
  AddTrace(*window, 1, 1, 0);
  AddTrace(*window, 1, 2, 0);
  AddTrace(*window, 2, 2, 0);
  ModalHandler handler([&](QDialog* dialog) {
    QTableWidget* grid = Grid(dialog);
    ClickRow(grid, 1);
    // Delete with the grid focused removes the current row, here row 1 (S2,1).
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(RowTitles(grid), (QStringList{"DB |S1,1|  bandpass", "DB |S2,2|  bandpass"}));
    auto* close = In<QPushButton>(dialog, "bOK");
    // Row 0 becomes current before the focus moves to the OK button, so the key sent to the button
    // acts on row 0.
    ClickRow(grid, 0);
    close->setFocus();
    QTest::keyClick(close, Qt::Key_Delete);
    EXPECT_EQ(RowTitles(grid), QStringList{"DB |S2,2|  bandpass"});
    ClickOn(close);
  });
  ASSERT_TRUE(ChoosePopupItem(window->GraphView(), window->GraphPopup(), "miTraces"));
  ASSERT_TRUE(handler.Done());
  // The deletions reach the chart only through the dialog, which leaves S2,2 alone on the graph.
  EXPECT_EQ(SeriesTitles(window->GraphChart()), std::vector<std::string>{"DB |S2,2|  bandpass"});

  // A graph without traces: the grid has no rows and the key does nothing.
  ASSERT_TRUE(ChoosePopupItem(window->GraphView(), window->GraphPopup(), "miGraphClear"));
  // After the graph is cleared, both the key and the button must do nothing on a grid with no
  // rows.
  ModalHandler empty([&](QDialog* dialog) {
    QTableWidget* grid = Grid(dialog);
    EXPECT_EQ(grid->rowCount(), 0);
    QTest::keyClick(grid, Qt::Key_Delete);
    ClickOn(In<QPushButton>(dialog, "bDelete"));
    ClickOn(In<QPushButton>(dialog, "bOK"));
  });
  ASSERT_TRUE(ChoosePopupItem(window->GraphView(), window->GraphPopup(), "miTraces"));
  EXPECT_TRUE(empty.Done());
}

// Two clicks of 0.5 each add 1: the X shift moves 1, 2, 3 to 2, 3, 4 and the Y shift moves 0, 3, 6
// to 1, 4, 7. The captions end in a space and must match exactly.
TEST_F(TraceToolsTest, ShiftTwiceByAHalfMovesByOneAndSumsTheShifts) {
  const struct {
    const char* item;
    const char* caption;
    std::vector<double> xs, ys;
  } cases[] = {
      {"MenuItem3", "X Shift ", {2, 3, 4}, {0, 3, 6}},
      {"MenuItem5", "Y Shift ", {1, 2, 3}, {1, 4, 7}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    auto window = RampWindow(*this);
    ModalHandler handler([&](QDialog* dialog) {
      EXPECT_EQ(dialog->windowTitle(), c.caption);
      auto* sum = In<QLabel>(dialog, "Label_shift_sum");
      EXPECT_EQ(sum->text(), "0");
      Type(In<QLineEdit>(dialog, "Shift_Value"), "0.5", false);
      ClickOn(In<QPushButton>(dialog, "Button1"));
      ClickOn(In<QPushButton>(dialog, "Button1"));
      // The sum label adds up the applied shifts, 0.5 + 0.5 = 1.
      EXPECT_EQ(sum->text(), "1");
      // Escape closes the dialog, and shifts already applied stay.
      QTest::keyClick(dialog, Qt::Key_Escape);
    });
    ChooseMenuItem(*window, "MenuItem2", c.item);
    ASSERT_TRUE(handler.Done());
    const TChartSeries& trace = window->GraphChart().Series(0);
    EXPECT_EQ(trace.XValues(), c.xs);
    EXPECT_EQ(trace.YValues(), c.ys);
    // Point labels still show the frequency and value read from the file, not the shifted ones.
    EXPECT_EQ(trace.GetLabel(0), "1 GHz 0||Re (S1,1) ramp");  // labels keep the values read
  }
}

TEST_F(TraceToolsTest, ShiftsThatAreNoFiniteNumberAreRefusedWithAStatus) {
  auto window = RampWindow(*this);
  ModalHandler handler([&](QDialog* dialog) {
    // Each entry is refused: "1e999" overflows a double to infinity, "inf" and "nan" are no finite
    // numbers, and the empty text and "abc" are no numbers at all.
    for (const char* typed : {"abc", "inf", "nan", "", "1e999"}) {
      SCOPED_TRACE(typed);
      Type(In<QLineEdit>(dialog, "Shift_Value"), typed, false);
      ClickOn(In<QPushButton>(dialog, "Button1"));
      EXPECT_EQ(Status(*window), QStringLiteral("Shift not applied: \"%1\" is no finite number").arg(typed));
      // A refused shift leaves the running sum at 0.
      EXPECT_EQ(In<QLabel>(dialog, "Label_shift_sum")->text(), "0");
    }
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  ChooseMenuItem(*window, "MenuItem2", "MenuItem3");
  ASSERT_TRUE(handler.Done());
  // No refused shift reached the trace: X stays 1, 2, 3.
  EXPECT_EQ(window->GraphChart().Series(0).XValues(), (std::vector<double>{1, 2, 3}));
}

TEST_F(TraceToolsTest, SmoothingOfTheChosenTrace) {
  const struct {
    const char* halfSize;
    const char* window;
    std::vector<double> ys;
    const char* status;
  } cases[] = {
      {"1", "Rectangular", {0.75, 3.15, 4.86}, ""},
      // Three points and a half-size of 5: every point smoothed, nothing read outside.
      {"5", "Rectangular", {1.8, 3.36, 28.32 / 7}, ""},
      // The triangle with N = 1 weighs the neighbours 0; a typed type other than "Rectangular" is the triangle.
      {"1", "Triangle", {0, 3, 6}, ""},
      {"1", "Hann", {0, 3, 6}, ""},
      {"0", "Triangle", {0, 3, 6}, "Smoothing not applied: the window size/2 must be 1 or more"},
      {"-2", "Rectangular", {0, 3, 6}, "Smoothing not applied: the window size/2 must be 1 or more"},
      {"1.5", "Rectangular", {0, 3, 6}, "Smoothing not applied: \"1.5\" is no whole number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.halfSize) + " " + c.window);
    auto window = RampWindow(*this);
    // Status before smoothing; cases with an empty expected status require it to stay unchanged.
    const QString status = Status(*window);
    ModalHandler handler([&](QDialog* dialog) {
      EXPECT_EQ(dialog->windowTitle(), "Smoothing");
      Type(In<QComboBox>(dialog, "ComboBox1")->lineEdit(), c.halfSize, false);
      // The type is typed over "Rectangular" chosen from the list: the text decides.
      auto* type = In<QComboBox>(dialog, "ComboBox_window_type");
      // Key_Up picks "Rectangular" from the list, then the typed text replaces it, so the text
      // rather than the list index picks the window.
      QTest::keyClick(type, Qt::Key_Up);
      EXPECT_EQ(type->currentText(), "Rectangular");
      Type(type->lineEdit(), c.window, false);
      ClickOn(In<QPushButton>(dialog, "Button_Apply"));
      QTest::keyClick(dialog, Qt::Key_Escape);
    });
    ChooseMenuItem(*window, "MenuItem2", "MenuItem4");
    ASSERT_TRUE(handler.Done());
    const std::vector<double>& ys = window->GraphChart().Series(0).YValues();
    ASSERT_EQ(ys.size(), 3u);
    // A tolerance is needed because values like 28.32 / 7 do not come out exactly in floating
    // point.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(ys[i], c.ys[i], 1e-12) << i;
    EXPECT_EQ(Status(*window), *c.status ? QString(c.status) : status);
  }
}

TEST_F(TraceToolsTest, ToolsActOnTheChosenSeriesNotOnTheFirstOfItsTitle) {
  auto window = RampWindow(*this);
  // The goal line carries the trace's own title, so two series share "Re (S1,1) ramp" and only
  // their index tells them apart.
  ShowGoals(*window, WriteFile("same.gls", "Re (S1,1) ramp;1GHz;3GHz;10;TRUE\n").toStdString());
  TChart& chart = window->GraphChart();
  ASSERT_EQ(SeriesTitles(chart), (std::vector<std::string>{"Re (S1,1) ramp", "Re (S1,1) ramp"}));
  // The goal's values are copied before the shift, since the series is changed in place.
  const std::vector<double> goalY = chart.Series(1).YValues();
  ModalHandler handler([&](QDialog* dialog) {
    auto* names = In<QComboBox>(dialog, "ComboBox_meas_names");
    EXPECT_EQ(names->count(), 2);
    EXPECT_EQ(names->currentIndex(), 0);
    // Moving to index 1 picks the goal series; a lookup by title would find the ramp first.
    QTest::keyClick(names, Qt::Key_Down);
    ASSERT_EQ(names->currentIndex(), 1);
    Type(In<QLineEdit>(dialog, "Shift_Value"), "2", false);
    ClickOn(In<QPushButton>(dialog, "Button1"));
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  ChooseMenuItem(*window, "MenuItem2", "MenuItem5");
  ASSERT_TRUE(handler.Done());
  EXPECT_EQ(chart.Series(0).YValues(), (std::vector<double>{0, 3, 6}));
  // Each goal point rises by the typed 2, while the ramp keeps 0, 3, 6.
  for (std::size_t i = 0; i < goalY.size(); ++i) EXPECT_EQ(chart.Series(1).GetYValue(i), goalY[i] + 2) << i;
  // The goal item keeps the 10 from the goal file; only its series on the graph moved.
  EXPECT_EQ(window->Goals().GetItems(0)->Goal(), 10);  // the goal itself stays
}

}  // namespace
}  // namespace crvtest
