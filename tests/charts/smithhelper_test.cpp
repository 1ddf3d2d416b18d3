/*
 * Exercises TSmithHelper from a parsed Touchstone model to drawn traces. Add turns one port's
 * reflections into a TSmithGraph of items scaled by the model's reference resistance. Show draws
 * one trace as a polar series limited to the frequency window in Limits(), with labels in the
 * display unit written only when they are read. The remaining tests cover work split through a
 * part runner, the reuse and reordering of drawn series, the events raised when the window or the
 * unit changes, and the index rules of TSmithGraphs.
 */
#include "charts/usmithhelper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "charts/snpfixture.h"
#include "charts/usmithgrid.h"

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double Pi = 3.141592653589793;

// S22 of the four points: 0, -1, 1 and j; S11 is 0.9 throughout.
const char* const TwoPortFile =
    "# MHz S RI R 50\n"
    "1000 0.9 0 0.5 0 0.5 0 0 0\n"
    "1500 0.9 0 0.5 0 0.5 0 -1 0\n"
    "2000 0.9 0 0.5 0 0.5 0 1 0\n"
    "2500 0.9 0 0.5 0 0.5 0 0 1\n";

TEST(SmithNormalizeTest, ReflectionToNormalisedImpedance) {
  struct Case {
    double a, b, r, i;
  } cases[] = {
      {0, 0, 1, 0},
      {-1, 0, 0, 0},
      {1, 0, 1.7e308, 1.7e308},  // an open: the division is avoided
      {0, 1, 0, 1},
      {0.5, 0, 3, 0},
      {0.9, 0, 19, 0},
  };
  // Normalize gives (1 + G) / (1 - G) for the reflection G = a + jb: G = 0.5 gives 1.5 / 0.5 = 3,
  // G = 0.9 gives 19, and G = j gives (1 + j) / (1 - j) = j.
  for (const auto& c : cases) {
    const TDoublePoint z = TSmithHelper::Normalize(c.a, c.b);
    // The tolerance becomes relative once a value exceeds 1, so the 1.7e308 of the open is checked
    // to about twelve digits.
    EXPECT_NEAR(z.X, c.r, 1e-12 * std::max(1.0, std::fabs(c.r))) << c.a << " " << c.b;
    EXPECT_NEAR(z.Y, c.i, 1e-12 * std::max(1.0, std::fabs(c.i))) << c.a << " " << c.b;
  }
  const TDoublePoint nan = TSmithHelper::Normalize(NaN, 0);
  EXPECT_TRUE(std::isnan(nan.X) && std::isnan(nan.Y));
  const TDoublePoint minusOne = TSmithHelper::Normalize(-1, 0);
  EXPECT_EQ(minusOne.X, 0.0);  // exactly
  EXPECT_EQ(minusOne.Y, 0.0);
}

TEST(SmithHelperTest, AddTakesTheReflectionOfThePort) {
  auto snp = SnpFromText(TwoPortFile);
  ASSERT_TRUE(snp);
  TChart chart;
  TSmithHelper smith(chart);
  // The random colour sequence is reset, its first colour is read, and it is reset again, so the
  // colour Add takes for the trace is that same first colour.
  ResetRandomColor();
  const TColor color = RandomColor();
  ResetRandomColor();
  // Port 1 is the second port, giving S2,2. Add returns the new trace's index and leaves the chart
  // untouched.
  ASSERT_EQ(smith.Add(*snp, 1, "S2,2 amp"), 0);
  EXPECT_EQ(chart.SeriesCount(), 0u);  // nothing drawn yet
  const TSmithGraph& g = smith.Graphs().GetItems(0);
  EXPECT_EQ(g.Title, "S2,2 amp");
  EXPECT_EQ(g.Units, fuMHz);
  EXPECT_EQ(g.Color, color);
  ASSERT_EQ(g.GetCount(), 4);

  struct Expected {
    double frequency, re, im, x, y;
  } expected[] = {
      {1000, 50, 0, NaN, 0},         // the angle of 0 + j0 is not a number
      {1500, 0, 0, -Pi, 50},
      {2000, Inf, Inf, 0, 50},       // 1.7e308 ohm per 50 ohm overflows
      {2500, 0, 50, Pi / 2, 50},
  };
  for (int k = 0; k < 4; ++k) {
    const TSmithDataItem& item = g.GetItem(k);
    const Expected& e = expected[k];
    SCOPED_TRACE(k);
    EXPECT_EQ(item.Frequency, e.frequency);
    if (std::isinf(e.re)) EXPECT_EQ(item.Re, e.re); else EXPECT_NEAR(item.Re, e.re, 1e-9);
    if (std::isinf(e.im)) EXPECT_EQ(item.Im, e.im); else EXPECT_NEAR(item.Im, e.im, 1e-9);
    if (std::isnan(e.x)) EXPECT_TRUE(std::isnan(item.X)); else EXPECT_NEAR(item.X, e.x, 1e-12);
    EXPECT_EQ(item.Y, e.y);
  }
  EXPECT_EQ(g.GetItem(2).Re, Inf);

  ASSERT_EQ(smith.Add(*snp, 0, "S1,1 amp"), 1);
  // S1,1 is 0.9 at every frequency, so Re is 19 × 50 = 950 ohm; the second trace gets index 1.
  EXPECT_NEAR(smith.Graphs().GetItems(1).GetItem(0).Re, 950, 1e-9);
  // An item index past the last throws.
  EXPECT_THROW(g.GetItem(4), std::out_of_range);
}

