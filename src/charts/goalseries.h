#pragma once

#include <memory>
#include <vector>

#include "data/ugoals.h"
#include "data/uutils.h"
#include "plot/tchart.h"
#include "plot/tlineseries.h"

// Goal masks on a frequency chart, shared by the graph and the statistics
// chart: each active goal is drawn as one line series of four points (tick,
// limit line, tick) tagged with a TTagDescriptor of kind tdkGoal.

inline constexpr double GoalSideMarkPixels = 10.0;
inline constexpr int GoalLineWidth = 3;

// The goal a series draws, or null when it is no goal series.
const TTagDescriptor* GoalTagOf(const TChartSeries& series);
bool IsGoalSeries(const TChartSeries& series);

// The drawing of one goal, not yet on a chart: its polygon with x converted
// from hertz into `units` (the undefined unit keeps hertz values).
std::unique_ptr<TLineSeries> NewGoalSeries(const TGoalPtr& goal, int units);

// Appends one goal series per active goal, in list order; the identities of
// the new series in that order. Side marks are left as the goals give them.
std::vector<SeriesId> AddGoalSeries(TChart& chart, const TGoals& goals, int units);

// Removes every goal series; other series keep their order.
void ClearGoalSeries(TChart& chart);

// Places the end ticks of every goal series GoalSideMarkPixels off the limit
// line in the mapping of the view the chart shows (above the line for an
// upper limit, below it for a lower one). Does nothing while the chart has no
// valid mapping. Returns whether a mapping was available.
//
// While the chart's vertical extent follows its series, the ticks themselves
// move that extent and so the scale they were measured in. The ticks are
// therefore first laid onto their lines, so that ticks of an earlier view
// hold no extent, and the placement is repeated against the resulting view
// until the view stops growing (the change shrinks by about tick length /
// plot height per pass): the ticks come out at the stated length in the view
// actually shown. When only the ticks could give that extent a height (goal
// lines at one level and nothing else), they stay on their lines.
bool PlaceGoalSideMarks(TChart& chart);
