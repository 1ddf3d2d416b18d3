/*
 * Finds the series point nearest to a mouse pixel, measuring in image pixels after mapping each
 * graph point through the chart mapping. A sorted line series narrows the scan to an x range by
 * bisection. A large unsorted series searched for points alone asks its point index for the points
 * around the mouse. Every other case scans point by point. NearestPoint runs this search over the
 * covered series and keeps only strictly nearer hits.
 */
#include "plot/hittest.h"

#include <algorithm>
#include <cmath>

#include "plot/pointindex.h"
#include "plot/tchart.h"
#include "plot/tchartseries.h"

namespace {

bool IsFinite(TDoublePoint p) { return std::isfinite(p.X) && std::isfinite(p.Y); }

double Distance(TDoublePoint a, TDoublePoint b) { return std::hypot(a.X - b.X, a.Y - b.Y); }

// Series of fewer points are scanned whole: building an index costs more.
constexpr std::size_t IndexedFrom = 512;
// The index counts points in 32 bits.
constexpr std::size_t IndexedBelow = std::size_t(1) << 32;

// Projects p onto the line through a and b, with the parameter clamped to [0, 1] so that points
// past an end measure to that end; for example, a=(0,0), b=(10,0) and p=(15,3) give t=1.5, clamped
// to 1, and a distance of hypot(5,3).
double SegmentDistance(TDoublePoint p, TDoublePoint a, TDoublePoint b) {
  const double dx = b.X - a.X;
  const double dy = b.Y - a.Y;
  const double lengthSquared = dx * dx + dy * dy;
  // A zero or NaN squared length falls back to the distance to a.
  if (!(lengthSquared > 0)) return Distance(p, a);
  const double t = std::clamp(((p.X - a.X) * dx + (p.Y - a.Y) * dy) / lengthSquared, 0.0, 1.0);
  return Distance(p, {a.X + t * dx, a.Y + t * dy});
}

}  // namespace

std::optional<PointHit> NearestPointOfSeries(const TChartSeries& series, const ChartMapping& mapping,
                                             TDoublePoint pixel, double radius,
                                             HitTargets targets) {
  // A negative or NaN radius, or a non-finite pixel, finds nothing.
  if (!series.Active() || series.IsEmpty() || !(radius >= 0) || !IsFinite(pixel)) {
    return std::nullopt;
  }
  const bool lines = targets == HitTargets::PointsAndLines;
  const bool polar = series.Kind() == SeriesKind::Polar;
  const std::size_t count = series.Count();
  std::size_t first = 0;
  std::size_t last = count;
  const bool sorted = series.Kind() == SeriesKind::Line && series.XAscending();
  if (sorted) {
    // Only points within reach along x can be near: find them by bisection,
    // so that large traces cost little per mouse move.
    const double reach = radius + 1;
    const double low = mapping.XImageToGraph(pixel.X - reach);
    const double high = mapping.XImageToGraph(pixel.X + reach);
    const auto& xs = series.XValues();
    first = static_cast<std::size_t>(std::lower_bound(xs.begin(), xs.end(), low) - xs.begin());
    last = static_cast<std::size_t>(std::upper_bound(xs.begin(), xs.end(), high) - xs.begin());
    // For example, with x values 0, 10 and 20 and a reach covering 12 to 18, the range [2,2) is
    // empty; widening it to [1,3) keeps the segment from 10 to 20.
    if (lines) {
      // A line may cross the reach with both of its ends outside it.
      if (first > 0) --first;
      if (last < count) ++last;
    }
  }

  std::optional<PointHit> best;
  auto consider = [&](std::size_t index, double distance) {
    // The comparison is strict, so in ascending index order the first of equally near hits stays.
    if (distance <= radius && (!best || distance < best->Distance)) {
      best = PointHit{series.Id(), index, distance};
    }
  };
  if (!lines && !sorted && count >= IndexedFrom && count < IndexedBelow) {
    // Only points in the buckets around the mouse can be near; each is
    // measured as below, and of equally near ones the lowest index wins.
    const double reach = radius + 1;
    const TDoublePoint a = mapping.ImageToGraph({pixel.X - reach, pixel.Y - reach});
    const TDoublePoint b = mapping.ImageToGraph({pixel.X + reach, pixel.Y + reach});
    const ViewRectangle area{std::min(a.X, b.X), std::max(a.X, b.X), std::min(a.Y, b.Y), std::max(a.Y, b.Y)};
    // When the reach box overflows in a very wide view, the search falls back to the full scan
    // below.
    if (IsFinite({area.XMin, area.YMin}) && IsFinite({area.XMax, area.YMax})) {
      const auto& points = series.GraphPoints();
      series.PointIndex().ForEachIn(area, [&](std::size_t i) {
        const double distance = Distance(mapping.GraphToImage(points[i]), pixel);
        if (distance <= radius &&
            (!best || distance < best->Distance || (distance == best->Distance && i < best->Index)))
          best = PointHit{series.Id(), i, distance};
      });
      return best;
    }
  }
  bool previousFinite = false;
  TDoublePoint previousImage;
  double previousDistance = 0;
  for (std::size_t i = first; i < last; ++i) {
    const TDoublePoint graph = polar ? series.GraphPoints()[i] : series.GraphPoint(i);
    // A non-finite point also breaks the line, so no segment is joined across it.
    if (!IsFinite(graph)) {
      previousFinite = false;
      continue;
    }
    const TDoublePoint image = mapping.GraphToImage(graph);
    const double distance = Distance(image, pixel);
    if (lines && previousFinite) {
      // A segment hit goes to its nearer end, or to the earlier end on a tie; because the segment
      // is never farther than either end, the later point's own check cannot displace it.
      const bool previousNearer = previousDistance <= distance;
      consider(previousNearer ? i - 1 : i, SegmentDistance(pixel, previousImage, image));
    }
    consider(i, distance);
    previousFinite = true;
    previousImage = image;
    previousDistance = distance;
  }
  return best;
}

std::optional<PointHit> NearestPoint(const TChart& chart, const ChartMapping& mapping,
                                     TDoublePoint pixel, double radius, const TargetList& series,
                                     HitTargets targets) {
  std::optional<PointHit> best;
  for (std::size_t i = 0; i < chart.SeriesCount(); ++i) {
    const TChartSeries& candidate = chart.Series(i);
    if (!series.Covers(candidate.Id())) continue;
    const auto hit = NearestPointOfSeries(candidate, mapping, pixel, radius, targets);
    if (hit && (!best || hit->Distance < best->Distance)) best = hit;
  }
  return best;
}
