#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "data/types.h"
#include "plot/partrunner.h"

// The pixels a wide line through many points covers on an image, worked out
// without a painter, for traces of far more points than pixels.
//
// Every point is first taken to the device pixel it falls in. A segment
// between two pixels covers, for every pixel of the straight path between
// them (the nearest pixel to the line at each step along the longer axis),
// the square of PenWidth pixels around it; a segment of length zero covers
// the square around its pixel. A point with a non-finite coordinate breaks
// the line.
//
// Drawn reduced, the same pixels come out with much less work: of a run of
// points in one pixel only the first and the last are kept (the segments
// between the others are that same square again), and a segment, or a
// stretch of it, is left out where every pixel it could cover is covered
// already.
class TTraceRaster {
 public:
  TTraceRaster(int Width, int Height, int PenWidth);

  // Draws the line through `points` (device pixels, x to the right, y
  // down) onto what is drawn already.
  void DrawPolyline(std::span<const TDoublePoint> points, bool Reduced = true);
  // The same for points in chart coordinates, each taken to device pixels
  // by x * ScaleX + OffsetX and y * ScaleY + OffsetY.
  struct LinearMap {
    double ScaleX = 1, OffsetX = 0, ScaleY = 1, OffsetY = 0;
  };
  void DrawPolyline(std::span<const TDoublePoint> points, const LinearMap& Map, bool Reduced = true);

  // The same pixels as DrawPolyline reduced, worked out in parts that need
  // not wait for one another: the first LeadPoints points are drawn here,
  // then the stretches of PointsPerPart segments after them on up to Copies
  // copies of this raster, one part of `Run` each, and the copies are put
  // together.
  void DrawPolylineInParts(std::span<const TDoublePoint> points, const LinearMap& Map, std::size_t LeadPoints,
                           std::size_t PointsPerPart, std::size_t Copies, const TPartRunner& Run);

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  bool Covered(int X, int Y) const { return FMask[std::size_t(Y) * std::size_t(FWidth) + std::size_t(X)] != 0; }
  // 1 for a covered pixel, row by row.
  const std::vector<std::uint8_t>& Mask() const { return FMask; }
  // Segments whose pixels were drawn rather than left out.
  std::size_t SegmentsDrawn() const { return FSegmentsDrawn; }

 private:
  struct Segment;
  // Reach0 and Reach1: how far around each end every pixel is covered
  // already (CoveredAround), negative where not known.
  void DrawSegment(double X0, double Y0, double X1, double Y1, bool Reduced, long long Reach0 = -1,
                   long long Reach1 = -1);
  template <bool Transposed>
  void DrawClipped(long long A0, long long B0, long long A1, long long B1, bool Reduced, long long Reach0,
                   long long Reach1);
  // How far around the pixel every pixel is known to be covered (negative:
  // not known for the pixel itself), from the distances worked out last.
  long long CoveredAround(double X, double Y) const;
  // Whether every block that holds a pixel of the rectangle is covered whole.
  bool BlocksFull(long long X0, long long X1, long long Y0, long long Y1) const;
  // The covered pixels of every block, counted from the mask.
  void CountBlocks();
  void UpdateDistances();
  // Counts Added pixels newly covered in the block of pixel (X, Y).
  void AddCovered(int X, int Y, unsigned Added);

  int FWidth;
  int FHeight;
  int FPen;
  int FBefore;  // pixels of the pen's square before the path's pixel
  int FAfter;   // and after it
  std::vector<std::uint8_t> FMask;
  // Covered pixels of each block of 8 x 8 pixels (those beyond the image
  // count as covered), and each block's distance, in blocks, to the nearest
  // block not covered whole: a region far from every gap needs no work.
  std::size_t FBlockColumns;
  std::vector<std::uint8_t> FBlocks;
  std::vector<std::uint16_t> FDistances;
  std::size_t FNewlyFull = 0;  // blocks filled since the distances were worked out
  std::size_t FDistanceRefresh = 8;
  std::size_t FSinceDistances = 0;  // segments looked at since
  std::size_t FSegmentsDrawn = 0;
};
