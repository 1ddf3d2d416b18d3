// The S-Matrix tab: number forms, threshold highlighting, hint, the
// frequency slider and "Add chart".
#include <QLabel>
#include <QSlider>
#include <cmath>

#include "charts/uchartinfo.h"
#include "data/usnp.h"
#include "plot/tchart.h"
#include "ui/chartview.h"
#include "ui/window_fixture.h"

namespace crvtest {
namespace {

using MatrixTest = WindowTest;

constexpr int kReal = 3;  // display index of the real part

// matrix2.s2p holds S11 S21 S12 S22 = 0.1 0.2 0.3 0.00001 at 1 Hz and
// 0.5 -0.4 0.6 0.7 at 2 Hz, all real.
std::unique_ptr<TfmMain> OpenMatrixFile(WindowTest& test, bool science) {
  auto window = test.MakeWindow();
  WindowTest::Child<QCheckBox>(*window, "cbScienceFormat")->setChecked(science);
  EXPECT_TRUE(window->OpenFile(WindowTest::Fixture("matrix2.s2p")));
  WindowTest::Child<QComboBox>(*window, "cbDisplay")->setCurrentIndex(kReal);
  return window;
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

TEST_F(MatrixTest, FrequencySliderRefillsAndShowsTheSelectedPoint) {
  auto window = OpenMatrixFile(*this, true);
  auto* edit = Child<QLineEdit>(*window, "edCurrentFrequency");
  EXPECT_EQ(edit->text(), "1");
  window->bNextFreqClick();
  EXPECT_EQ(edit->text(), "2");
  // No value below 0.0001 at this point: the fixed form.
  EXPECT_EQ(CellText(*window, 1, 2), "-0.40000");
  window->bNextFreqClick();  // past the last point: nothing changes
  EXPECT_EQ(Child<QSlider>(*window, "tbFrequency")->value(), 1);
  EXPECT_EQ(edit->text(), "2");

  // A new file selects its own point, whatever the earlier selection.
  ASSERT_TRUE(window->OpenFile(Example("bandpass.s2p")));
  EXPECT_EQ(edit->text(), QString::fromUtf8(window->SNP().NetworkData.GetParameter(1).Frequency()));
}

TEST_F(MatrixTest, ThresholdSpansTheFileAndLessHighlightsValuesBelowIt) {
  auto window = OpenMatrixFile(*this, false);
  EXPECT_DOUBLE_EQ(window->MinThreshold, -0.4);
  EXPECT_DOUBLE_EQ(window->MaxThreshold, 0.7);
  EXPECT_EQ(Child<QLabel>(*window, "lThreshMin")->text(), "-0.4");
  EXPECT_EQ(Child<QLabel>(*window, "lThreshMax")->text(), "0.7");
  auto* slider = Child<QSlider>(*window, "tbTreshold");
  EXPECT_EQ(slider->value(), 50);

  // Threshold 0.15 with the cells 0.1, 0.2, 0.3 and 0.00001.
  slider->setValue(50);
  EXPECT_DOUBLE_EQ(window->GetThreshold(), 0.15);
  EXPECT_EQ(Child<QLineEdit>(*window, "edCurrThresh")->text(), "0.15");
  struct Cell {
    int column, row;
    bool below;
  };
  const Cell cells[] = {{1, 1, true}, {1, 2, false}, {2, 1, false}, {2, 2, true}};
  auto* less = Child<QCheckBox>(*window, "cbShowBelow");
  for (bool ticked : {true, false}) {
    less->setChecked(ticked);
    for (const Cell& c : cells) {
      const TfmMain::TCellStyle style = window->SGPrepareCanvas(c.column, c.row);
      EXPECT_EQ(style.Highlight, ticked ? c.below : !c.below) << c.column << "," << c.row << " less " << ticked;
      EXPECT_EQ(style.Bold, c.column == c.row);
    }
  }
  EXPECT_FALSE(window->SGPrepareCanvas(0, 1).Highlight);

  // A cell equal to the threshold is not below it.
  slider->setValue(0);
  less->setChecked(true);
  window->bNextFreqClick();  // -0.4 now shown in column 1, row 2
  EXPECT_FALSE(window->SGPrepareCanvas(1, 2).Highlight);
}

TEST_F(MatrixTest, HintNamesTheCellAsTraceTitlesDo) {
  auto window = OpenMatrixFile(*this, false);
  EXPECT_EQ(window->SGShowHint(1, 2), "S2,1\n\r2.000E-001");
  EXPECT_TRUE(window->SGShowHint(0, 1).isEmpty());
  EXPECT_TRUE(window->SGShowHint(3, 1).isEmpty());
  Child<QComboBox>(*window, "cbDisplay")->setCurrentIndex(4);  // imaginary: five digits
  EXPECT_EQ(window->SGShowHint(2, 1), "S1,2\n\r0.0000E+000");
}

TEST_F(MatrixTest, AddChartTakesTheCellsTraceThroughTheGuards) {
  auto window = OpenMatrixFile(*this, false);
  NoAutomaticTraces(*window);
  window->miGraphClearClick();
  window->SGMouseDown(1, 2);
  window->miAddChartClick();
  window->miAddChartClick();  // a duplicate title is refused
  ASSERT_EQ(SeriesTitles(window->GraphChart()), std::vector<std::string>{"Re (S2,1) matrix2"});
  EXPECT_DOUBLE_EQ(window->GraphChart().Series(0).GetYValue(1), -0.4);
  EXPECT_EQ(window->GraphView()->crosshairTool().Targets.Ids().back(), window->GraphChart().Series(0).Id());
  EXPECT_EQ(window->GraphView()->hintTool().Targets, window->GraphView()->crosshairTool().Targets);
  EXPECT_EQ(Child<QLineEdit>(*window, "edYMin")->text(), "-0.4");

  // A header press keeps the data cell current.
  window->SGMouseDown(0, 1);
  EXPECT_EQ(Child<QTableWidget>(*window, "SG")->currentColumn(), 1);
}

TEST_F(MatrixTest, DisplayChangeRescalesTheThresholdAndResetsTheSlider) {
  auto window = OpenMatrixFile(*this, false);
  Child<QSlider>(*window, "tbTreshold")->setValue(10);
  Child<QComboBox>(*window, "cbDisplay")->setCurrentIndex(1);  // magnitude
  EXPECT_DOUBLE_EQ(window->MinThreshold, 0.00001);
  EXPECT_DOUBLE_EQ(window->MaxThreshold, 0.7);
  EXPECT_EQ(Child<QSlider>(*window, "tbTreshold")->value(), 50);
  EXPECT_EQ(CellText(*window, 1, 2), "0.20000");
}

TEST_F(MatrixTest, NonFiniteValuesTakeNoPartInTheThresholdRange) {
  auto window = MakeWindow();
  // Zero pairs have no finite dB magnitude.
  const QString path = WriteFile("zeros.s2p", "# Hz S RI R 50\n1 0 0 0.5 0 0.5 0 0.1 0\n");
  ASSERT_TRUE(window->OpenFile(path));
  EXPECT_DOUBLE_EQ(window->MinThreshold, 20 * std::log10(0.1));
  EXPECT_NEAR(window->MaxThreshold, 20 * std::log10(0.5), 1e-12);
  EXPECT_EQ(CellText(*window, 1, 1), "-INF");
}

}  // namespace
}  // namespace crvtest
