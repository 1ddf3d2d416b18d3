/*
 * Places each point at its stored x and y, unchanged.
 */
#include "plot/tlineseries.h"

TDoublePoint TLineSeries::GraphPoint(std::size_t index) const {
  return {GetXValue(index), GetYValue(index)};
}
