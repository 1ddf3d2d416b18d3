/*
 * Judges the data traces of a chart against each active goal and writes the yield report text.
 * GoalTest brings a goal's frequencies into the graph's unit once, and IsGood walks a trace's
 * points through it. CountAll sorts every untagged series into the passed or failed list.
 * BuildYieldReport runs CountAll for each goal and appends that goal's text block before the next
 * goal empties the lists.
 */
#include "analysis/uyieldanalisys.h"

#include <algorithm>
#include <charconv>

#include "data/uutils.h"

namespace {

// One goal brought into the graph's unit, ready to judge many points.
class GoalTest {
 public:
  // FLow and FHigh read FFrom and FTo, which works only because members are initialised in
  // declaration order and FFrom and FTo are declared first; reordering the fields would make them
  // read uninitialised values.
  GoalTest(const TGoal& goal, int units)
      : FFrom(ConvertUnits(fuHz, units, goal.FromFrequency())),
        FTo(ConvertUnits(fuHz, units, goal.ToFrequency())),
        FLow(std::min(FFrom, FTo)),
        FHigh(std::max(FFrom, FTo)),
        FStart(goal.Goal()),
        FStop(goal.GoalStop()),
        FUpper(goal.FromAbove),
        FSloped(goal.Sloped) {}

  // On the segment, both ends included; not-a-number never is.
  bool Judges(double x) const { return FLow <= x && x <= FHigh; }

  // A y that is not a number makes both comparisons false, so it fails an upper and a lower limit
  // alike.
  bool FlatPasses(double y) const { return FUpper ? y < FStart : y > FStart; }

  bool SlopedPasses(double x, double y) const {
    if (FFrom == FTo) {
      // A segment of no width is a vertical limit over every value between
      // its ends: passing it means lying beyond both.
      return FUpper ? (y < FStart && y < FStop) : (y > FStart && y > FStop);
    }
    // Linear interpolation along the segment: a goal from 100 to 200 with ends -10 and -20 gives
    // -10 + (-10 * 0.5) = -15 at x = 150.
    const double line = FStart + (FStop - FStart) * ((x - FFrom) / (FTo - FFrom));
    return FUpper ? y < line : y > line;
  }

  bool Sloped() const { return FSloped; }

 private:
  double FFrom, FTo, FLow, FHigh, FStart, FStop;
  bool FUpper, FSloped;
};

std::string IntegerText(int value) {
  char buffer[16];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// Two decimals, correctly rounded, with the given separator.
std::string YieldText(double yield, char separator) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, yield, std::chars_format::fixed, 2);
  std::string text(buffer, result.ptr);
  // to_chars writes '.' whatever the locale, so the chosen separator is swapped in afterwards.
  std::replace(text.begin(), text.end(), '.', separator);
  return text;
}

std::string TitleLines(const std::vector<std::string>& titles) {
  std::string lines;
  // Each title gets a three-blank indent and its own line break; an empty list gives an empty
  // string.
  for (const std::string& title : titles) lines.append("   ").append(title).append(YieldLineBreak);
  return lines;
}

std::string YieldBlock(const TGoal& goal, const TYieldAnalisys& yield, char separator) {
  const std::string_view br = YieldLineBreak;
  std::string block;
  block.append("Goal: ").append(goal.Title).append(" ").append(br);
  block.append("Total: ").append(IntegerText(yield.GetTotalCount())).append(br);
  block.append("Passed: ").append(IntegerText(yield.GetPassedCount())).append(br);
  block.append(TitleLines(yield.Passed())).append(br);
  block.append("Failed: ").append(IntegerText(yield.GetFailedCount())).append(br);
  block.append(TitleLines(yield.Failed())).append(br);
  // Without any data trace the yield would divide by zero, so it is written as a dash.
  if (yield.GetTotalCount() == 0) {
    block.append("Yield: -").append(br).append(br);
  } else {
    // Example: 3 passed out of 4 gives 300 / 4 = 75, written as "75.00".
    const double value = double(yield.GetPassedCount() * 100) / double(yield.GetTotalCount());
    block.append("Yield: ").append(YieldText(value, separator)).append(" %").append(br).append(br);
  }
  return block;
}

}  // namespace

TYieldAnalisys::TYieldAnalisys(const TChart& AChart, int AUnits) : FChart(AChart), FUnits(AUnits) {}

void TYieldAnalisys::CountAll(const TGoal& AGoal) {
  FFailed.clear();
  FPassed.clear();
  for (std::size_t i = 0; i < FChart.SeriesCount(); ++i) {
    const TChartSeries& series = FChart.Series(i);
    // Tagged series, such as goal series, are skipped, so a goal never judges its own drawing.
    if (series.HasTag()) continue;
    (IsGood(AGoal, series) ? FPassed : FFailed).push_back(series.Title());
  }
}

bool TYieldAnalisys::IsGood(const TGoal& AGoal, const TChartSeries& ASerie) const {
  // The goal is converted again for every trace that CountAll tests.
  const GoalTest test(AGoal, FUnits);
  const std::vector<double>& xs = ASerie.XValues();
  const std::vector<double>& ys = ASerie.YValues();
  // Once a point fails the verdict cannot change, so the walk stops there.
  for (std::size_t i = 0; i < xs.size(); ++i) {
    if (!test.Judges(xs[i])) continue;
    // ys is indexed alongside xs, one Y for each X.
    if (!(test.Sloped() ? test.SlopedPasses(xs[i], ys[i]) : test.FlatPasses(ys[i]))) return false;
  }
  return true;
}

bool TYieldAnalisys::CheckSloped(const TGoal& AGoal, double AFreq, double AValue) const {
  // The Sloped flag is not consulted here: any goal is judged against the line between its two end
  // values.
  return GoalTest(AGoal, FUnits).SlopedPasses(AFreq, AValue);
}

TYieldReport BuildYieldReport(const TChart& AChart, const TGoals& AGoals, int AUnits, char DecimalSeparator) {
  TYieldReport report;
  TGoalPtr goal = AGoals.GetFirst();
  // Without a first goal the report holds only the message, and GoalsFound stays false.
  if (!goal) {
    report.Message = std::string(NoGoalsMessage);
    return report;
  }
  report.GoalsFound = true;
  TYieldAnalisys yield(AChart, AUnits);
  // One analysis object serves every goal: CountAll empties its lists each time, so each block is
  // built before the next goal is counted.
  for (; goal; goal = AGoals.GetNext(goal.get())) {
    yield.CountAll(*goal);
    report.Message += YieldBlock(*goal, yield, DecimalSeparator);
  }
  return report;
}
