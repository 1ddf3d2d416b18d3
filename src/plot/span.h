#pragma once

#include <optional>
#include <span>

#include "data/types.h"

// Spans are (minimum, maximum) pairs held in a TDoublePoint: X the minimum, Y the maximum.

// (min, max) over the finite values; none when no value is finite.
std::optional<TDoublePoint> FiniteSpan(std::span<const double> values);
// Widens `span` to hold `value`; non-finite values are skipped.
void ExtendSpan(std::optional<TDoublePoint>& span, double value);

// The smallest span holding both; an absent span takes no part.
std::optional<TDoublePoint> MergeSpans(const std::optional<TDoublePoint>& a,
                                       const std::optional<TDoublePoint>& b);

// Views never reach beyond this magnitude, so that every shown value can be drawn.
inline constexpr double MaxViewMagnitude = 1e250;

// Whether [lo, hi] can be shown on an axis: finite, ordered, within
// MaxViewMagnitude, and wide enough to stay distinct in double precision.
bool IsUsableSpan(double lo, double hi);

// Turns any span into a usable one: a reversed span is ordered, ends are
// limited to MaxViewMagnitude, and a zero (or too narrow) span is widened
// around its centre instead of ever being divided by. Non-finite ends count as 0.
TDoublePoint MakeUsableSpan(double lo, double hi);
