#pragma once

#include <cstddef>
#include <optional>

#include "data/types.h"
#include "plot/chartmapping.h"
#include "plot/chartnotice.h"
#include "plot/targetlist.h"

class TChart;
class TChartSeries;

// What a data-point tool reacts to: the points alone, or also the lines
// between them (a hit on a line reports its nearer end point).
enum class HitTargets { Points, PointsAndLines };

struct PointHit {
  SeriesId Series = NoSeries;
  std::size_t Index = 0;
  double Distance = 0.0;  // pixels from the mouse to the point (or line) hit
  friend bool operator==(const PointHit&, const PointHit&) = default;
};

// The point of one series nearest to a pixel position, within `radius`
// pixels (inclusive). Hidden and empty series and points with a non-finite
// coordinate are never hit; of equally near points the lowest index wins.
std::optional<PointHit> NearestPointOfSeries(const TChartSeries& series, const ChartMapping& mapping,
                                             TDoublePoint pixel, double radius,
                                             HitTargets targets = HitTargets::Points);

// The nearest point over the chart's series that `targets` covers; of equally
// near points the one of the series first in the list wins.
std::optional<PointHit> NearestPoint(const TChart& chart, const ChartMapping& mapping,
                                     TDoublePoint pixel, double radius, const TargetList& series,
                                     HitTargets targets = HitTargets::Points);
