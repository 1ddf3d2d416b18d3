#include "plot/pointindex.h"

#include <algorithm>
#include <cmath>
#include <limits>

std::size_t TPointIndex::Bucket(double v, double origin, double per, std::size_t count) {
  // The same rounding for the points and for the corners of a search keeps
  // every point inside an area within the buckets searched.
  const double b = std::floor((v - origin) * per);
  if (!(b > 0)) return 0;
  if (b >= double(count - 1)) return count - 1;
  return std::size_t(b);
}

TPointIndex::TPointIndex(std::span<const TDoublePoint> points) {
  constexpr double Inf = std::numeric_limits<double>::infinity();
  ViewRectangle bounds{Inf, -Inf, Inf, -Inf};
  std::size_t finite = 0;
  for (const TDoublePoint& p : points) {
    if (!std::isfinite(p.X) || !std::isfinite(p.Y)) continue;
    bounds.XMin = std::min(bounds.XMin, p.X);
    bounds.XMax = std::max(bounds.XMax, p.X);
    bounds.YMin = std::min(bounds.YMin, p.Y);
    bounds.YMax = std::max(bounds.YMax, p.Y);
    ++finite;
  }
  if (finite == 0) return;
  FBounds = bounds;
  // About two points to a bucket, the buckets as square as the bounds allow.
  const double buckets = std::max(1.0, double(finite) / 2);
  const double width = bounds.Width(), height = bounds.Height();
  double columns = 1, rows = 1;
  if (width > 0 && height > 0) {
    columns = std::sqrt(buckets * width / height);
    rows = buckets / std::max(columns, 1.0);
  } else if (width > 0) {
    columns = buckets;
  } else if (height > 0) {
    rows = buckets;
  }
  FColumns = std::size_t(std::clamp(std::ceil(columns), 1.0, 16384.0));
  FRows = std::size_t(std::clamp(std::ceil(rows), 1.0, 16384.0));
  FPerX = width > 0 ? double(FColumns) / width : 0.0;
  FPerY = height > 0 ? double(FRows) / height : 0.0;
  if (!std::isfinite(FPerX)) FPerX = 0.0;
  if (!std::isfinite(FPerY)) FPerY = 0.0;

  // Counted, then placed: each bucket's points in the order of the series.
  const std::size_t cells = FColumns * FRows;
  FCellStart.assign(cells + 1, 0);
  std::vector<std::uint32_t> cellOf(points.size(), std::uint32_t(cells));
  for (std::size_t i = 0; i < points.size(); ++i) {
    const TDoublePoint& p = points[i];
    if (!std::isfinite(p.X) || !std::isfinite(p.Y)) continue;
    const std::size_t cell = Row(p.Y) * FColumns + Column(p.X);
    cellOf[i] = std::uint32_t(cell);
    ++FCellStart[cell + 1];
  }
  for (std::size_t c = 0; c < cells; ++c) FCellStart[c + 1] += FCellStart[c];
  FIndices.resize(finite);
  std::vector<std::uint32_t> next(FCellStart.begin(), FCellStart.end() - 1);
  for (std::size_t i = 0; i < points.size(); ++i)
    if (cellOf[i] < cells) FIndices[next[cellOf[i]]++] = std::uint32_t(i);
}
