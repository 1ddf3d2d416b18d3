// What the range edits show of values at the ends of the doubles, and the
// slider's arithmetic over spans that overflow.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "data/generalnumber.h"
#include "data/uutils.h"
#include "ui/common/urangeedit.h"

namespace {

constexpr double Max = std::numeric_limits<double>::max();

TEST(RangeEditTextTest, ExponentFormWhereTheFixedFormCouldNotBeReadBack) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {1.5, "1.5"},
      {-2.5, "-2.5"},
      {0, "0"},
      {100, "100"},
      {1e20, "100000000000000000000"},  // long, but read back exactly
      {0.00012, "0.0001"},              // four decimals, as the edits always showed
      {0.00002, "2E-5"},                // would show 0
      {-0.00004, "-4E-5"},
      {1e-300, "1E-300"},
      {2.5e-301, "2.5E-301"},
      {1e300, "1E300"},  // 301 digits would not read back
      {-1e308, "-1E308"},
      {Max, "1.7976931348623157E308"},
      {std::numeric_limits<double>::denorm_min(), "5E-324"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const std::string text = RangeEditText(c.value, '.');
    EXPECT_EQ(text, c.text);
    EXPECT_LE(text.size(), 255u);
    // Read back: the value itself, or the number shown.
    const double read = ReadGraphRangeText(text);
    EXPECT_TRUE(read == c.value || (RangeEditText(read, '.') == text && std::fabs(read - c.value) <= 5e-5));
  }
  // With a comma for the separator, the reading's first comma stands for the point.
  EXPECT_EQ(RangeEditText(2.5e-301, ','), "2,5E-301");
  EXPECT_EQ(ReadGraphRangeText(RangeEditText(2.5e-301, ',')), 2.5e-301);
  EXPECT_EQ(ReadShownNumber(RangeEditText(-1.25e300, ','), ','), -1.25e300);
}

TEST(RangeEditTextTest, FixedFormPastTheLongestNumberTextTurnsToTheExponentForm) {
  // Fixed texts of up to 255 characters stay; longer ones cannot be read.
  const double longest = 9e249;  // 250 digits
  EXPECT_EQ(FloatToStrFine(longest).size(), 250u);
  EXPECT_EQ(FloatToStrFine(1e256), "1E256");
  EXPECT_EQ(FloatToStrFine(-1e300, ','), "-1E300");
  EXPECT_EQ(FloatToStrFine(-Max), "-1.7976931348623157E308");
  EXPECT_EQ(FloatToStrExponent(0.1), "1E-1");
  EXPECT_EQ(FloatToStrExponent(-123.25, ','), "-1,2325E2");
  EXPECT_EQ(FloatToStrExponent(0), "0");
  EXPECT_EQ(FloatToStrExponent(-std::numeric_limits<double>::infinity()), "-Inf");
}

TEST(RangeEditTextTest, TheSliderSpansRangesWhoseWidthOverflows) {
  EXPECT_EQ(SliderValue({-Max, Max}, 50), 0);
  EXPECT_EQ(SliderValue({-Max, Max}, 100), Max);
  EXPECT_EQ(SliderValue({-Max, Max}, 0), -Max);
  EXPECT_DOUBLE_EQ(SliderValue({-1e308, 1e308}, 75), 0.5e308);
  EXPECT_EQ(SliderPosition({-Max, Max}, 0), 50);
  EXPECT_EQ(SliderPosition({-1e308, 1e308}, 0.5e308), 75);
  EXPECT_EQ(SliderPosition({-1e308, 0}, 1e308), 100);  // mirrored, held at the top
  EXPECT_DOUBLE_EQ(SliderValue({0, 1e307}, 37), 3.7e306);
  EXPECT_EQ(SliderPosition({0, 1e307}, 3.7e306), 37);
  // Spans that do not overflow are worked as before.
  EXPECT_DOUBLE_EQ(SliderValue({0, 2}, 37), 0.74);
  EXPECT_EQ(SliderPosition({10, 20}, 15), 50);
}

}  // namespace