TEST(SmithHelperTest, ReferenceResistanceScalesImpedanceAndPoints) {
  // reOfOpen is the expected Re of item 2 (G = 1), reOfMatch that of item 0 (G = 0), and radius
  // both the reference returned and the value item 1 must hold.
  struct Case {
    const char* resistance;
    bool usable;
    double reOfOpen, reOfMatch, radius;
  } cases[] = {
      {"50", true, Inf, 50, 50},
      {"1", true, 1.7e308, 1, 1},  // the open stays at 1.7e308
      // Unusable: the traces take the grid's 50 ohm, so they stay on it.
      {"abc", false, Inf, 50, 50},
      {"0", false, Inf, 50, 50},
      {"-50", false, Inf, 50, 50},
      {"inf", false, Inf, 50, 50},
  };
  for (const auto& c : cases) {
    auto snp = SnpFromText(TwoPortFile);
    ASSERT_TRUE(snp);
    // The resistance text replaces the one parsed from the file before Add reads it.
    snp->Options.Resistance = c.resistance;
    TChart chart;
    TSmithHelper smith(chart);
    smith.Add(*snp, 1, "T");
    const TSmithGraph& g = smith.Graphs().GetItems(0);
    SCOPED_TRACE(c.resistance);
    EXPECT_EQ(TSmithHelper::HasUsableReference(*snp), c.usable);
    EXPECT_EQ(TSmithHelper::ReferenceResistance(*snp), c.radius);
    // With 1 ohm the open keeps Normalize's 1.7e308, since multiplying by 1 cannot overflow; with
    // 50 the product overflows to infinity.
    EXPECT_EQ(g.GetItem(2).Re, c.reOfOpen);
    EXPECT_EQ(g.GetItem(0).Re, c.reOfMatch);
    EXPECT_EQ(g.GetItem(1).Y, c.radius);
  }
}

TEST(SmithHelperTest, AddChecksThePortBeforeAppending) {
  auto snp = SnpFromText(TwoPortFile);
  ASSERT_TRUE(snp);
  TChart chart;
  TSmithHelper smith(chart);
  // A two-port has ports 0 and 1 only; any other port returns -1 and appends no trace.
  EXPECT_EQ(smith.Add(*snp, 2, "S3,3 amp"), -1);
  EXPECT_EQ(smith.Add(*snp, -1, "S0,0 amp"), -1);
  EXPECT_EQ(smith.Graphs().GetCount(), 0);
  // A model without points (a failed open) gives a trace without items.
  TSNP empty;
  EXPECT_EQ(smith.Add(empty, 0, "S1,1 old"), 0);
  EXPECT_EQ(smith.Graphs().GetItems(0).GetCount(), 0);
  // A negative port is refused for the empty model as well.
  EXPECT_EQ(smith.Add(empty, -1, "S0,0 old"), -1);
}

