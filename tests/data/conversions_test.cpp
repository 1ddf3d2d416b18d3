/*
 * Checks how TDataPair turns a stored pair of numbers into each display view, with the pair read
 * as real and imaginary parts ("RI"), magnitude and angle in degrees ("MA"), or dB and angle
 * ("DB"). A table gives the expected dB, magnitude, angle, real, imaginary, resistance and VSWR
 * values for each input, and ExpectSame compares each view with the right strictness. Further
 * tests cover the frequency-dependent inductance and capacitance views, the AsDisplay index that
 * picks one of the views, and non-finite inputs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "data/datapair.h"

namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNan = std::numeric_limits<double>::quiet_NaN();
// The smallest positive subnormal double, which the "MA 0 45" row expects as its dB value;
// ExpectSame compares it exactly.
const double kTiny = std::numeric_limits<double>::denorm_min();

void ExpectSame(double actual, double expected, const char* what) {
  if (std::isnan(expected)) {
    EXPECT_TRUE(std::isnan(actual)) << what << ": " << actual;
  } else if (std::isinf(expected) || expected == 0.0 || expected == kTiny) {
    EXPECT_EQ(actual, expected) << what;
  } else {
    EXPECT_NEAR(actual, expected, 1e-12 * std::max(1.0, std::fabs(expected))) << what;
  }
}

// One input pair with its format text, followed by the expected result of each of the seven views
// that take no frequency.
struct ConversionCase {
  const char* format;
  double a, b;
  double db, mag, angle, re, im, res, vswr;
};

TEST(ConversionTest, BaseAndDerivedViews) {
  const double s = std::sqrt(0.5);
  const ConversionCase cases[] = {
      // format  a    b      dB        mag   angle   re      im     res          vswr
      {"MA", 0, 45,         kTiny,    0,    45,     0,      0,     1,           1},
      {"RI", 0, 0,          -kInf,    0,    kNan,   0,      0,     1,           1},
      {"RI", 0, 1,          0,        1,    90,     0,      1,     1,           kInf},
      {"RI", 0, -1,         0,        1,    -90,    0,      -1,    1,           kInf},
      {"RI", -1, 0,         0,        1,    -180,   -1,     0,     0,           kInf},
      {"RI", -1, -1,        20 * std::log10(std::sqrt(2.0)), std::sqrt(2.0), -135, -1, -1, 0, (1 + std::sqrt(2.0)) / (1 - std::sqrt(2.0))},
      {"RI", -1, 1,         20 * std::log10(std::sqrt(2.0)), std::sqrt(2.0), 135, -1, 1, 0, (1 + std::sqrt(2.0)) / (1 - std::sqrt(2.0))},
      {"RI", 1, 0,          0,        1,    0,      1,      0,     0,           kInf},
      {"RI", 0.5, 0.5,      20 * std::log10(s), s, 45, 0.5, 0.5,  3,           (1 + s) / (1 - s)},
      {"DB", 0, 0,          0,        1,    0,      1,      0,     0,           kInf},
      {"MA", 2, 0,          20 * std::log10(2.0), 2, 0, 2,   0,     -3,          -3},
      {"MA", 0.5, 180,      20 * std::log10(0.5), 0.5, 180, -0.5, 0.5 * std::sin(M_PI), 1.0 / 3.0, 3},
      {"DB", -6, 90,        -6,       std::pow(10.0, -0.3), 90, std::pow(10.0, -0.3) * std::cos(M_PI / 2), std::pow(10.0, -0.3), (1 + std::pow(10.0, -0.3) * std::cos(M_PI / 2)) / (1 - std::pow(10.0, -0.3) * std::cos(M_PI / 2)), (1 + std::pow(10.0, -0.3)) / (1 - std::pow(10.0, -0.3))},
      // An unknown format text takes the first number for every "a" view.
      {"ma", 0.5, 30,       0.5,      0.5,  30,     0.5,    30,    3,           3},
      {"", 2, 7,            2,        2,    7,      2,      7,     -3,          -3},
  };
  for (const auto& c : cases) {
    const TDataPair p{c.a, c.b};
    // One row checks seven views, so the trace tags every failure with that row's format and
    // inputs.
    SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.a) + " " + std::to_string(c.b));
    ExpectSame(p.AsDBMagnitude(c.format), c.db, "dB");
    ExpectSame(p.AsMagnitude(c.format), c.mag, "magnitude");
    ExpectSame(p.AsAngle(c.format), c.angle, "angle");
    ExpectSame(p.AsReal(c.format), c.re, "real");
    ExpectSame(p.AsImaginary(c.format), c.im, "imaginary");
    ExpectSame(p.AsRes(c.format), c.res, "resistance");
    ExpectSame(p.AsVSWR(c.format), c.vswr, "VSWR");
  }
}

// cos(M_PI / 2) in double precision is about 6.1e-17, not 0. The real part at 90 degrees is
// therefore about 0.708 * 6.1e-17, which is nonzero but smaller than 1e-16.
TEST(ConversionTest, DbRealPartAtNinetyDegreesIsTinyButNotZero) {
  const TDataPair p{-3, 90};
  const double re = p.AsReal("DB");
  EXPECT_NE(re, 0.0);
  EXPECT_LT(std::fabs(re), 1e-16);
}

// Inductance is expected as imaginary / (2 pi f), and capacitance as -1 / (2 pi f * imaginary).
// For example, b = 2 at f = 3 gives an inductance of 2 / (6 pi), about 0.106. A zero frequency or
// a zero imaginary part is expected to give 0 instead of a division by zero.
TEST(ConversionTest, InductanceAndCapacitanceUseTheFrequency) {
  const double twoPi = 6.283185307179586;
  struct Case { double a, b, freq, inductance, capacitance; } cases[] = {
      {0.5, 2, 1.0, 2 / twoPi, -1 / (twoPi * 1.0 * 2)},
      {0.5, 2, 3.0, 2 / (twoPi * 3), -1 / (twoPi * 3.0 * 2)},
      {0.5, -4, 0.5, -4 / (twoPi * 0.5), -1 / (twoPi * 0.5 * -4)},
      {0.5, 2, 0.0, 0, 0},    // frequency 0
      {0.5, 0, 2.0, 0, 0},    // imaginary part 0
  };
  for (const auto& c : cases) {
    const TDataPair p{c.a, c.b};
    EXPECT_DOUBLE_EQ(p.AsInductance("RI", c.freq), c.inductance) << c.b << " @ " << c.freq;
    EXPECT_DOUBLE_EQ(p.AsCapacity("RI", c.freq), c.capacitance) << c.b << " @ " << c.freq;
  }
}

TEST(ConversionTest, DisplayIndexSelectsTheConversion) {
  const TDataPair p{0.3, 0.4};
  const double f = 2.0;
  // Lists the views in index order: dB, magnitude, angle, real, imaginary, inductance,
  // capacitance, resistance, VSWR.
  const double expected[kDisplayFormatCount] = {
      p.AsDBMagnitude("RI"), p.AsMagnitude("RI"), p.AsAngle("RI"), p.AsReal("RI"), p.AsImaginary("RI"),
      p.AsInductance("RI", f), p.AsCapacity("RI", f), p.AsRes("RI"), p.AsVSWR("RI")};
  // Each index must give a result bit-identical to the matching direct call, and index 9 must give
  // NaN.
  for (int i = 0; i < kDisplayFormatCount; ++i) EXPECT_EQ(p.AsDisplay(i, "RI", f), expected[i]) << i;
  EXPECT_TRUE(std::isnan(p.AsDisplay(9, "RI", f)));
  EXPECT_STREQ(kDisplayFormatNames[0], "Magnitude (DB)");
  EXPECT_STREQ(kDisplayFormatNames[7], "R-eqv-UnNorm (dev)");
  EXPECT_STREQ(kDisplayFormatNames[8], "VSWR");
}

// A NaN real part carries through to the angle and the magnitude. An infinite real part gives
// +infinity dB. A negative "MA" magnitude gives NaN dB, because the logarithm of a negative number
// is NaN.
TEST(ConversionTest, NonFiniteInputsPassThrough) {
  const TDataPair nan{kNan, 1};
  EXPECT_TRUE(std::isnan(nan.AsAngle("RI")));
  EXPECT_TRUE(std::isnan(nan.AsMagnitude("RI")));
  const TDataPair inf{kInf, 0};
  EXPECT_EQ(inf.AsDBMagnitude("RI"), kInf);
  const TDataPair negative{-1, 0};
  EXPECT_TRUE(std::isnan(negative.AsDBMagnitude("MA")));  // log of a negative
}

}  // namespace
