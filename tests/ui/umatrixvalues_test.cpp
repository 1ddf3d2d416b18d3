#include "ui/matrix/umatrixvalues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "charts/snpfixture.h"
#include "data/usnp.h"

namespace {

constexpr int kDB = 0;
constexpr int kMagnitude = 1;
constexpr int kAngle = 2;
constexpr int kReal = 3;
constexpr int kImaginary = 4;
constexpr int kCapacitance = 6;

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

// Every display of every value, one by one: the range the quick scan must give.
TDoublePoint PlainRange(const TSNP& snp, int display) {
  const TNetworkData& data = snp.NetworkData;
  bool any = false;
  TDoublePoint range;
  for (int i = 0; i < data.GetCount(); ++i) {
    const TNetworkParameter point = data.GetParameter(i);
    for (int j = 0; j < point.GetCount(); ++j) {
      const double v = point.GetPair(j).AsDisplay(display, snp.Options.DataFormat(), data.FrequencyValue(i));
      if (!std::isfinite(v)) continue;
      range = any ? TDoublePoint{std::min(range.X, v), std::max(range.Y, v)} : TDoublePoint{v, v};
      any = true;
    }
  }
  return range;
}

std::string Number(double v) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, v).ptr;
  return std::string(text, end);
}

// `points` points of `pairs` pairs each, the values drawn by `value`.
std::string Network(const char* format, int points, int pairs, const std::function<std::string(int)>& value) {
  std::string text = std::string("# GHz S ") + format + " R 50\n";
  int k = 0;
  for (int i = 0; i < points; ++i) {
    text += std::to_string(i + 1);
    for (int j = 0; j < pairs; ++j, k += 2) text += " " + value(k) + " " + value(k + 1);
    text += "\n";
  }
  return text;
}

// The range is found without converting every value where the display
// allows it; on files of every format and shape, for every display, it is
// the very range the plain value by value scan gives.
TEST(MatrixValuesTest, ThresholdRangeEqualsThePlainScanOfEveryValue) {
  std::mt19937 random(7);
  std::vector<double> drawn(2 * 200000);
  for (double& v : drawn) v = std::uniform_real_distribution<double>(-1.5, 1.5)(random);
  const auto any = [&](int k) { return Number(drawn[std::size_t(k) % drawn.size()]); };
  const auto digit = [&](int k) { return Number(double(int(drawn[std::size_t(k) % drawn.size()] * 6.0)) / 10); };
  const auto positive = [&](int k) { return Number(std::fabs(drawn[std::size_t(k) % drawn.size()])); };
  // Pairs of one power but not one form ((.3,.4), (.5,0), (-.4,-.3)), among
  // zeros, with the smallest and greatest powers a hair from others.
  const auto ties = [](int k) {
    static const char* const values[] = {".3", ".4", ".5", "0", "-.4", "-.3", "0", "0", ".1", ".2",
                                         ".1", ".2000000001", "2", "1", "2.0000000001", "1", "1e-300", "0"};
    return std::string(values[std::size_t(k) % std::size(values)]);
  };
  // Powers that leave the doubles: too small or too large to square.
  const auto extremes = [](int k) {
    static const char* const values[] = {"1e-170", "0", "1e170", "1", ".5", "-.5", "1e-160", "1e-161", "3e153", "0"};
    return std::string(values[std::size_t(k) % std::size(values)]);
  };
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"wide RI", Network("RI", 1, 400 * 400, any)},
      {"wide RI of one digit", Network("RI", 1, 400 * 400, digit)},
      {"wide MA", Network("MA", 1, 400 * 400, positive)},
      {"wide DB", Network("DB", 1, 400 * 400, any)},
      {"RI of many points", Network("RI", 40000, 4, any)},
      {"MA of three points", Network("MA", 3, 9, positive)},
      {"RI ties and zeros", Network("RI", 1, 300 * 300, ties)},
      {"RI ties of few points", Network("RI", 3, 9, ties)},
      {"RI out of range powers", Network("RI", 2, 25, extremes)},
      {"RI all zero", Network("RI", 1, 4, [](int) { return std::string("0"); })},
  };
  for (const Case& c : cases) {
    auto snp = Parsed(c.text);
    for (int display = 0; display < kDisplayFormatCount; ++display) {
      const TDoublePoint quick = MatrixThresholdRange(*snp, display), plain = PlainRange(*snp, display);
      EXPECT_EQ(quick.X, plain.X) << c.name << ", display " << display;
      EXPECT_EQ(quick.Y, plain.Y) << c.name << ", display " << display;
      EXPECT_EQ(std::signbit(quick.X), std::signbit(plain.X)) << c.name << ", display " << display;
    }
  }
}

