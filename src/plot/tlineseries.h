#pragma once

#include "plot/tchartseries.h"

// Points joined by straight lines in the order added, each at (x, y).
class TLineSeries : public TChartSeries {
 public:
  TLineSeries() = default;
  SeriesKind Kind() const override { return SeriesKind::Line; }
  TDoublePoint GraphPoint(std::size_t index) const override;
};
