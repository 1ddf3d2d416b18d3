/*
 * Tests TLimits, a frequency window whose bounds report changes through two callbacks. Counted
 * hooks both callbacks to counters, so each test checks how many events a run of numeric or text
 * setter calls raises and what the bounds then hold.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "data/ulimits.h"

namespace {

struct Counted {
  TLimits limits;
  int fromEvents = 0, toEvents = 0;
  double seenFrom = 0;
  Counted() {
    // The handler reads fromFrequency back, so a matching seenFrom shows the value was stored
    // before the event fired.
    limits.OnFromFrequencyChanged = [this] { ++fromEvents; seenFrom = limits.fromFrequency(); };
    limits.OnToFrequencyChanged = [this] { ++toEvents; };
  }
};

TEST(LimitsTest, InitialWindow) {
  TLimits l;
  // The lower bound starts at the smallest positive subnormal double, not at zero.
  EXPECT_EQ(l.fromFrequency(), std::numeric_limits<double>::denorm_min());
  EXPECT_GT(l.fromFrequency(), 0.0);
  EXPECT_EQ(l.toFrequency(), 1.7e308);
}

TEST(LimitsTest, EventsOnlyOnChangeAfterStore) {
  Counted c;
  c.limits.SetFromFrequency(5);
  EXPECT_EQ(c.fromEvents, 1);
  EXPECT_EQ(c.seenFrom, 5);  // the handler sees the new value
  c.limits.SetFromFrequency(5);
  EXPECT_EQ(c.fromEvents, 1);
  // NaN never compares equal to itself, so each NaN counts as a change: the count goes from 1 to 2
  // to 3.
  c.limits.SetFromFrequency(std::nan(""));
  c.limits.SetFromFrequency(std::nan(""));
  EXPECT_EQ(c.fromEvents, 3);
  c.limits.SetToFrequency(1);  // below from: accepted as it is
  EXPECT_EQ(c.toEvents, 1);
  EXPECT_EQ(c.limits.toFrequency(), 1);
}

TEST(LimitsTest, RangeTexts) {
  // Each text goes to both bounds and either sets both to value with one event each, or changes
  // nothing. A lone decimal comma reads as a point, so "1,5" gives 1.5, but "1,234.5", "1,2,3",
  // units and words are refused.
  struct Case { const char* text; bool changes; double value; } cases[] = {
      {"1,5", true, 1.5},     {"2.5e3", true, 2500}, {" 7", true, 7},
      {"1,234.5", false, 0},  {"", false, 0},        {"10 MHz", false, 0},
      {"abc", false, 0},      {"1,2,3", false, 0},
  };
  for (const auto& c : cases) {
    Counted k;
    k.limits.SetFrom(c.text);
    k.limits.SetTo(c.text);
    EXPECT_EQ(k.fromEvents, c.changes ? 1 : 0) << c.text;
    EXPECT_EQ(k.toEvents, c.changes ? 1 : 0) << c.text;
    if (c.changes) {
      EXPECT_EQ(k.limits.fromFrequency(), c.value) << c.text;
      EXPECT_EQ(k.limits.toFrequency(), c.value) << c.text;
    }
  }
  Counted same;
  // Texts that parse to the same number raise no second event: 3 and 3.0 compare equal.
  same.limits.SetFrom("3");
  same.limits.SetFrom("3.0");
  EXPECT_EQ(same.fromEvents, 1);
}

}  // namespace