// A trace of many points worked out in parts, whatever order they run in,
// holds the items worked out in turn, and draws the same points and labels.
TEST(SmithHelperTest, AddInPartsTakesTheSameItems) {
  std::string text = "# MHz S MA R 50\n";
  // 150000 points in magnitude-angle form: the magnitude text is "0." followed by 1 to 997, so it
  // ranges from 0.1 to 0.997, and the angles run from -180 to 179 degrees.
  for (int i = 0; i < 150000; ++i)
    text += std::to_string(i + 1) + " 0." + std::to_string(1 + i % 997) + " " + std::to_string(i % 360 - 180) + "\n";
  auto snp = SnpFromText(text);
  ASSERT_TRUE(snp);
  TChart inTurnChart, inPartsChart;
  TSmithHelper inTurn(inTurnChart), inParts(inPartsChart);
  int partsRun = 0;
  // The part runner gets the number of parts and a function that works out one part. Running the
  // parts last first shows that the result does not depend on their order. partsRun records how
  // many parts Add asked for.
  inParts.SetPartRunner([&](std::size_t parts, const std::function<void(std::size_t)>& part) {
    for (std::size_t p = parts; p-- > 0;) part(p);  // last first, as threads may
    partsRun += int(parts);
  });
  ASSERT_EQ(inTurn.Add(*snp, 0, "S1,1"), 0);
  ASSERT_EQ(inParts.Add(*snp, 0, "S1,1"), 0);
  // More than one part shows that Add really split the work.
  EXPECT_GT(partsRun, 1);
  const auto& expected = inTurn.Graphs().GetItems(0).Items();
  const auto& items = inParts.Graphs().GetItems(0).Items();
  ASSERT_EQ(items.size(), expected.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    const TSmithDataItem &a = items[i], &b = expected[i];
    // Each field must match exactly, not just within a tolerance.
    ASSERT_TRUE(a.Frequency == b.Frequency && a.Re == b.Re && a.Im == b.Im && a.X == b.X && a.Y == b.Y) << i;
  }
  const TPolarSeries& drawn = inParts.Show(0);
  const TPolarSeries& drawnInTurn = inTurn.Show(0);
  EXPECT_TRUE(drawn.XValues() == drawnInTurn.XValues());
  EXPECT_TRUE(drawn.YValues() == drawnInTurn.YValues());
  // Labels at both ends of the trace and on either side of its middle.
  for (std::size_t i : {std::size_t(0), std::size_t(74999), std::size_t(75000), std::size_t(149999)})
    EXPECT_EQ(drawn.GetLabel(i), drawnInTurn.GetLabel(i)) << i;
}

TEST(SmithHelperTest, ShowDrawsLabelledPolarPoints) {
  auto snp = SnpFromText(TwoPortFile);
  ASSERT_TRUE(snp);
  TChart chart;
  TSmithHelper smith(chart);
  smith.DrawSmithChart(50);
  smith.Add(*snp, 1, "S2,2 amp");
  // Labels follow the display unit, so 1000 MHz reads as 1 GHz.
  ASSERT_TRUE(smith.SetDisplayUnits(fuGHz));
  TPolarSeries& s = smith.Show(0);
  // The 29 grid series plus the one trace.
  ASSERT_EQ(chart.SeriesCount(), 30u);
  EXPECT_EQ(&chart.Series(29), &s);  // the first trace follows the grid
  EXPECT_EQ(chart.FindSeries(s.Id()), &s);
  EXPECT_EQ(s.Title(), "S2,2 amp");
  // Traces are drawn 3 wide, against the grid's width of 1.
  EXPECT_EQ(s.LineWidth(), 3);
  EXPECT_EQ(s.SeriesColor(), smith.Graphs().GetItems(0).Color);
  ASSERT_EQ(s.Count(), 4u);
  EXPECT_EQ(s.GetLabel(0), "Freq: 1 GHz Re: 50 Ohm Im: 0 Ohm");
  EXPECT_EQ(s.GetLabel(1), "Freq: 1.5 GHz Re: 0 Ohm Im: 0 Ohm");
  // The open's infinite impedance prints as +Inf.
  EXPECT_EQ(s.GetLabel(2), "Freq: 2 GHz Re: +Inf Ohm Im: +Inf Ohm");
  EXPECT_EQ(s.GetLabel(3), "Freq: 2.5 GHz Re: 0 Ohm Im: 50 Ohm");
  EXPECT_EQ(s.GetColor(3), clTAColor);
  // The point of a reflection G stands at z0 * G.
  const TDoublePoint short_ = s.GraphPoint(1), open = s.GraphPoint(2), inductive = s.GraphPoint(3);
  EXPECT_NEAR(short_.X, -50, 1e-9);
  EXPECT_NEAR(short_.Y, 0, 1e-9);
  EXPECT_NEAR(open.X, 50, 1e-9);
  EXPECT_NEAR(inductive.X, 0, 1e-9);
  EXPECT_NEAR(inductive.Y, 50, 1e-9);
}

