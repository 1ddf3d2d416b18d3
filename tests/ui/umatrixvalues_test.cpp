#include "ui/umatrixvalues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "charts/snpfixture.h"
#include "data/usnp.h"

namespace {

constexpr int kDB = 0;
constexpr int kMagnitude = 1;
constexpr int kReal = 3;
constexpr int kImaginary = 4;

std::unique_ptr<TSNP> Parsed(const std::string& text) {
  auto snp = SnpFromText(text);
  EXPECT_NE(snp, nullptr);
  return snp ? std::move(snp) : std::make_unique<TSNP>();
}

// S11 S21 S12 S22 = 0.1 0.2 0.3 0.00001 at 1 Hz and 0.5 -0.4 0.6 0.7 at 2 Hz.
const char* const kTwoPort =
    "# Hz S RI R 50\n"
    "1 0.1 0 0.2 0 0.3 0 0.00001 0\n"
    "2 0.5 0 -0.4 0 0.6 0 0.7 0\n";

TEST(MatrixValuesTest, CellsAreSourceColumnAndReceiveRowInOneNumberForm) {
  auto snp = Parsed(kTwoPort);
  struct Case {
    int point;
    bool science;
    std::string s11, s21, s12, s22;
  } cases[] = {
      {0, true, "1.000E-001", "2.000E-001", "3.000E-001", "1.000E-005"},
      {0, false, "0.10000", "0.20000", "0.30000", "0.00001"},
      {1, true, "0.50000", "-0.40000", "0.60000", "0.70000"},  // nothing small: fixed
  };
  for (const auto& c : cases) {
    const TMatrixCells cells = MatrixCells(*snp, kReal, c.point, c.science, '.');
    ASSERT_EQ(cells.Ports, 2);
    EXPECT_EQ(cells.Text(1, 1), c.s11) << c.point << c.science;
    EXPECT_EQ(cells.Text(1, 2), c.s21) << c.point << c.science;
    EXPECT_EQ(cells.Text(2, 1), c.s12) << c.point << c.science;
    EXPECT_EQ(cells.Text(2, 2), c.s22) << c.point << c.science;
  }
  EXPECT_EQ(MatrixCells(*snp, kReal, 1, false, ',').Text(1, 2), "-0,40000");
  EXPECT_EQ(MatrixCellValue(*snp, kReal, 1, 1, 2), -0.4);
}

TEST(MatrixValuesTest, AShortPointLeavesItsMissingCellsEmpty) {
  auto snp = Parsed(kTwoPort);
  snp->NetworkData.Size = 3;  // the port count of another point, as the grid may leave it
  EXPECT_EQ(MatrixCellValue(*snp, kReal, 0, 3, 3), std::nullopt);
  EXPECT_EQ(MatrixPortCount(*snp, 0), 2);
}

TEST(MatrixValuesTest, ThresholdRangeOverTheWholeFileFromFiniteValuesOnly) {
  auto snp = Parsed(kTwoPort);
  EXPECT_EQ(MatrixThresholdRange(*snp, kReal), (TDoublePoint{-0.4, 0.7}));
  EXPECT_EQ(MatrixThresholdRange(*snp, kMagnitude), (TDoublePoint{0.00001, 0.7}));
  auto zeros = Parsed("# Hz S RI R 50\n1 0 0 0.5 0 0.5 0 0.1 0\n");
  const TDoublePoint db = MatrixThresholdRange(*zeros, kDB);  // the zero pair has no finite dB
  EXPECT_DOUBLE_EQ(db.X, 20 * std::log10(0.1));
  EXPECT_NEAR(db.Y, 20 * std::log10(0.5), 1e-12);
  TSNP empty;
  EXPECT_EQ(MatrixThresholdRange(empty, kDB), (TDoublePoint{0, 0}));
}

// Files large enough to be looked through in parts: the least and the
// greatest value are found wherever they stand, in many points or in the
// many values of one.
TEST(MatrixValuesTest, ThresholdRangeOfLargeFilesFromEveryPart) {
  std::string points = "# Hz S RI R 50\n";
  for (int i = 0; i < 70000; ++i) {
    const char* re = i == 50000 ? "-3" : i == 69999 ? "9" : i % 2 == 0 ? "0.5" : "0.25";
    points += std::to_string(i + 1) + " " + re + " 0\n";
  }
  auto many = Parsed(points);
  EXPECT_EQ(MatrixThresholdRange(*many, kReal), (TDoublePoint{-3, 9}));

  const int ports = 520;
  std::string wide = "# Hz S RI R 50\n1";
  for (int k = 0; k < ports * ports; ++k)
    wide += k == 0 ? " 0 0" : k == 200000 ? " -2 0" : k == ports * ports - 1 ? " 4 0" : " 0.5 0";
  auto one = Parsed(wide + "\n");
  EXPECT_EQ(MatrixThresholdRange(*one, kReal), (TDoublePoint{-2, 4}));
  const TDoublePoint db = MatrixThresholdRange(*one, kDB);  // the zero pair has no finite dB
  EXPECT_DOUBLE_EQ(db.X, 20 * std::log10(0.5));
  EXPECT_DOUBLE_EQ(db.Y, 20 * std::log10(4.0));
}

TEST(MatrixValuesTest, ThresholdFromTheSliderPosition) {
  EXPECT_DOUBLE_EQ(MatrixThreshold({-0.4, 0.7}, 50), 0.15);
  EXPECT_DOUBLE_EQ(MatrixThreshold({-40, -10}, 0), -40);
  EXPECT_DOUBLE_EQ(MatrixThreshold({-40, -10}, 100), -10);
}

TEST(MatrixValuesTest, LessHighlightsValuesBelowTheThresholdAndTheOtherSideOtherwise) {
  struct Case {
    int column, row;
    const char* text;
    double threshold;
    bool bold, lessRed, moreRed;
  } cases[] = {
      {1, 1, "0.10000", 0.15, true, true, false},
      {1, 2, "0.20000", 0.15, false, false, true},
      {1, 2, "0.15000", 0.15, false, false, true},  // equal is not below
      {1, 2, "1,500E-001", 0.15, false, false, true},  // read as shown, "," as "."
      {2, 1, "-INF", 0.15, false, true, false},
      {2, 1, "NAN", 0.15, false, false, false},
      {2, 2, "", 0.0, true, false, false},      // no value, nothing to compare
      {2, 1, "text", 0.1, false, true, false},  // unreadable: counts as 0
      {0, 1, "1", 5, false, false, false},      // headers stay plain
      {1, 0, "1", 5, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.column) + "," + std::to_string(c.row));
    EXPECT_EQ(MatrixCellStyle(c.column, c.row, c.text, c.threshold, true), (TMatrixCellStyle{c.bold, c.lessRed}));
    EXPECT_EQ(MatrixCellStyle(c.column, c.row, c.text, c.threshold, false), (TMatrixCellStyle{c.bold, c.moreRed}));
  }
}

TEST(MatrixValuesTest, HintNamesTheCellReceivePortFirst) {
  auto snp = Parsed(kTwoPort);
  EXPECT_EQ(MatrixCellHint(*snp, kReal, 0, 1, 2, '.'), "S2,1\n2.000E-001");
  EXPECT_EQ(MatrixCellHint(*snp, kImaginary, 1, 2, 1, '.'), "S1,2\n0.0000E+000");
  EXPECT_EQ(MatrixCellHint(*snp, kReal, 7, 1, 1, '.'), "S1,1\n5.000E-001");  // beyond the last point: the last
  EXPECT_EQ(MatrixCellHint(*snp, kReal, 0, 0, 1, '.'), "");
  EXPECT_EQ(MatrixCellHint(*snp, kReal, 0, 3, 1, '.'), "");
  TSNP empty;
  EXPECT_EQ(MatrixCellHint(empty, kReal, 0, 1, 1, '.'), "");
}

}  // namespace
