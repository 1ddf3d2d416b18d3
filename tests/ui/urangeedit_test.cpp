/*
 * Exercises the range-edit helpers through case tables. They cover parsing graph-range text and
 * shown numbers, the refusal rules for axis ranges and the Smith frequency window with their
 * messages, and the mapping between a range and a slider position from 0 to 100.
 */
#include "ui/common/urangeedit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(RangeEditTest, GraphTextsReadTheFirstCommaAsPointAndOtherTextAsZero) {
  // A leading space is accepted. A trailing space, a second comma or any other leftover makes the
  // whole text read as 0, while inf, -Inf and nan spellings pass through.
  const struct {
    const char* text;
    double value;
  } cases[] = {{"1,5", 1.5}, {" 2", 2.0}, {"2 ", 0.0},     {"", 0.0},     {"abc", 0.0},
               {"1,5,7", 0.0}, {"-1e-1", -0.1}, {"1.5", 1.5}, {"inf", kInf}, {"-Inf", -kInf}};
  for (const auto& c : cases) EXPECT_EQ(ReadGraphRangeText(c.text), c.value) << c.text;
  EXPECT_TRUE(std::isnan(ReadGraphRangeText("nan")));
}

// A zero-width pair such as 2..2 is refused for an axis but accepted as a Smith window, while
// infinities and NaN are refused by both.
TEST(RangeEditTest, AxesNeedTwoFiniteEndsApartTheSmithWindowOnlyFiniteOnes) {
  const struct {
    double from, to;
    RangeRefusal axis, window;
  } cases[] = {
      {1, 2, RangeRefusal::None, RangeRefusal::None},
      {2, 1, RangeRefusal::None, RangeRefusal::None},  // passed on as typed
      {2, 2, RangeRefusal::ZeroWidth, RangeRefusal::None},
      {0, 0, RangeRefusal::ZeroWidth, RangeRefusal::None},
      {kInf, 3, RangeRefusal::NotFinite, RangeRefusal::NotFinite},
      {1, kNaN, RangeRefusal::NotFinite, RangeRefusal::NotFinite},
      {-kInf, kInf, RangeRefusal::NotFinite, RangeRefusal::NotFinite},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CheckAxisRange(c.from, c.to), c.axis) << c.from << ".." << c.to;
    // UsableRange is true exactly when CheckAxisRange refuses nothing.
    EXPECT_EQ(UsableRange(c.from, c.to), c.axis == RangeRefusal::None) << c.from << ".." << c.to;
    EXPECT_EQ(CheckFrequencyWindow(c.from, c.to), c.window) << c.from << ".." << c.to;
  }
}

TEST(RangeEditTest, RefusalsSayWhy) {
  EXPECT_EQ(RangeRefusalText("X range", RangeRefusal::ZeroWidth), "X range not applied: both ends are equal");
  EXPECT_EQ(RangeRefusalText("Smith range", RangeRefusal::NotFinite),
            "Smith range not applied: an end is not a finite number");
  EXPECT_EQ(RangeRefusalText("Y range", RangeRefusal::None), "");
}

// Unlike graph text, a shown number must use the given separator, and empty or foreign text gives
// NaN rather than 0.
TEST(RangeEditTest, ShownNumbersReadWithTheLocalesSeparator) {
  EXPECT_EQ(ReadShownNumber("1.3", '.'), 1.3);
  EXPECT_EQ(ReadShownNumber("1,3", ','), 1.3);
  EXPECT_TRUE(std::isnan(ReadShownNumber("1,3", '.')));
  EXPECT_TRUE(std::isnan(ReadShownNumber("", '.')));
  EXPECT_TRUE(std::isnan(ReadShownNumber("abc", '.')));
}

TEST(RangeEditTest, SliderPositionFromTheEditText) {
  // Halves round to even: 1 in 0..200 is 0.5 and gives 0, 3 is 1.5 and gives 2, and 10.125 in
  // 10..20 is 1.25 and gives 1. NaN, minus infinity, an empty span or an infinite end give 50.
  const struct {
    TDoublePoint range;
    double value;
    int position;
  } cases[] = {
      {{10, 20}, 15, 50}, {{10, 20}, 5, 50},     {{10, 20}, 30, 100}, {{10, 20}, kNaN, 50},
      {{10, 20}, 10, 0},  {{10, 20}, 10.125, 1}, {{0, 8}, 0.1, 1},    {{0, 200}, 1, 0},
      {{0, 200}, 3, 2},   {{5, 5}, 5, 50},       {{0, kInf}, 1, 50},  {{10, 20}, -kInf, 50},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SliderPosition(c.range, c.value), c.position) << c.range.X << ".." << c.range.Y << " at " << c.value;
}

// Worked case: 0 + 37/100 * (2 - 0) = 0.74.
TEST(RangeEditTest, SliderValueIsLowPlusTheShareOfTheSpan) {
  EXPECT_DOUBLE_EQ(SliderValue({0, 2}, 37), 0.74);
  EXPECT_DOUBLE_EQ(SliderValue({1, 3}, 0), 1);
  EXPECT_DOUBLE_EQ(SliderValue({1, 3}, 100), 3);
  EXPECT_DOUBLE_EQ(SliderValue({5, 5}, 50), 5);
  EXPECT_DOUBLE_EQ(SliderValue({-40, -10}, 50), -25);
}

}  // namespace