// The number form check as the grid's cells would make it, one by one.
bool PlainShowsScientific(const TSNP& snp, int display, int point) {
  const int n = MatrixPortCount(snp, point);
  for (int c = 1; c <= n; ++c)
    for (int r = 1; r <= n; ++r) {
      const auto v = MatrixCellValue(snp, display, point, c, r);
      if (v && std::fabs(*v) < 0.0001) return true;
    }
  return false;
}

// One point of `ports` ports, every pair 0.50 0.50 but those listed, which
// are 0.00 0.50: a real part of 0 shows in the scientific form.
std::string WideWithZerosAt(int ports, const std::vector<std::size_t>& zeros) {
  const std::string head = "# GHz S RI R 50\n1";
  std::string text = head;
  for (int k = 0; k < ports * ports; ++k) text += " 0.50 0.50";
  for (std::size_t k : zeros) text.replace(head.size() + 10 * k, 5, " 0.00");
  return text + "\n";
}

// A point of 520 ports holds 270,400 values, looked at a block at a time in
// several parts side by side: a small value is found wherever it stands,
// at the ends of blocks and parts too, and the look stops at none too soon.
TEST(MatrixValuesTest, NumberFormCheckFindsASmallValueWhereverItStands) {
  const int ports = 520;
  const std::size_t last = std::size_t(ports) * ports - 1;
  struct Case {
    std::vector<std::size_t> zeros;
    bool scientific;
  } cases[] = {
      {{}, false},
      {{0}, true},
      {{1}, true},
      {{4095}, true},
      {{4096}, true},
      {{4097}, true},
      {{135199}, true},
      {{135200}, true},
      {{200000}, true},
      {{last - 1}, true},
      {{last}, true},
      {{5, last}, true},
      {{4096, 135200, 200000}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zeros.empty() ? std::string("none") : std::to_string(c.zeros.front()));
    auto snp = Parsed(WideWithZerosAt(ports, c.zeros));
    ASSERT_EQ(MatrixPortCount(*snp, 0), ports);
    EXPECT_EQ(MatrixShowsScientific(*snp, kReal, 0, true), c.scientific);
    EXPECT_EQ(MatrixShowsScientific(*snp, kReal, 0, true), PlainShowsScientific(*snp, kReal, 0));
    EXPECT_FALSE(MatrixShowsScientific(*snp, kReal, 0, false));
  }
}

