/*
 * Checks SortExtended against std::sort on whole arrays of many shapes and sizes, and checks that
 * AnyQuickSort changes only the index range it is given.
 */
#include "analysis/anysort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

TEST(AnySortTest, SortExtendedSortsWholeArraysAscending) {
  struct Case {
    const char* name;
    std::vector<double> values;
  };
  std::vector<Case> cases = {
      {"empty", {}},
      {"one", {4.5}},
      {"sorted", {1, 2, 3, 4, 5}},
      {"reversed", {5, 4, 3, 2, 1}},
      {"repeats", {2, 1, 2, 1, 2, 1}},
      {"all equal", {7, 7, 7, 7}},
      {"negative and fractions", {-0.5, 3.25, -10, 0, 1e9, -1e-9}},
  };
  // Organ pipe and sawtooth shapes split badly around a middle pivot.
  Case pipe{"organ pipe", {}};
  // Rises from 0 to 4999 and then falls from 5000 to 1, giving 10000 values.
  for (int i = 0; i < 5000; ++i) pipe.values.push_back(i);
  for (int i = 5000; i > 0; --i) pipe.values.push_back(i);
  cases.push_back(pipe);
  Case saw{"sawtooth", {}};
  // Only 17 distinct values repeat across 20000 entries, which makes many equal keys.
  for (int i = 0; i < 20000; ++i) saw.values.push_back(i % 17);
  cases.push_back(saw);
  Case random{"random", {}};
  // The fixed seed makes the random case identical on every run.
  std::mt19937 g(5);
  std::uniform_real_distribution<double> d(-1e6, 1e6);
  for (int i = 0; i < 10000; ++i) random.values.push_back(d(g));
  cases.push_back(random);

  for (Case& c : cases) {
    std::vector<double> expected = c.values;
    std::sort(expected.begin(), expected.end());
    SortExtended(c.values);
    EXPECT_EQ(c.values, expected) << c.name;
  }
}

// Both bounds are inclusive. Indices 2 to 5 hold 7, 6, 5 and 4 and become 4, 5, 6 and 7, while 9,
// 8 and the last 3 stay where they are.
TEST(AnySortTest, AnyQuickSortSortsOnlyItsRange) {
  std::vector<double> values = {9, 8, 7, 6, 5, 4, 3};
  AnyQuickSort(values, 2, 5);
  EXPECT_EQ(values, (std::vector<double>{9, 8, 4, 5, 6, 7, 3}));
  // An empty or reversed range changes nothing.
  AnyQuickSort(values, 3, 2);
  // A one-element range is already sorted.
  AnyQuickSort(values, 5, 5);
  EXPECT_EQ(values, (std::vector<double>{9, 8, 4, 5, 6, 7, 3}));
}

}  // namespace
