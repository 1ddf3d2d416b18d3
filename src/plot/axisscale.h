#pragma once

#include <cmath>

#include "plot/span.h"

// How an axis of the chart view holds its values: divided by a power of
// ten when the view lies beyond what the drawing library takes (ends or
// widths beyond about 1e250, widths below about 1e-280), so that the axis
// works on numbers near 1 and its tick labels show the values times that
// power.
class AxisScale {
 public:
  AxisScale() = default;
  // The axis holds value * 10^-exponent.
  explicit AxisScale(int exponent);

  int Exponent() const { return FExponent; }
  // The axis coordinate of a value; a finite value whose coordinate would
  // overflow is held at the largest double of its sign.
  double ToAxis(double value) const {
    if (FExponent == 0) return value;
    const double coordinate = FExponent > 0 ? value / FPower : value * FPower;
    return std::isfinite(value) ? ClampToFinite(coordinate) : coordinate;
  }
  // The value of an axis coordinate.
  double FromAxis(double coordinate) const {
    if (FExponent == 0) return coordinate;
    return FExponent > 0 ? coordinate * FPower : coordinate / FPower;
  }
  friend bool operator==(const AxisScale& a, const AxisScale& b) { return a.FExponent == b.FExponent; }

 private:
  int FExponent = 0;
  double FPower = 1.0;  // 10^|exponent|, a normal double for every exponent used
};

// Ends up to this magnitude, and widths from its inverse on, are shown
// unscaled: well inside what the drawing library takes.
inline constexpr double PlainAxisLimit = 1e200;

// The scale of an axis showing [lo, hi] (finite, lo < hi): none while the
// ends and the width are plain; otherwise the power of ten of the larger
// end's magnitude, which brings that end between 1 and 10.
AxisScale AxisScaleFor(double lo, double hi);