// Values that show in the scientific form, or just miss it, in every
// display and file format; where the display follows the power of a pair,
// the pairs near the bound are converted and the others are not.
TEST(MatrixValuesTest, NumberFormCheckByDisplayAndFormat) {
  struct Case {
    const char* format;
    int display;
    const char* pair;  // S22; the other pairs are far from small
    bool scientific;
  } cases[] = {
      {"RI", kDB, "0.6 0.8", true},  // 0 dB
      {"RI", kDB, "1.00001 0", true},  // 8.7e-5 dB
      {"RI", kDB, "0.99999 0", true},
      {"RI", kDB, "1.00002 0", false},  // 1.7e-4 dB
      {"RI", kDB, "0.99998 0", false},
      {"RI", kDB, "0 0", false},  // no finite dB
      {"RI", kMagnitude, "0.00009 0", true},
      {"RI", kMagnitude, "0 0.00009", true},
      {"RI", kMagnitude, "1e-170 0", true},  // a power too small for a double
      {"RI", kMagnitude, "0.00011 0", false},
      {"RI", kMagnitude, "1e170 0", false},  // a power too large
      {"RI", kAngle, "1 0", true},
      {"RI", kAngle, "1 0.1", false},
      {"RI", kReal, "0.00005 1", true},
      {"RI", kImaginary, "1 -0.00005", true},
      {"RI", kImaginary, "1 -0.0002", false},
      {"MA", kDB, "0 0", true},  // a magnitude of 0 shows as the least subnormal
      {"MA", kDB, "1 30", true},
      {"MA", kDB, "0.5 0", false},
      {"MA", kMagnitude, "0.00001 30", true},
      {"DB", kDB, "0.00005 30", true},
      {"DB", kMagnitude, "-90 0", true},
      {"DB", kMagnitude, "-70 0", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " display " + std::to_string(c.display) + ": " + c.pair);
    const char* other = std::string(c.format) == "DB" ? "-6 45" : "0.5 0.5";
    auto snp = Parsed(std::string("# Hz S ") + c.format + " R 50\n1 " + other + " " + other + " " + other + " " +
                      c.pair + "\n");
    EXPECT_EQ(MatrixShowsScientific(*snp, c.display, 0, true), c.scientific);
    EXPECT_EQ(PlainShowsScientific(*snp, c.display, 0), c.scientific);
  }
}

// With a port count that is not the point's own (the grid may be left so),
// the cells show other pairs than the first N * N, and the check follows
// the cells.
TEST(MatrixValuesTest, NumberFormCheckFollowsTheCellsOfAnotherPortCount) {
  // S11 S21 S12 S22 of a two-port: only S12 is small.
  auto snp = Parsed("# Hz S RI R 50\n1 0.5 0 0.5 0 0.00001 0 0.5 0\n");
  struct Case {
    int size;
    bool scientific;
  } cases[] = {{2, true}, {3, false}, {1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    snp->NetworkData.Size = c.size;
    EXPECT_EQ(MatrixShowsScientific(*snp, kReal, 0, true), c.scientific);
    EXPECT_EQ(PlainShowsScientific(*snp, kReal, 0), c.scientific);
  }
}

// Five points of 90,000 values each, looked through in parts that end
// inside points: the least and greatest value are found at the ends of
// points, of the file and of its thirds.
TEST(MatrixValuesTest, ThresholdRangeFindsTheEndsAcrossPointsAndParts) {
  const int points = 5, pairs = 300 * 300;
  const std::size_t last = std::size_t(points) * pairs - 1;
  struct Case {
    std::size_t least, greatest;
  } cases[] = {{0, last}, {last, 0}, {89999, 90000}, {149999, 150000}, {300000, 299999}, {359999, 360000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.least) + ", " + std::to_string(c.greatest));
    std::string text = "# GHz S RI R 50\n";
    std::size_t k = 0;
    for (int i = 0; i < points; ++i) {
      text += std::to_string(i + 1);
      for (int j = 0; j < pairs; ++j, ++k) text += k == c.least ? " -2 0" : k == c.greatest ? " 3 0" : " 0.5 0.5";
      text += "\n";
    }
    auto snp = Parsed(text);
    EXPECT_EQ(MatrixThresholdRange(*snp, kReal), (TDoublePoint{-2, 3}));
    EXPECT_EQ(MatrixThresholdRange(*snp, kMagnitude), (TDoublePoint{std::sqrt(0.5), 3}));
    // In dB only the pairs of the least and greatest power are converted.
    for (int display : {kDB, kAngle, kCapacitance}) {
      const TDoublePoint quick = MatrixThresholdRange(*snp, display), plain = PlainRange(*snp, display);
      EXPECT_EQ(quick.X, plain.X) << "display " << display;
      EXPECT_EQ(quick.Y, plain.Y) << "display " << display;
    }
  }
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
