#include "plot/lineclip.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr TDoublePoint Gap{NaN, NaN};
// Far beyond any rectangle, and far enough from overflow that the
// differences of two such coordinates stay finite.
constexpr double Far = 1e300;

bool IsGap(TDoublePoint p) { return std::isnan(p.X) || std::isnan(p.Y); }

bool Inside(TDoublePoint p, const ViewRectangle& area) {
  return p.X >= area.XMin && p.X <= area.XMax && p.Y >= area.YMin && p.Y <= area.YMax;
}

TDoublePoint Bounded(TDoublePoint p) { return {std::clamp(p.X, -Far, Far), std::clamp(p.Y, -Far, Far)}; }

}  // namespace

bool ClipSegment(double& x0, double& y0, double& x1, double& y1, double xLow, double xHigh, double yLow,
                 double yHigh) {
  double t0 = 0.0, t1 = 1.0;
  // Which edge each end is cut at: 0 none, 1 x = xLow, 2 x = xHigh, 3 y = yLow, 4 y = yHigh.
  int edge0 = 0, edge1 = 0;
  const double dx = x1 - x0, dy = y1 - y0;
  auto edge = [&](double p, double q, int which) {
    if (p == 0) return q >= 0;
    const double t = q / p;
    if (p < 0) {
      if (t > t1) return false;
      if (t > t0) {
        t0 = t;
        edge0 = which;
      }
    } else {
      if (t < t0) return false;
      if (t < t1) {
        t1 = t;
        edge1 = which;
      }
    }
    return true;
  };
  if (!edge(-dx, x0 - xLow, 1) || !edge(dx, xHigh - x0, 2) || !edge(-dy, y0 - yLow, 3) ||
      !edge(dy, yHigh - y0, 4))
    return false;
  // A cut end lies on its edge exactly; its other coordinate is taken along
  // the segment from the end nearer that edge, so that a far end (1e300
  // pixels away) costs the near end none of its precision.
  const double ax = x0, ay = y0, bx = x1, by = y1;
  auto cut = [&](int which, double& x, double& y) {
    if (which == 1 || which == 2) {
      x = which == 1 ? xLow : xHigh;
      const bool fromA = std::fabs(x - ax) <= std::fabs(x - bx);
      y = fromA ? ay + (x - ax) * (dy / dx) : by + (x - bx) * (dy / dx);
    } else {
      y = which == 3 ? yLow : yHigh;
      const bool fromA = std::fabs(y - ay) <= std::fabs(y - by);
      x = fromA ? ax + (y - ay) * (dx / dy) : bx + (y - by) * (dx / dy);
    }
  };
  if (edge0 != 0) cut(edge0, x0, y0);
  if (edge1 != 0) cut(edge1, x1, y1);
  return true;
}

std::vector<TDoublePoint> ClipPolyline(std::span<const TDoublePoint> points, const ViewRectangle& area) {
  std::vector<TDoublePoint> out;
  out.reserve(points.size());
  // Whether the last point written ends the line drawn so far (no gap after it).
  bool open = false;
  auto gap = [&] {
    if (open) out.push_back(Gap);
    open = false;
  };
  for (std::size_t i = 0; i < points.size(); ++i) {
    const TDoublePoint p = points[i];
    if (IsGap(p)) {
      gap();
      continue;
    }
    const bool hasPrevious = i > 0 && !IsGap(points[i - 1]);
    if (Inside(p, area)) {
      if (hasPrevious && !open) {
        // Coming back in: the line starts where it enters.
        TDoublePoint a = Bounded(points[i - 1]), b = p;
        if (ClipSegment(a.X, a.Y, b.X, b.Y, area.XMin, area.XMax, area.YMin, area.YMax)) out.push_back(a);
      }
      out.push_back(p);
      open = true;
      continue;
    }
    // Outside: what of the segment from the previous point lies inside.
    if (hasPrevious) {
      TDoublePoint a = Bounded(points[i - 1]), b = Bounded(p);
      if (ClipSegment(a.X, a.Y, b.X, b.Y, area.XMin, area.XMax, area.YMin, area.YMax)) {
        if (!open) out.push_back(a);
        out.push_back(b);
        open = true;
      }
    }
    gap();
  }
  while (!out.empty() && IsGap(out.back())) out.pop_back();
  return out;
}
