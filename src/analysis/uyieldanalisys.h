#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/ugoals.h"
#include "plot/tchart.h"

// Tests the data traces of the graph against one goal at a time. The goal's
// frequencies (hertz) are brought into the graph's unit first, as its goal
// series is drawn, so a trace is judged against the line the user sees.
//
// A point is judged when its frequency lies on the goal's segment, both ends
// included, whichever end is the lower; it passes an upper limit only
// strictly below the goal line at its frequency, a lower limit only strictly
// above it. A value that is not a number fails.
//
// A sloped goal whose two ends fall on one frequency in the graph's unit is
// a vertical limit there, over every value between its end values: a point
// at that frequency passes an upper limit only strictly below both end
// values, a lower limit only strictly above both.
class TYieldAnalisys {
 public:
  // The graph chart and the unit of its X values; both are only read.
  TYieldAnalisys(const TChart& AChart, int AUnits);

  int Units() const { return FUnits; }
  // Titles of the traces that passed / failed the last tested goal, in chart order.
  const std::vector<std::string>& Passed() const { return FPassed; }
  const std::vector<std::string>& Failed() const { return FFailed; }

  // Empties both lists, then tests every data trace (a series without a tag)
  // in chart order; goal series are neither tested nor listed.
  void CountAll(const TGoal& AGoal);
  // Whether every judged point of ASerie passes; a trace with no point on
  // the goal's segment passes.
  bool IsGood(const TGoal& AGoal, const TChartSeries& ASerie) const;
  // Whether (AFreq, AValue) lies on the passing side of the sloped goal's line.
  bool CheckSloped(const TGoal& AGoal, double AFreq, double AValue) const;

  int GetPassedCount() const { return int(FPassed.size()); }
  int GetFailedCount() const { return int(FFailed.size()); }
  int GetTotalCount() const { return GetPassedCount() + GetFailedCount(); }

 private:
  const TChart& FChart;
  int FUnits;
  std::vector<std::string> FPassed;
  std::vector<std::string> FFailed;
};

inline constexpr std::string_view NoGoalsMessage = "No goals found !";
// Every line of the report ends with a line feed and then a carriage return;
// the window that shows it draws each pair as one line break.
inline constexpr std::string_view YieldLineBreak = "\n\r";

// The text of the yield report: one block per active goal in list order, or
// NoGoalsMessage when no goal is active (GoalsFound false).
struct TYieldReport {
  bool GoalsFound = false;
  std::string Message;
};

// Runs the yield of every active goal against the data traces of AChart,
// whose X values are in unit AUnits. Lines end with YieldLineBreak; the
// yield is written with two decimals and DecimalSeparator, and as "-" when
// the graph holds no data trace.
TYieldReport BuildYieldReport(const TChart& AChart, const TGoals& AGoals, int AUnits,
                              char DecimalSeparator = '.');