TEST(SmithHelperTest, PointLabel) {
  struct Case {
    double f;
    int units;
    double re, im;
    const char* label;
  } cases[] = {
      {1.5, fuGHz, 25.3, -10.2, "Freq: 1.5 GHz Re: 25.3 Ohm Im: -10.2 Ohm"},
      {1000, fuMHz, 50, 0, "Freq: 1000 MHz Re: 50 Ohm Im: 0 Ohm"},
      {0.00001, fuHz, 1.23456, -0.00004, "Freq: 0 Hz Re: 1.2346 Ohm Im: 0 Ohm"},
      {NaN, fuKHz, -Inf, Inf, "Freq: Nan kHz Re: -Inf Ohm Im: +Inf Ohm"},
  };
  // Values are rounded to four decimals with no trailing zeros: 1.23456 reads 1.2346, and 0.00001
  // and -0.00004 both read 0 with no minus sign. NaN reads Nan and infinities carry a sign.
  for (const auto& c : cases) EXPECT_EQ(SmithPointLabel(c.f, c.units, c.re, c.im), c.label);
}

// Builds a trace in the given unit with one item per frequency. Y is set to 1 and the other fields
// keep their defaults, which later checks label as Re 0 and Im 0.
std::unique_ptr<TSmithGraph> Trace(const std::string& title, int units, std::vector<double> frequencies) {
  auto g = std::make_unique<TSmithGraph>();
  g->Title = title;
  g->Units = units;
  for (double f : frequencies) {
    TSmithDataItem item;
    item.Frequency = f;
    item.Y = 1;
    g->Add(item);
  }
  return g;
}

std::vector<std::string> FrequenciesShown(const TChartSeries& s) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < s.Count(); ++i) {
    const std::string& l = s.GetLabel(i);
    // Each label begins with the six characters "Freq: ", and the text up to the next space is the
    // frequency as shown.
    out.push_back(l.substr(6, l.find(' ', 6) - 6));
  }
  return out;
}

