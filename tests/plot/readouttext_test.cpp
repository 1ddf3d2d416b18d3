/*
 * Tests how a point label is split at the first "||" into a readout part and the rest, and how the
 * status and hint texts are built from a label for each chart kind.
 */
#include "plot/readouttext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct SplitCase {
  std::string Label;
  std::string Readout;
  std::string Rest;
  bool Split;
};

TEST(ReadoutTextTest, LabelSplitsAtTheFirstSeparatorAfterTheFirstCharacter) {
  const std::vector<SplitCase> cases = {
      {"1.5 GHz -3.25||DB |S2,1|  amp", "1.5 GHz -3.25", "DB |S2,1|  amp", true},
      {"a||b||c", "a", "b||c", true},
      {"goal title", "goal title", "", false},
      {"||starts with it", "||starts with it", "", false},
      {"x||", "x", "", true},
      {"", "", "", false},
  };
  for (const auto& c : cases) {
    const PointLabelParts parts = SplitPointLabel(c.Label);
    EXPECT_EQ(parts.Readout, c.Readout) << c.Label;
    EXPECT_EQ(parts.Rest, c.Rest) << c.Label;
    EXPECT_EQ(parts.Split, c.Split) << c.Label;
  }
}

struct ReadoutCase {
  ReadoutChart Chart;
  std::string Label;
  std::string Status;
  std::string Hint;
};

TEST(ReadoutTextTest, StatusAndHintTextsPerChart) {
  const std::vector<ReadoutCase> cases = {
      {ReadoutChart::Graph, "1.5 GHz -3.2||T", "Freq: 1.5 GHz -3.2    T", "    1.5 GHz -3.2"},
      {ReadoutChart::Graph, "a||b||c", "Freq: a    b    c", "    a"},
      {ReadoutChart::Graph, "Goal 1", "Freq: Goal 1", "    Goal 1"},
      {ReadoutChart::Graph, "||x", "Freq:     x", "    ||x"},
      {ReadoutChart::Graph, "a|||b", "Freq: a    |b", "    a"},
      {ReadoutChart::Smith, "Freq: 1.5 GHz Re: 25.3 Ohm Im: -10.2 Ohm",
       "Freq: 1.5 GHz Re: 25.3 Ohm Im: -10.2 Ohm", "    Freq: 1.5 GHz Re: 25.3 Ohm Im: -10.2 Ohm"},
      {ReadoutChart::Smith, "a||b", "a||b", "    a||b"},
      {ReadoutChart::Statistics, "Min: 1  -3", "Min: 1  -3", "    Min: 1  -3"},
      {ReadoutChart::Statistics, "a||b", "a    b", "    a||b"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadoutStatusText(c.Chart, c.Label), c.Status) << c.Label;
    EXPECT_EQ(ReadoutHintText(c.Chart, c.Label), c.Hint) << c.Label;
  }
}

}  // namespace
