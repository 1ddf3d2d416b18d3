#pragma once

#include <span>
#include <vector>

#include "data/types.h"
#include "plot/viewgeometry.h"

// Cutting lines to a rectangle, in pixels: a drawing engine given a point
// millions of pixels away draws garbage (a line to 1e300 fills the plot),
// so lines are cut to a rectangle a little larger than what is shown.

// Cuts the segment (x0, y0)-(x1, y1) to the rectangle [xLow, xHigh] x
// [yLow, yHigh] (Liang-Barsky); false when nothing of it is inside.
bool ClipSegment(double& x0, double& y0, double& x1, double& y1, double xLow, double xHigh, double yLow,
                 double yHigh);

// The line cut to the rectangle: the points inside are kept, each segment
// that leaves it ends where it leaves, one that comes back starts where it
// enters, and a gap (a point with not-a-number coordinates) stands for what
// lies outside. Gaps of the input stay gaps; an infinite coordinate counts
// as very far in its direction.
std::vector<TDoublePoint> ClipPolyline(std::span<const TDoublePoint> points, const ViewRectangle& area);
