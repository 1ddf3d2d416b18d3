#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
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

  // The same pixels as DrawPolyline reduced, worked out in parts of `Run`
  // that need not wait for one another:
  // - the first LeadPoints points are drawn band by band, the image cut
  //   into about Bands bands of rows, each a part by itself;
  // - every later segment is looked at against what they cover, in
  //   stretches of PointsPerPart segments, one part each, and the pixels
  //   it would add are noted;
  // - the pixels noted are set at the end.
  // The lead covers most of what a dense trace covers, so that few pixels
  // are left to add; the looks, the bulk of the work, only read.
  void DrawPolylineInParts(std::span<const TDoublePoint> points, const LinearMap& Map, std::size_t LeadPoints,
                           std::size_t PointsPerPart, std::size_t Bands, const TPartRunner& Run);

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  bool Covered(int X, int Y) const { return FMask[std::size_t(Y) * std::size_t(FWidth) + std::size_t(X)] != 0; }
  // 1 for a covered pixel, row by row.
  const std::vector<std::uint8_t>& Mask() const { return FMask; }
  // Segments whose pixels were drawn rather than left out (a segment drawn
  // in parts counts once for each part that drew some of it).
  std::size_t SegmentsDrawn() const { return FSegmentsDrawn; }

 private:
  template <bool Transposed>
  class Path;

  // The rows Top .. Bottom - 1 of Whole, as a raster of their own: only
  // those rows are drawn and looked at, and what lies beyond them counts as
  // covered, as what lies beyond the image does.
  TTraceRaster(const TTraceRaster& Whole, int Top, int Bottom);
  // Draws onto this raster with Draw(band), band by band (one part of Run
  // each), on bands of Rows rows, a multiple of the blocks' size.
  void DrawInBands(std::size_t Rows, const TPartRunner& Run, const std::function<void(TTraceRaster&)>& Draw);
  // The blocks' counts from the mask, and the squares to be worked out.
  void StartBlocks();

  // Calls Visit(x0, y0, x1, y1, known0, known1) for each segment of the line
  // that may add a pixel to the rows held (for all of them, not Reduced):
  // the ends in whole device pixels, and how many steps from either end
  // are known covered already (KnownCovered).
  template <typename Visit>
  void Segments(std::span<const TDoublePoint> points, const LinearMap& Map, bool Reduced, Visit visit) const;
  // Cuts the segment to where the pen's square may reach into the image
  // (what is known covered then no longer holds); false when it never
  // does.
  bool Clip(double& X0, double& Y0, double& X1, double& Y1, long long& Known0, long long& Known1) const;
  // Clips the segment and hands its path (along its longer axis) to Use;
  // false when nothing of it is left.
  template <typename Use>
  bool OnPath(double X0, double Y0, double X1, double Y1, long long Known0, long long Known1, Use use) const;
  void DrawSegment(double X0, double Y0, double X1, double Y1, bool Reduced, long long Known0 = -1,
                   long long Known1 = -1);
  // Adds to Pixels those of the segment not covered yet (as indices into
  // the mask, some maybe twice), and tells whether there were any. Only
  // reads, so it may run on many threads at once.
  bool Uncovered(double X0, double Y0, double X1, double Y1, long long Known0, long long Known1,
                 std::vector<std::size_t>& Pixels) const;
  // Whether every pixel the segment between the two pixels covers is known
  // to be covered already; Known0 and Known1 tell how many steps from
  // either end are (-1: not the end's).
  bool KnownCovered(double X0, double Y0, double X1, double Y1, long long& Known0, long long& Known1) const;
  // How far ahead, TowardX and TowardY (1 or -1), from the pixel every pixel
  // of the square is known to be covered (negative: not the pixel itself),
  // from the squares worked out last.
  long long CoveredAhead(long long X, long long Y, int TowardX, int TowardY) const;
  // Beyond this margin around the image no square of the pen reaches into
  // it: a segment is cut there.
  double Margin() const { return FPen + 2; }
  bool InsideMargin(double X, double Y) const;
  // Whether every block that holds a pixel of the rectangle is covered whole.
  bool BlocksFull(long long X0, long long X1, long long Y0, long long Y1) const;
  // The covered pixels of every block, counted from the mask.
  void CountBlocks();
  // The squares of blocks covered whole, from the blocks' counts.
  void UpdateSquares();
  // Counts Added pixels newly covered in the block of pixel (X, Y).
  void AddCovered(int X, int Y, unsigned Added);

  int FWidth;
  int FHeight;
  int FPen;
  int FBefore;  // pixels of the pen's square before the path's pixel
  int FAfter;   // and after it
  int FTop = 0;  // the rows held: all of the image, or a band of it
  int FBottom;
  std::vector<std::uint8_t> FMask;  // the rows held
  // Covered pixels of each block of 8 x 8 pixels (those beyond the rows
  // held count as covered), and for each block the side, in blocks, of the
  // largest square of blocks covered whole from it to the right and down,
  // left and down, right and up, and left and up: a stretch of a segment
  // that stays in one needs no work.
  std::size_t FBlockColumns;
  std::vector<std::uint8_t> FBlocks;
  std::vector<std::uint8_t> FSquares;
  std::size_t FNewlyFull = 0;  // blocks filled since the squares were worked out
  std::size_t FSquaresRefresh = 8;
  std::size_t FSinceSquares = 0;  // segments looked at since
  std::size_t FSegmentsDrawn = 0;
};
