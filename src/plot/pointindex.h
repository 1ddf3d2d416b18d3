#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "data/types.h"
#include "plot/viewgeometry.h"

// The points of a series by where they stand in chart coordinates: a grid
// of buckets over the bounds of the points whose coordinates are finite,
// about two points to a bucket. Chart coordinates do not change with the
// view, so the index lasts until the points do.
class TPointIndex {
 public:
  explicit TPointIndex(std::span<const TDoublePoint> points);

  // Calls visit(index) for every indexed point inside `area` (its edges
  // included), bucket by bucket; points with a non-finite coordinate are
  // never visited.
  template <typename Visit>
  void ForEachIn(const ViewRectangle& area, Visit visit) const {
    if (FIndices.empty() || !(area.XMin <= FBounds.XMax && area.XMax >= FBounds.XMin &&
                              area.YMin <= FBounds.YMax && area.YMax >= FBounds.YMin))
      return;
    const std::size_t c0 = Column(area.XMin), c1 = Column(area.XMax);
    const std::size_t r0 = Row(area.YMin), r1 = Row(area.YMax);
    for (std::size_t r = r0; r <= r1; ++r)
      for (std::size_t c = c0; c <= c1; ++c) {
        const std::size_t cell = r * FColumns + c;
        for (std::uint32_t k = FCellStart[cell]; k < FCellStart[cell + 1]; ++k) visit(std::size_t(FIndices[k]));
      }
  }

 private:
  std::size_t Column(double x) const { return Bucket(x, FBounds.XMin, FPerX, FColumns); }
  std::size_t Row(double y) const { return Bucket(y, FBounds.YMin, FPerY, FRows); }
  static std::size_t Bucket(double v, double origin, double per, std::size_t count);

  ViewRectangle FBounds;
  double FPerX = 0.0;  // buckets per chart unit
  double FPerY = 0.0;
  std::size_t FColumns = 1;
  std::size_t FRows = 1;
  std::vector<std::uint32_t> FCellStart;  // per bucket, and one past the last
  std::vector<std::uint32_t> FIndices;    // bucket by bucket
};
