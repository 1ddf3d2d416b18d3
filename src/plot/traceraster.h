#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "data/types.h"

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
// between the others are that same square again), and a segment is left
// out where every pixel it could cover is covered already.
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

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  bool Covered(int X, int Y) const { return FMask[std::size_t(Y) * std::size_t(FWidth) + std::size_t(X)] != 0; }
  // 1 for a covered pixel, row by row.
  const std::vector<std::uint8_t>& Mask() const { return FMask; }
  // Segments whose pixels were drawn rather than left out.
  std::size_t SegmentsDrawn() const { return FSegmentsDrawn; }

 private:
  struct Segment;
  void DrawSegment(double X0, double Y0, double X1, double Y1, bool Reduced);
  template <bool Transposed>
  void DrawClipped(long long A0, long long B0, long long A1, long long B1, bool Reduced);
  template <bool Transposed>
  bool AllFull(long long FromMajor, long long ToMajor, long long FromMinor, long long ToMinor, int Shift,
               const std::vector<std::uint8_t>& Counts, int FullAt, std::size_t Columns) const;
  void Set(std::size_t Pixel, int X, int Y);

  int FWidth;
  int FHeight;
  int FPen;
  int FBefore;  // pixels of the pen's square before the path's pixel
  int FAfter;   // and after it
  std::vector<std::uint8_t> FMask;
  // Covered pixels of each block of 8 x 8 pixels, and full blocks of each
  // block of 64 x 64: a region whose blocks are full needs no more work.
  std::size_t FBlockColumns;
  std::size_t FSuperColumns;
  std::vector<std::uint8_t> FBlocks;
  std::vector<std::uint8_t> FSupers;
  std::size_t FSegmentsDrawn = 0;
};
