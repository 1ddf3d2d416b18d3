// The S-Matrix tab: number forms, threshold highlighting as drawn, the cell
// hint, the frequency slider and "Add chart" from the grid's pop-up.
#include <QCheckBox>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QSlider>
#include <QTest>
#include <QToolTip>
#include <cmath>

#include "plot/tchart.h"
#include "ui/chartview/chartview.h"
#include "ui/qt_wait.h"
#include "ui/window_fixture.h"

namespace crvtest {
namespace {

using MatrixTest = WindowTest;

constexpr int kReal = 3;  // display index of the real part

// matrix2.s2p holds S11 S21 S12 S22 = 0.1 0.2 0.3 0.00001 at 1 Hz and
// 0.5 -0.4 0.6 0.7 at 2 Hz, all real.
std::unique_ptr<TfmMain> OpenMatrixFile(WindowTest& test, bool science) {
  auto window = test.MakeWindow();
  WindowTest::SetTicked(*window, "cbScienceFormat", science);
  test.OpenByMenu(*window, WindowTest::Fixture("matrix2.s2p"));
  WindowTest::ShowTab(*window, "tsMatrix");
  WindowTest::Choose(*window, "cbDisplay", kReal);
  return window;
}

QTableView* Grid(const TfmMain& window) { return WindowTest::Child<QTableView>(window, "SG"); }

QRect CellRect(const TfmMain& window, int column, int row) {
  QTableView* grid = Grid(window);
  return grid->visualRect(grid->model()->index(row, column));
}

// Whether a cell is drawn on a red ground: a corner of the cell as painted.
bool DrawnRed(const TfmMain& window, int column, int row) {
  QTableView* grid = Grid(window);
  const QImage image = grid->viewport()->grab().toImage();
  const QRect cell = CellRect(window, column, row);
  return image.pixelColor(cell.topLeft() + QPoint(3, 3)) == QColor(Qt::red);
}

// The hint the grid shows with the mouse resting on a cell.
QString HintOver(const TfmMain& window, int column, int row) {
  QWidget* viewport = Grid(window)->viewport();
  const QPoint at = CellRect(window, column, row).center();
  // A hint shown before fades out first, so what shows next is this one's.
  QToolTip::hideText();
  EXPECT_TRUE(WaitUntil([] { return !QToolTip::isVisible(); }));
  QHelpEvent event(QEvent::ToolTip, at, viewport->mapToGlobal(at));
  QApplication::sendEvent(viewport, &event);
  QCoreApplication::processEvents();
  return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// A press of a mouse button on a cell, as the user presses it.
void Press(const TfmMain& window, int column, int row, Qt::MouseButton button) {
  QTest::mouseClick(Grid(window)->viewport(), button, {}, CellRect(window, column, row).center());
}

TEST_F(MatrixTest, CellsFollowReceiveRowAndSourceColumnInEitherNumberForm) {
  struct Case {
    bool science;
    QString s11, s21, s12, s22;
  };
  const Case cases[] = {
      {true, "1.000E-001", "2.000E-001", "3.000E-001", "1.000E-005"},
      {false, "0.10000", "0.20000", "0.30000", "0.00001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.science);
    auto window = OpenMatrixFile(*this, c.science);
    EXPECT_EQ(CellText(*window, 1, 1), c.s11);
    EXPECT_EQ(CellText(*window, 1, 2), c.s21);  // column = source 1, row = receive 2
    EXPECT_EQ(CellText(*window, 2, 1), c.s12);
    EXPECT_EQ(CellText(*window, 2, 2), c.s22);
  }
}

TEST_F(MatrixTest, FrequencyButtonsRefillAndShowTheSelectedPoint) {
  auto window = OpenMatrixFile(*this, true);
  EXPECT_EQ(EditText(*window, "edCurrentFrequency"), "1");
  Click(*window, "bNextFreq");
  EXPECT_EQ(EditText(*window, "edCurrentFrequency"), "2");
  // No value below 0.0001 at this point: the fixed form.
  EXPECT_EQ(CellText(*window, 1, 2), "-0.40000");
  Click(*window, "bNextFreq");  // past the last point: nothing changes
  EXPECT_EQ(Child<QSlider>(*window, "tbFrequency")->value(), 1);
  EXPECT_EQ(EditText(*window, "edCurrentFrequency"), "2");
  Click(*window, "bPrevFreq");
  EXPECT_EQ(CellText(*window, 1, 2), "2.000E-001");

  // A new file selects its own point, whatever the earlier selection.
  Click(*window, "bNextFreq");
  OpenByMenu(*window, Example("bandpass.s2p"));
  EXPECT_EQ(EditText(*window, "edCurrentFrequency"), "1.01");
}

TEST_F(MatrixTest, TheFrequencyEditShowsALongFrequencyWhole) {
  auto window = MakeWindow();
  NoAutomaticTraces(*window);
  OpenByMenu(*window, WriteFile("long.s1p",
                                "# Hz S RI R 50\n"
                                "1.500000000000000E8 0.5 0\n"
                                "1.505000000000000E8 0.5 0\n"
                                "1.510000000000000E8 0.5 0\n"));
  ShowTab(*window, "tsMatrix");
  QLineEdit* edit = Edit(*window, "edCurrentFrequency");
  Click(*window, "bNextFreq");
  ASSERT_EQ(edit->text(), "1.505000000000000E8");
  EXPECT_TRUE(ShowsWholeText(edit));
  // A short text again: the edit is back at its own width.
  OpenByMenu(*window, Fixture("matrix2.s2p"));
  ShowTab(*window, "tsMatrix");
  Click(*window, "bPrevFreq");
  ASSERT_EQ(edit->text(), "1");
  EXPECT_TRUE(ShowsWholeText(edit));
  EXPECT_EQ(edit->width(), edit->sizeHint().width());
}

TEST_F(MatrixTest, ThresholdSpansTheFileAndLessHighlightsValuesBelowIt) {
  auto window = OpenMatrixFile(*this, false);
  EXPECT_EQ(Child<QLabel>(*window, "lThreshMin")->text(), "-0.4");
  EXPECT_EQ(Child<QLabel>(*window, "lThreshMax")->text(), "0.7");
  auto* slider = Child<QSlider>(*window, "tbTreshold");
  EXPECT_EQ(slider->value(), 50);
  // Threshold 0.15 with the cells 0.1, 0.2, 0.3 and 0.00001.
  EXPECT_EQ(EditText(*window, "edCurrThresh"), "0.15");
  struct Cell {
    int column, row;
    bool below;
  };
  const Cell cells[] = {{1, 1, true}, {1, 2, false}, {2, 1, false}, {2, 2, true}};
  for (bool ticked : {true, false}) {
    SetTicked(*window, "cbShowBelow", ticked);
    for (const Cell& c : cells)
      EXPECT_EQ(DrawnRed(*window, c.column, c.row), ticked ? c.below : !c.below)
          << c.column << "," << c.row << " less " << ticked;
  }
  EXPECT_FALSE(DrawnRed(*window, 0, 1));

  // At the bottom the threshold is the lowest value: nothing lies below it.
  SetTicked(*window, "cbShowBelow", true);
  QTest::keyClick(slider, Qt::Key_Home);
  EXPECT_EQ(EditText(*window, "edCurrThresh"), "-0.4");
  for (const Cell& c : cells) EXPECT_FALSE(DrawnRed(*window, c.column, c.row)) << c.column << "," << c.row;
}

TEST_F(MatrixTest, HintNamesTheCellAsTraceTitlesDo) {
  auto window = OpenMatrixFile(*this, false);
  EXPECT_EQ(HintOver(*window, 1, 2), "S2,1\n2.000E-001");
  EXPECT_TRUE(HintOver(*window, 0, 1).isEmpty());
  Choose(*window, "cbDisplay", 4);  // imaginary: five digits
  EXPECT_EQ(HintOver(*window, 2, 1), "S1,2\n0.0000E+000");
}

TEST_F(MatrixTest, AddChartTakesTheCellsTraceThroughTheGuards) {
  auto window = OpenMatrixFile(*this, false);
  ASSERT_TRUE(ChoosePopupItem(window->GraphView(), window->GraphPopup(), "miGraphClear"));
  ShowTab(*window, "tsMatrix");
  QWidget* viewport = Grid(*window)->viewport();
  Press(*window, 1, 2, Qt::RightButton);
  ASSERT_TRUE(ChoosePopupItem(viewport, window->GridPopup(), "miAddChart", CellRect(*window, 1, 2).center()));
  ASSERT_TRUE(ChoosePopupItem(viewport, window->GridPopup(), "miAddChart", CellRect(*window, 1, 2).center()));
  ASSERT_EQ(SeriesTitles(window->GraphChart()), std::vector<std::string>{"Re (S2,1) matrix2"});
  EXPECT_DOUBLE_EQ(window->GraphChart().Series(0).GetYValue(1), -0.4);
  EXPECT_EQ(window->GraphView()->crosshairTool().Targets.Ids().back(), window->GraphChart().Series(0).Id());
  EXPECT_EQ(EditText(*window, "edYMin"), "-0.4");

  // A press on a header leaves the data cell current: the next "Add chart"
  // still takes the cell pressed last.
  Press(*window, 2, 2, Qt::LeftButton);
  for (const auto& [column, row] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{0, 0}}) {
    Press(*window, column, row, Qt::LeftButton);
    EXPECT_EQ(Grid(*window)->currentIndex().column(), 2);
    EXPECT_EQ(Grid(*window)->currentIndex().row(), 2);
  }
  ASSERT_TRUE(ChoosePopupItem(viewport, window->GridPopup(), "miAddChart", CellRect(*window, 0, 1).center()));
  EXPECT_EQ(SeriesTitles(window->GraphChart()),
            (std::vector<std::string>{"Re (S2,1) matrix2", "Re (S2,2) matrix2"}));
}

TEST_F(MatrixTest, DisplayChangeRescalesTheThresholdAndResetsTheSlider) {
  auto window = OpenMatrixFile(*this, false);
  QTest::keyClick(Child<QSlider>(*window, "tbTreshold"), Qt::Key_End);
  Choose(*window, "cbDisplay", 1);  // magnitude
  EXPECT_EQ(Child<QLabel>(*window, "lThreshMin")->text(), "0");
  EXPECT_EQ(Child<QLabel>(*window, "lThreshMax")->text(), "0.7");
  EXPECT_EQ(Child<QSlider>(*window, "tbTreshold")->value(), 50);
  EXPECT_EQ(CellText(*window, 1, 2), "0.20000");
}

TEST_F(MatrixTest, NonFiniteValuesTakeNoPartInTheThresholdRange) {
  auto window = MakeWindow();
  // Zero pairs have no finite dB magnitude.
  OpenByMenu(*window, WriteFile("zeros.s2p", "# Hz S RI R 50\n1 0 0 0.5 0 0.5 0 0.1 0\n"));
  EXPECT_EQ(Child<QLabel>(*window, "lThreshMin")->text(), "-20");
  EXPECT_EQ(Child<QLabel>(*window, "lThreshMax")->text(), "-6.0206");
  EXPECT_EQ(CellText(*window, 1, 1), "-INF");
}

// Dark pixels of a cell as painted: its text's ink.
int Ink(const TfmMain& window, int column, int row) {
  const QImage image = Grid(window)->viewport()->grab().toImage();
  const QRect cell = CellRect(window, column, row).adjusted(2, 2, -2, -2);
  int ink = 0;
  for (int y = cell.top(); y <= cell.bottom(); ++y)
    for (int x = cell.left(); x <= cell.right(); ++x) ink += qGray(image.pixel(x, y)) < 128;
  return ink;
}

TEST_F(MatrixTest, DiagonalCellsAreDrawnBold) {
  auto window = MakeWindow();
  // S11 and S21 both 0.5: the same text, once on the diagonal.
  OpenByMenu(*window, WriteFile("same.s2p", "# Hz S RI R 50\n1 0.5 0 0.5 0 0.25 0 0.25 0\n"));
  ShowTab(*window, "tsMatrix");
  Choose(*window, "cbDisplay", kReal);
  // Nothing below the lowest value: nothing highlighted.
  QTest::keyClick(Child<QSlider>(*window, "tbTreshold"), Qt::Key_Home);
  ASSERT_EQ(CellText(*window, 1, 1), CellText(*window, 1, 2));
  EXPECT_FALSE(DrawnRed(*window, 1, 1));
  EXPECT_GT(Ink(*window, 1, 1), Ink(*window, 1, 2));
  EXPECT_GT(Ink(*window, 2, 2), Ink(*window, 2, 1));
}

// A matrix of hundreds of ports shows every cell where the user scrolls to,
// with its hint and its highlight.
TEST_F(MatrixTest, AWideMatrixShowsEveryCellWhereItIsScrolledTo) {
  const int ports = 300;
  std::string text = "# GHz S RI R 50\n1";
  for (int r = 1; r <= ports; ++r)
    for (int c = 1; c <= ports; ++c) text += " " + std::to_string(r) + "." + std::to_string(c) + " 0";
  auto window = MakeWindow();
  NoAutomaticTraces(*window);
  OpenByMenu(*window, WriteFile("wide.s300p", text + "\n"));
  ShowTab(*window, "tsMatrix");
  Choose(*window, "cbDisplay", kReal);
  QTableView* grid = Grid(*window);
  ASSERT_EQ(grid->model()->rowCount(), ports + 1);
  EXPECT_EQ(CellText(*window, 0, ports), QString::number(ports));
  EXPECT_EQ(CellText(*window, 299, 7), "7.29900");  // row 7 (receive), column 299 (source)
  grid->scrollTo(grid->model()->index(7, 299));
  QCoreApplication::processEvents();
  EXPECT_TRUE(grid->viewport()->rect().contains(CellRect(*window, 299, 7).center()));
  EXPECT_EQ(HintOver(*window, 299, 7), "S7,299\n7.299E+000");
  // Threshold in the middle of 1.001 .. 300.3: row 7 lies below it, and
  // "Less" (ticked) highlights what lies below.
  EXPECT_TRUE(DrawnRed(*window, 299, 7));
  SetTicked(*window, "cbShowBelow", false);
  EXPECT_FALSE(DrawnRed(*window, 299, 7));
}

// A matrix of 520 ports (270,400 values, looked through in parts): one
// small value at its far end puts every cell into the scientific form, and
// the threshold spans it; without it every cell is fixed.
TEST_F(MatrixTest, AWideMatrixTakesItsNumberFormFromAValueAtItsFarEnd) {
  const int ports = 520;
  struct Case {
    const char* last;
    QString first, lastShown, lowest;
  } cases[] = {
      {"0.00002", "5.000E-001", "2.000E-005", "0"},  // the label shows four decimals
      {"0.25", "0.50000", "0.25000", "0.25"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.last);
    std::string text = "# GHz S RI R 50\n1";
    for (int k = 0; k < ports * ports - 1; ++k) text += " 0.5 0.5";
    text += std::string(" ") + c.last + " 0.5\n";
    auto window = MakeWindow();
    NoAutomaticTraces(*window);
    SetTicked(*window, "cbScienceFormat", true);
    OpenByMenu(*window, WriteFile("far.s520p", text));
    ShowTab(*window, "tsMatrix");
    Choose(*window, "cbDisplay", kReal);
    EXPECT_EQ(CellText(*window, 1, 1), c.first);
    EXPECT_EQ(CellText(*window, ports, ports), c.lastShown);
    EXPECT_EQ(Child<QLabel>(*window, "lThreshMin")->text(), c.lowest);
    EXPECT_EQ(Child<QLabel>(*window, "lThreshMax")->text(), "0.5");
    // The far cell as the user scrolls to it: drawn, and highlighted as the
    // lowest value below the threshold with "Less" ticked.
    Grid(*window)->scrollTo(Grid(*window)->model()->index(ports, ports));
    QCoreApplication::processEvents();
    EXPECT_TRUE(Grid(*window)->viewport()->rect().contains(CellRect(*window, ports, ports).center()));
    EXPECT_TRUE(DrawnRed(*window, ports, ports));
  }
}

}  // namespace
}  // namespace crvtest
