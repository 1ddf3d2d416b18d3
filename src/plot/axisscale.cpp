/*
 * Builds axis scales and picks one for a range from the decimal exponent of its larger end.
 */
#include "plot/axisscale.h"

#include <algorithm>

AxisScale::AxisScale(int exponent) : FExponent(exponent), FPower(std::pow(10.0, std::abs(exponent))) {}

AxisScale AxisScaleFor(double lo, double hi) {
  const double magnitude = std::max(std::fabs(lo), std::fabs(hi));
  if (!std::isfinite(magnitude) || !(magnitude > 0)) return {};
  // Plain ends with a width of at least 1e-200 keep the axis unscaled.
  if (magnitude <= PlainAxisLimit && HalfWidth(lo, hi) >= 0.5 / PlainAxisLimit) return {};
  return AxisScale(int(std::floor(std::log10(magnitude))));
}