TEST(SmithHelperTest, FrequencyWindowIsInclusive) {
  using Texts = std::vector<std::string>;
  struct Case {
    const char* name;
    int traceUnits, displayUnits;
    double from, to;
    Texts shown;
  } cases[] = {
      {"same unit", fuMHz, fuMHz, 1, 2, Texts{"1", "1.5", "2"}},
      {"converted", fuMHz, fuKHz, 1000, 2000, Texts{"1000", "1500", "2000"}},
      {"one frequency", fuMHz, fuMHz, 1.5, 1.5, Texts{"1.5"}},
      {"reversed window", fuMHz, fuMHz, 2, 1, Texts{}},
      {"undefined trace unit is taken as shown", fuUndefined, fuGHz, 1, 2, Texts{"1", "1.5", "2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TChart chart;
    TSmithHelper smith(chart);
    ASSERT_TRUE(smith.SetDisplayUnits(c.displayUnits));
    // 0.5 and 2.0001 lie just outside a window of 1 to 2, and NaN compares false with both bounds,
    // so at most 1, 1.5 and 2 can show.
    smith.Graphs().Add(Trace("T", c.traceUnits, {0.5, 1, 1.5, 2, 2.0001, NaN}));
    smith.Limits().SetFromFrequency(c.from);
    smith.Limits().SetToFrequency(c.to);
    const TPolarSeries& s = smith.Show(0);
    // In the converted case the trace is in MHz and the window in kHz: 1000 to 2000 kHz is 1 to 2
    // MHz, and the labels show kHz.
    EXPECT_EQ(FrequenciesShown(s), c.shown);
  }
}

// A drawn trace keeps no label texts: each is written when asked for from
// the item it was drawn from and reads as the label stored at drawing would,
// for windows that take items in a run or apart, in every display unit; a
// trace cleared after drawing leaves its drawing's labels readable.
TEST(SmithHelperTest, PointLabelsWrittenOnDemandReadAsStoredOnes) {
  TChart chart;
  TSmithHelper smith(chart);
  // Frequencies as a trace may hold them: out of order, repeated, NaN.
  const std::vector<double> frequencies = {0.5, 1, 1.25, 3, 1.5, 2, 2, NaN, 1.75, 0.00004, 1234.56789};
  auto trace = Trace("T", fuMHz, frequencies);
  std::vector<TSmithDataItem> items;
  for (int i = 0; i < trace->GetCount(); ++i) {
    TSmithDataItem item = trace->GetItem(i);
    // Each item gets its own values. Odd items get small negative Im values near the four-decimal
    // rounding step, and even items get long ones, so that rounding is exercised.
    item.Re = 10.5 * i - 20;
    item.Im = i % 2 ? -1e-5 * i : 123456.78915 / (i + 1);
    item.X = 0.1 * i;
    items.push_back(item);
  }
  // The edited items are copies, so the trace is emptied and refilled with them.
  trace->Clear();
  for (const TSmithDataItem& item : items) trace->Add(item);
  smith.Graphs().Add(std::move(trace));

  struct Window {
    double from, to;
  } windows[] = {{0, 5000}, {1, 2}, {1.25, 1.5}, {3, 3}, {2, 1}};
  for (int units : {fuMHz, fuKHz, fuGHz, fuHz, fuTHz}) {
    ASSERT_TRUE(smith.SetDisplayUnits(units));
    const auto shown = [units](double mhz) { return ConvertUnits(fuMHz, units, mhz); };
    for (const Window& w : windows) {
      SCOPED_TRACE(std::to_string(units) + " " + std::to_string(w.from));
      smith.Limits().SetFromFrequency(shown(w.from));
      smith.Limits().SetToFrequency(shown(w.to));
      const TPolarSeries& s = smith.Show(0);
      std::vector<std::string> stored;
      for (const TSmithDataItem& item : items) {
        const double f = shown(item.Frequency);
        // Expected labels use the same converted comparison in item order, so the drawn series
        // must keep that order.
        if (shown(w.from) <= f && f <= shown(w.to)) stored.push_back(SmithPointLabel(f, units, item.Re, item.Im));
      }
      ASSERT_EQ(s.Count(), stored.size());
      for (std::size_t i = 0; i < stored.size(); ++i) EXPECT_EQ(s.GetLabel(i), stored[i]) << i;
    }
  }
  // With no grid drawn, the trace's series is chart series 0, and a later Show refills that same
  // series.
  const TChartSeries& drawn = chart.Series(0);
  smith.Limits().SetFromFrequency(0);
  smith.Limits().SetToFrequency(1e30);
  smith.Show(0);
  const std::string first = drawn.GetLabel(0);
  // Emptying the trace after drawing must not change what the drawn series reports.
  smith.Graphs().GetItems(0).Clear();
  EXPECT_EQ(drawn.GetLabel(0), first);
  // The last item is item 10: Re = 10.5 × 10 − 20 = 85, and because 10 is even, Im = 123456.78915
  // / 11.
  EXPECT_EQ(drawn.GetLabel(drawn.Count() - 1),
            SmithPointLabel(ConvertUnits(fuMHz, fuTHz, 1234.56789), fuTHz, 10.5 * 10 - 20, 123456.78915 / 11));
}

// Show converts a trace's frequencies in parts that the part runner shares
// out, and draws the items inside the window in order: here a sweep that
// goes up and down, so that the items drawn do not follow one another.
TEST(SmithHelperTest, ShowConvertsInParts) {
  TChart chart;
  TSmithHelper smith(chart);
  std::size_t partsRun = 0;
  smith.SetPartRunner([&](std::size_t parts, const std::function<void(std::size_t)>& part) {
    for (std::size_t p = parts; p-- > 0;) part(p);  // last first, as threads may
    partsRun += parts;
  });
  std::vector<double> frequencies;
  // Offsets of (i mod 2000) millionths of a MHz make the sweep rise and restart every 2000 items.
  // Every seventh item is lifted by 1 MHz, which puts it outside the window.
  for (int i = 0; i < 100000; ++i) frequencies.push_back(2400 + (i % 2000) * 0.000001 + (i % 7 == 3 ? 1 : 0));
  auto trace = Trace("T", fuMHz, frequencies);
  std::vector<TSmithDataItem> items = trace->Items();
  // Each item's X is set to its index, so comparing the drawn XValues with the indices shows which
  // items were drawn, and in what order.
  for (std::size_t i = 0; i < items.size(); ++i) items[i].X = double(i);
  trace->SetItems(items);
  smith.Graphs().Add(std::move(trace));
  for (const int units : {fuGHz, fuMHz, fuTHz, fuKHz, fuHz}) {
    SCOPED_TRACE(units);
    ASSERT_TRUE(smith.SetDisplayUnits(units));
    // The expected items use the same converted bounds and values, so any rounding in the
    // conversion affects both sides alike.
    const double from = ConvertUnits(fuMHz, units, 2400.000123), to = ConvertUnits(fuMHz, units, 2400.001001);
    smith.Limits().SetFromFrequency(from);
    smith.Limits().SetToFrequency(to);
    std::vector<double> expected;
    for (const TSmithDataItem& item : items) {
      const double f = ConvertUnits(fuMHz, units, item.Frequency);
      if (from <= f && f <= to) expected.push_back(item.X);
    }
    partsRun = 0;
    const TPolarSeries& drawn = smith.Show(0);
    EXPECT_GT(partsRun, std::size_t(1));
    ASSERT_EQ(drawn.Count(), expected.size());
    EXPECT_TRUE(drawn.XValues() == expected);
    for (const std::size_t i : {std::size_t(0), expected.size() / 2, expected.size() - 1}) {
      const TSmithDataItem& item = items[std::size_t(expected[i])];
      // The labels show Re and Im as 0 because Trace leaves them at their defaults.
      EXPECT_EQ(drawn.GetLabel(i), SmithPointLabel(ConvertUnits(fuMHz, units, item.Frequency), units, 0, 0));
    }
  }
}

TEST(SmithHelperTest, ShowRefillsTheTracesSeriesAndMovesItToTheEnd) {
  TChart chart;
  TSmithHelper smith(chart);
  smith.DrawSmithChart(50);
  smith.Graphs().Add(Trace("A", fuHz, {1, 2, 3}));
  smith.Graphs().Add(Trace("B", fuHz, {1, 2}));
  // A and B, drawn after the 29 grid series, take chart places 29 and 30.
  const SeriesId a = smith.Show(0).Id();
  const SeriesId b = smith.Show(1).Id();
  // The window now ends at 2 Hz, which leaves A with two items.
  smith.Limits().SetToFrequency(2);
  // The same series, moved to the end and refilled for the new window: the
  // read-out tools hold identities and keep finding it.
  const TPolarSeries& again = smith.Show(0);
  EXPECT_EQ(again.Id(), a);
  EXPECT_EQ(again.Count(), 2u);
  EXPECT_EQ(again.LineWidth(), 3);
  ASSERT_EQ(chart.SeriesCount(), 31u);
  EXPECT_EQ(chart.Series(29).Title(), "B");
  EXPECT_EQ(chart.Series(30).Title(), "A");
  // ShowAll redraws the traces in list order, moving A and then B to the end, so A is back at 29
  // and B at 30.
  smith.ShowAll();
  ASSERT_EQ(chart.SeriesCount(), 31u);
  EXPECT_EQ(chart.Series(29).Id(), a);
  EXPECT_EQ(chart.Series(30).Id(), b);
  // GraphByTitle returns the chart index of the first series whose title matches exactly, letter
  // case included, so an empty title finds grid series 0.
  EXPECT_EQ(smith.GraphByTitle("B"), 30);
  EXPECT_EQ(smith.GraphByTitle("b"), -1);
  EXPECT_EQ(smith.GraphByTitle(""), 0);  // grid series have no title
  // Show takes a trace index; 2 and -1 both lie outside the two traces.
  EXPECT_THROW(smith.Show(2), std::out_of_range);
  EXPECT_THROW(smith.Show(-1), std::out_of_range);
}

TEST(SmithHelperTest, SpanOfTraces) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, std::vector<double>>> traces;
    int units;
    TDoublePoint span;
  } cases[] = {
      {"no trace", {}, fuGHz, {0, 0}},
      {"two traces", {{fuGHz, {1, 3}}, {fuGHz, {2, 6}}}, fuGHz, {1, 6}},
      {"converted", {{fuMHz, {1000, 3000}}, {fuGHz, {2, 6}}}, fuGHz, {1, 6}},
      {"an empty trace takes no part", {{fuGHz, {}}, {fuGHz, {2, 6}}}, fuGHz, {2, 6}},
      {"non-finite frequencies skipped", {{fuGHz, {NaN, 4, Inf}}, {fuGHz, {NaN}}}, fuGHz, {4, 4}},
      {"nothing left", {{fuGHz, {}}, {fuGHz, {NaN}}}, fuGHz, {0, 0}},
  };
  for (const auto& c : cases) {
    TSmithGraphs graphs;
    for (const auto& [units, f] : c.traces) graphs.Add(Trace("T", units, f));
    // GetFreqMinMax converts each trace's frequencies into the given unit and returns {min, max}.
    // Empty traces and non-finite frequencies take no part, and with nothing left the span is {0,
    // 0}.
    EXPECT_EQ(graphs.GetFreqMinMax(c.units), c.span) << c.name;
  }
  EXPECT_EQ(Trace("T", fuHz, {})->GetFreqMinMax(), (TDoublePoint{0, 0}));
  // A single trace's span does not depend on the order of its items.
  EXPECT_EQ(Trace("T", fuHz, {3, 1, 2})->GetFreqMinMax(), (TDoublePoint{1, 3}));
}

