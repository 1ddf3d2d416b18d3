/*
 * Checks the two number forms the matrix grid prints: fixed with five decimals, and scientific
 * with a signed three-digit exponent, right-aligned in ten characters. Each table row gives a
 * value with its expected fixed, four-digit and five-digit scientific text. The second test covers
 * the padding of short forms and a chosen decimal separator.
 */
#include <gtest/gtest.h>

#include <limits>

#include "ui/matrix/umatrixformat.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

struct FormatCase {
  double value;
  std::string fixed;
  std::string scientific4;
  std::string scientific5;
};

TEST(MatrixFormatTest, FixedAndScientificForms) {
  // Rounding to five decimals drops the sign of a tiny negative value, so -0.000001 shows as
  // 0.00000. An empty fixed text, as for 2.5e123, means that row's fixed form is not compared.
  const FormatCase cases[] = {
      {-3.21, "-3.21000", "-3.210E+000", "-3.2100E+000"},
      {0.00012, "0.00012", "1.200E-004", "1.2000E-004"},
      {1.23456e-5, "0.00001", "1.235E-005", "1.2346E-005"},
      {-47.0, "-47.00000", "-4.700E+001", "-4.7000E+001"},
      {0.0, "0.00000", "0.000E+000", "0.0000E+000"},
      {-0.000001, "0.00000", "-1.000E-006", "-1.0000E-006"},
      {1e6, "1000000.00000", "1.000E+006", "1.0000E+006"},
      {2.5e123, "", "2.500E+123", "2.5000E+123"},
      {kInf, "INF", "       INF", "       INF"},
      {-kInf, "-INF", "      -INF", "      -INF"},
      {std::numeric_limits<double>::quiet_NaN(), "NAN", "       NAN", "       NAN"},
  };
  for (const FormatCase& c : cases) {
    if (!c.fixed.empty()) EXPECT_EQ(FormatMatrixFixed(c.value), c.fixed) << c.value;
    EXPECT_EQ(FormatMatrixScientific(c.value, 4), c.scientific4) << c.value;
    // The digit count counts every significant digit: 4 gives three decimals (1.235E-005) and 5
    // gives four (1.2346E-005).
    EXPECT_EQ(FormatMatrixScientific(c.value, 5), c.scientific5) << c.value;
  }
}

TEST(MatrixFormatTest, RightAlignedInTenCharactersAndLocaleSeparator) {
  EXPECT_EQ(FormatMatrixScientific(1.5, 2), "  1.5E+000");
  EXPECT_EQ(FormatMatrixScientific(0.5, 4, ','), "5,000E-001");
  EXPECT_EQ(FormatMatrixFixed(-0.25, ','), "-0,25000");
  EXPECT_EQ(FormatMatrixFixed(0.123456), "0.12346");
}

}  // namespace
