/*
 * Checks FloatToStrGeneral, which writes a double with at most 15 significant digits and no
 * trailing zeros. The cases show plain notation for decimal exponents from -5 to 14, and a
 * mantissa followed by "E" and a bare exponent outside that range. Special values are written as
 * "Nan", "Inf" and "-Inf", and the decimal separator can be chosen.
 */
#include "data/generalnumber.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(GeneralNumberTest, PlainWithinTheExponentRangeAndMantissaWithEBeyondIt) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.0, "0"},
      {-0.0, "0"},
      {0.5, "0.5"},
      {25, "25"},
      {-std::acos(0.0), "-1.5707963267949"},  // -pi/2 to 15 digits, the trailing 0 dropped
      {0.00001, "0.00001"},
      {1e-6, "1E-6"},
      {-1.25e-7, "-1.25E-7"},
      {2.5e15, "2.5E15"},
      {1e15, "1E15"},
      {123456789012345.0, "123456789012345"},
      {999999999999999.9, "1E15"},  // rounding carries into the exponent
      {100, "100"},
      {0.1 + 0.2, "0.3"},
      {1.0 / 3.0, "0.333333333333333"},
      {std::numeric_limits<double>::quiet_NaN(), "Nan"},
      {std::numeric_limits<double>::infinity(), "Inf"},
      {-std::numeric_limits<double>::infinity(), "-Inf"},
  };
  // Negative zero is expected to print as "0", without a sign.
  for (const auto& c : cases) EXPECT_EQ(FloatToStrGeneral(c.value), c.text) << c.value;
}

TEST(GeneralNumberTest, UsesTheGivenDecimalSeparator) {
  EXPECT_EQ(FloatToStrGeneral(-2.75, ','), "-2,75");
  EXPECT_EQ(FloatToStrGeneral(3.5e-9, ','), "3,5E-9");
  EXPECT_EQ(FloatToStrGeneral(0.001, ','), "0,001");
}

}  // namespace