TEST(SmithHelperTest, ResetLimitsRaisesBothEventsOnceMore) {
  struct Case {
    const char* name;
    int units;
    bool traces;
    bool alreadySet;
    TDoublePoint window;
    int fromEvents, toEvents;
  } cases[] = {
      {"no trace", fuHz, false, false, {0, 0}, 2, 2},
      {"traces", fuGHz, true, false, {1, 6}, 2, 2},
      {"unchanged", fuGHz, true, true, {1, 6}, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TChart chart;
    TSmithHelper smith(chart);
    smith.SetDisplayUnits(c.units);
    if (c.traces) {
      smith.Graphs().Add(Trace("A", fuGHz, {1, 3}));
      smith.Graphs().Add(Trace("B", fuMHz, {2000, 6000}));
    }
    if (c.alreadySet) {
      smith.Limits().SetFromFrequency(c.window.X);
      smith.Limits().SetToFrequency(c.window.Y);
    }
    int from = 0, to = 0;
    smith.Limits().OnFromFrequencyChanged = [&] { ++from; };
    smith.Limits().OnToFrequencyChanged = [&] { ++to; };
    // ResetLimits sets the window to the traces' span in the display unit, here 1 to 6 GHz from
    // A's 1 to 3 GHz and B's 2000 to 6000 MHz. Each event fires twice when its bound changes and
    // once when it already held the value.
    smith.ResetLimits();
    EXPECT_EQ(smith.Limits().fromFrequency(), c.window.X);
    EXPECT_EQ(smith.Limits().toFrequency(), c.window.Y);
    EXPECT_EQ(from, c.fromEvents);
    EXPECT_EQ(to, c.toEvents);
    EXPECT_EQ(chart.SeriesCount(), 0u);  // nothing redrawn
  }
}

TEST(SmithHelperTest, DisplayUnitChange) {
  TChart chart;
  TSmithHelper smith(chart);
  smith.Graphs().Add(Trace("A", fuMHz, {1500}));
  std::vector<std::string> events;
  smith.Limits().OnFromFrequencyChanged = [&] { events.push_back("from"); };
  smith.Limits().OnToFrequencyChanged = [&] { events.push_back("to"); };
  smith.OnDisplayUnitsChanged = [&] {
    events.push_back("units " + std::to_string(smith.DisplayUnits()) + " series " +
                     std::to_string(chart.SeriesCount()));
  };

  EXPECT_TRUE(smith.SetDisplayUnits(fuHz));  // the current unit: nothing
  EXPECT_TRUE(events.empty());
  // Unit 5 and fuUndefined are refused, and the unit stays as it was.
  EXPECT_FALSE(smith.SetDisplayUnits(5));
  EXPECT_FALSE(smith.SetDisplayUnits(fuUndefined));
  EXPECT_EQ(smith.DisplayUnits(), fuHz);
  EXPECT_TRUE(events.empty());

  // The window is converted first, raising the from and to events. The units event comes before
  // any trace is redrawn, so it sees no series.
  EXPECT_TRUE(smith.SetDisplayUnits(fuGHz));
  EXPECT_EQ(events, (std::vector<std::string>{"from", "to", "units 3 series 0"}));
  EXPECT_EQ(smith.Limits().fromFrequency(), 0.0);  // 4.9e-324 Hz underflows
  // The default upper bound of 1.7e308 Hz reads as 1.7e299 in GHz.
  EXPECT_DOUBLE_EQ(smith.Limits().toFrequency(), 1.7e299);
  ASSERT_EQ(chart.SeriesCount(), 1u);  // every trace redrawn afterwards
  EXPECT_EQ(chart.Series(0).GetLabel(0), "Freq: 1.5 GHz Re: 0 Ohm Im: 0 Ohm");

  smith.Limits().SetFromFrequency(1);
  smith.Limits().SetToFrequency(2);
  events.clear();
  EXPECT_TRUE(smith.SetDisplayUnits(fuMHz));
  EXPECT_EQ(smith.Limits().fromFrequency(), 1000);
  EXPECT_EQ(smith.Limits().toFrequency(), 2000);
  // The trace's series is already on the chart, so the units event sees one series, and the redraw
  // refills it instead of adding another.
  EXPECT_EQ(events, (std::vector<std::string>{"from", "to", "units 2 series 1"}));
  ASSERT_EQ(chart.SeriesCount(), 1u);
  EXPECT_EQ(chart.Series(0).GetLabel(0), "Freq: 1500 MHz Re: 0 Ohm Im: 0 Ohm");
}

TEST(SmithHelperTest, ClearKeepsUnitAndWindow) {
  TChart chart;
  TSmithHelper smith(chart);
  smith.DrawSmithChart(50);
  smith.SetDisplayUnits(fuMHz);
  smith.Limits().SetFromFrequency(1);
  smith.Graphs().Add(Trace("A", fuMHz, {1}));
  smith.Show(0);
  // Clear removes every chart series, grid included, and every trace.
  smith.Clear();
  EXPECT_EQ(chart.SeriesCount(), 0u);
  EXPECT_EQ(smith.Graphs().GetCount(), 0);
  EXPECT_EQ(smith.DisplayUnits(), fuMHz);
  EXPECT_EQ(smith.Limits().fromFrequency(), 1);
}

TEST(SmithHelperTest, GraphsListIndexRules) {
  TSmithGraphs graphs;
  graphs.NewGraph().Title = "A";
  graphs.NewGraph().Title = "B";
  // Delete ignores an index past the end but throws for a negative one, and GetItems throws for
  // any index out of range.
  graphs.Delete(5);  // beyond the count: nothing
  EXPECT_EQ(graphs.GetCount(), 2);
  EXPECT_THROW(graphs.Delete(-1), std::out_of_range);
  EXPECT_THROW(graphs.GetItems(2), std::out_of_range);
  // Deleting index 0 moves B up to index 0.
  graphs.Delete(0);
  EXPECT_EQ(graphs.GetItems(0).Title, "B");
  graphs.Clear();
  EXPECT_EQ(graphs.GetCount(), 0);
}

}  // namespace
