#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "data/numread.h"

namespace {

struct NumberCase {
  std::string text;
  bool readable;
  double value;
};

TEST(PlainNumberTest, ReadsValueAndSuccess) {
  const double inf = std::numeric_limits<double>::infinity();
  const NumberCase cases[] = {
      {"1.5", true, 1.5},
      {"  1.5", true, 1.5},       // leading blanks are skipped
      {"1.5 ", false, 0},         // a trailing blank is not
      {"\t1.5", false, 0},        // nor is a leading tab
      {"+2", true, 2},
      {"-2.25", true, -2.25},
      {".5", true, 0.5},
      {"1.", true, 1.0},
      {".", false, 0},
      {"-", false, 0},
      {"", false, 0},
      {"1,5", false, 0},
      {"1.5e3", true, 1500},
      {"1.5E-3", true, 0.0015},
      {"2e+2", true, 200},
      {"1e", false, 0},
      {"1e+", false, 0},
      {"e5", false, 0},
      {"1.2.3", false, 0},
      {"--1", false, 0},
      {"0x10", false, 0},
      {"inf", true, inf},
      {"-INF", true, -inf},
      {"+Inf", true, inf},
      {"infinity", false, 0},
      {"1e400", true, inf},
      {"-1e400", true, -inf},
      {"1e-400", true, 0},
      {"12abc", false, 0},
      {"00012.50", true, 12.5},
  };
  for (const auto& c : cases) {
    double v = -999;
    EXPECT_EQ(ReadPlainNumber(c.text, v), c.readable) << '"' << c.text << '"';
    if (c.readable) {
      EXPECT_EQ(v, c.value) << '"' << c.text << '"';
    }
    EXPECT_EQ(PlainNumberOr0(c.text), c.readable ? c.value : 0.0) << '"' << c.text << '"';
  }
}

TEST(PlainNumberTest, NanInAnyCase) {
  for (const char* text : {"nan", "NaN", "-nan", " NAN"}) {
    double v = 0;
    EXPECT_TRUE(ReadPlainNumber(text, v)) << text;
    EXPECT_TRUE(std::isnan(v)) << text;
  }
}

TEST(PlainNumberTest, TextsLongerThan255AreUnreadable) {
  const std::string ok = "1." + std::string(253, '0');
  const std::string tooLong = "1." + std::string(254, '0');
  double v = 0;
  EXPECT_TRUE(ReadPlainNumber(ok, v));
  EXPECT_EQ(v, 1.0);
  EXPECT_FALSE(ReadPlainNumber(tooLong, v));
  EXPECT_FALSE(ReadPlainNumber(std::string(300, '9'), v));
}

TEST(PlainNumberTest, PrefixStopsWhereTheNumberEnds) {
  EXPECT_EQ(PlainNumberPrefix("1500MHz"), 4u);
  EXPECT_EQ(PlainNumberPrefix("2.4ghz"), 3u);
  EXPECT_EQ(PlainNumberPrefix("1e9"), 3u);
  EXPECT_EQ(PlainNumberPrefix("1eV"), 1u);
  EXPECT_EQ(PlainNumberPrefix("1,5GHz"), 1u);
  EXPECT_EQ(PlainNumberPrefix("GHz"), 0u);
}

}  // namespace
