#pragma once

#include "plot/tchartseries.h"

// Points joined by straight lines in the order added, each at angle x
// (radians, counter-clockwise from the positive horizontal axis) and
// distance y from the origin: at (y cos x, y sin x) in chart coordinates.
class TPolarSeries : public TChartSeries {
 public:
  TPolarSeries() = default;
  SeriesKind Kind() const override { return SeriesKind::Polar; }
  TDoublePoint GraphPoint(std::size_t index) const override;
};
