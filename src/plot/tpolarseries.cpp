/*
 * Maps a point's angle and radius to chart coordinates; a negative radius lands opposite.
 */
#include "plot/tpolarseries.h"

#include <cmath>

TDoublePoint TPolarSeries::GraphPoint(std::size_t index) const {
  const double angle = GetXValue(index);
  const double radius = GetYValue(index);
  return {radius * std::cos(angle), radius * std::sin(angle)};
}
