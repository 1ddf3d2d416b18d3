#include "plot/traceraster.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int BlockShift = 3;  // blocks of 8 x 8 pixels
constexpr int SuperShift = 6;  // blocks of 64 x 64 pixels, 8 x 8 blocks
constexpr int FullBlock = 64;  // pixels of a block, blocks of a super block

std::size_t CeilDiv(std::size_t a, std::size_t b) { return (a + b - 1) / b; }

// The minor coordinate at step k of the straight path from (0, 0) to
// (n, sign * d), 0 <= d <= n: the nearest pixel to the line, halves rounded
// away from the start. Kept from one step to the next without dividing.
class PathStep {
 public:
  PathStep(long long n, long long d) : FTwiceN(2 * n), FTwiceD(2 * d) {}
  void Set(long long k) {
    FK = k;
    if (FTwiceN == 0) {
      FQuotient = FRest = 0;
      return;
    }
    const long long numerator = k * FTwiceD + FTwiceN / 2;
    FQuotient = numerator / FTwiceN;
    FRest = numerator % FTwiceN;
  }
  void Next() {
    ++FK;
    FRest += FTwiceD;
    if (FRest >= FTwiceN) {
      FRest -= FTwiceN;
      ++FQuotient;
    }
  }
  long long K() const { return FK; }
  long long Offset() const { return FQuotient; }

 private:
  long long FTwiceN, FTwiceD;
  long long FK = 0, FQuotient = 0, FRest = 0;
};

// Cuts the segment to the rectangle [low, high] on both axes (Liang-Barsky);
// false when nothing of it is inside.
bool ClipSegment(double& x0, double& y0, double& x1, double& y1, double xLow, double xHigh, double yLow,
                 double yHigh) {
  double t0 = 0.0, t1 = 1.0;
  const double dx = x1 - x0, dy = y1 - y0;
  auto edge = [&](double p, double q) {
    if (p == 0) return q >= 0;
    const double t = q / p;
    if (p < 0) {
      if (t > t1) return false;
      t0 = std::max(t0, t);
    } else {
      if (t < t0) return false;
      t1 = std::min(t1, t);
    }
    return true;
  };
  if (!edge(-dx, x0 - xLow) || !edge(dx, xHigh - x0) || !edge(-dy, y0 - yLow) || !edge(dy, yHigh - y0)) return false;
  const double ax = x0 + t0 * dx, ay = y0 + t0 * dy;
  const double bx = x0 + t1 * dx, by = y0 + t1 * dy;
  x0 = ax;
  y0 = ay;
  x1 = bx;
  y1 = by;
  return true;
}

}  // namespace

TTraceRaster::TTraceRaster(int Width, int Height, int PenWidth)
    : FWidth(std::max(Width, 0)),
      FHeight(std::max(Height, 0)),
      FPen(std::max(PenWidth, 1)),
      FBefore((FPen - 1) / 2),
      FAfter(FPen - 1 - FBefore),
      FMask(std::size_t(FWidth) * std::size_t(FHeight), 0) {
  const std::size_t w = std::size_t(FWidth), h = std::size_t(FHeight);
  FBlockColumns = CeilDiv(w, 8);
  const std::size_t blockRows = CeilDiv(h, 8);
  FSuperColumns = CeilDiv(FBlockColumns, 8);
  const std::size_t superRows = CeilDiv(blockRows, 8);
  // What lies beyond the image counts as covered, so blocks at its edges
  // can fill up too.
  FBlocks.assign(FBlockColumns * blockRows, 0);
  for (std::size_t by = 0; by < blockRows; ++by)
    for (std::size_t bx = 0; bx < FBlockColumns; ++bx) {
      const std::size_t inside = std::min<std::size_t>(8, w - 8 * bx) * std::min<std::size_t>(8, h - 8 * by);
      FBlocks[by * FBlockColumns + bx] = std::uint8_t(FullBlock - inside);
    }
  FSupers.assign(FSuperColumns * superRows, 0);
  for (std::size_t sy = 0; sy < superRows; ++sy)
    for (std::size_t sx = 0; sx < FSuperColumns; ++sx) {
      const std::size_t inside = std::min<std::size_t>(8, FBlockColumns - 8 * sx) *
                                 std::min<std::size_t>(8, blockRows - 8 * sy);
      FSupers[sy * FSuperColumns + sx] = std::uint8_t(FullBlock - inside);
    }
}

void TTraceRaster::Set(std::size_t Pixel, int X, int Y) {
  if (FMask[Pixel]) return;
  FMask[Pixel] = 1;
  const std::size_t block = std::size_t(Y >> BlockShift) * FBlockColumns + std::size_t(X >> BlockShift);
  if (++FBlocks[block] == FullBlock) ++FSupers[std::size_t(Y >> SuperShift) * FSuperColumns + std::size_t(X >> SuperShift)];
}

void TTraceRaster::DrawPolyline(std::span<const TDoublePoint> points, bool Reduced) {
  DrawPolyline(points, LinearMap{}, Reduced);
}

void TTraceRaster::DrawPolyline(std::span<const TDoublePoint> points, const LinearMap& Map, bool Reduced) {
  if (FMask.empty()) return;
  bool have = false;
  bool stayed = false;  // a segment of length zero drawn at the last pixel
  double lastX = 0, lastY = 0;
  for (const TDoublePoint& point : points) {
    const TDoublePoint p{point.X * Map.ScaleX + Map.OffsetX, point.Y * Map.ScaleY + Map.OffsetY};
    if (!std::isfinite(p.X) || !std::isfinite(p.Y)) {
      have = false;
      continue;
    }
    const double x = std::floor(p.X), y = std::floor(p.Y);
    if (!have) {
      lastX = x;
      lastY = y;
      have = true;
      stayed = false;
      continue;
    }
    if (x == lastX && y == lastY) {
      // Every segment within one pixel covers the same square.
      if (!Reduced || !stayed) DrawSegment(lastX, lastY, x, y, Reduced);
      stayed = true;
      continue;
    }
    DrawSegment(lastX, lastY, x, y, Reduced);
    lastX = x;
    lastY = y;
    stayed = false;
  }
}

void TTraceRaster::DrawSegment(double X0, double Y0, double X1, double Y1, bool Reduced) {
  // Beyond this margin no square of the pen reaches into the image; the
  // cut ends are taken to the nearest pixel.
  const double margin = FPen + 2;
  if (!ClipSegment(X0, Y0, X1, Y1, -margin, FWidth - 1 + margin, -margin, FHeight - 1 + margin)) return;
  const long long x0 = std::llround(X0), y0 = std::llround(Y0);
  const long long x1 = std::llround(X1), y1 = std::llround(Y1);
  if (std::llabs(x1 - x0) >= std::llabs(y1 - y0)) DrawClipped<false>(x0, y0, x1, y1, Reduced);
  else DrawClipped<true>(y0, x0, y1, x1, Reduced);
}

template <bool Transposed>
bool TTraceRaster::AllFull(long long FromMajor, long long ToMajor, long long FromMinor, long long ToMinor, int Shift,
                           const std::vector<std::uint8_t>& Counts, int FullAt, std::size_t Columns) const {
  long long x0 = Transposed ? FromMinor : FromMajor, x1 = Transposed ? ToMinor : ToMajor;
  long long y0 = Transposed ? FromMajor : FromMinor, y1 = Transposed ? ToMajor : ToMinor;
  x0 = std::max(x0, 0LL);
  y0 = std::max(y0, 0LL);
  x1 = std::min(x1, (long long)FWidth - 1);
  y1 = std::min(y1, (long long)FHeight - 1);
  if (x0 > x1 || y0 > y1) return true;  // nothing of it on the image
  for (long long by = y0 >> Shift; by <= (y1 >> Shift); ++by)
    for (long long bx = x0 >> Shift; bx <= (x1 >> Shift); ++bx)
      if (Counts[std::size_t(by) * Columns + std::size_t(bx)] < FullAt) return false;
  return true;
}

template <bool Transposed>
void TTraceRaster::DrawClipped(long long A0, long long B0, long long A1, long long B1, bool Reduced) {
  // A is the longer axis. The same pixels whichever end the segment starts at.
  if (A0 > A1 || (A0 == A1 && B0 > B1)) {
    std::swap(A0, A1);
    std::swap(B0, B1);
  }
  const long long n = A1 - A0;
  const long long sign = B1 < B0 ? -1 : 1;
  const long long d = (B1 - B0) * sign;
  const long long majorSize = Transposed ? FHeight : FWidth;
  const long long minorSize = Transposed ? FWidth : FHeight;
  // The square of step k spans lines A0 + k - FBefore .. A0 + k + FAfter:
  // line a holds the pixels of the steps from lowStep(a) to highStep(a).
  const long long first = std::max(A0 - FBefore, 0LL);
  const long long last = std::min(A1 + FAfter, majorSize - 1);
  if (first > last) return;
  auto lowStep = [&](long long a) { return std::clamp(a - FAfter - A0, 0LL, n); };
  auto highStep = [&](long long a) { return std::clamp(a + FBefore - A0, 0LL, n); };
  // Where the path may stand over lines from..to, widened by the pen and a
  // pixel for rounding: no pixel drawn there lies outside.
  auto minorRange = [&](long long from, long long to, long long& low, long long& high) {
    const double slope = n > 0 ? double(d) / double(n) : 0.0;
    const double m0 = double(lowStep(from)) * slope, m1 = double(highStep(to)) * slope;
    const long long offsetLow = (long long)std::floor(std::min(m0, m1)) - 1;
    const long long offsetHigh = (long long)std::ceil(std::max(m0, m1)) + 1;
    low = sign > 0 ? B0 + offsetLow : B0 - offsetHigh;
    high = sign > 0 ? B0 + offsetHigh : B0 - offsetLow;
    low -= FBefore;
    high += FAfter;
  };
  PathStep low(n, d), high(n, d);
  auto drawLines = [&](long long from, long long to) {
    low.Set(lowStep(from));
    high.Set(highStep(from));
    for (long long a = from; a <= to; ++a) {
      const long long wantLow = lowStep(a), wantHigh = highStep(a);
      while (low.K() < wantLow) low.Next();
      while (high.K() < wantHigh) high.Next();
      const long long m0 = B0 + sign * low.Offset(), m1 = B0 + sign * high.Offset();
      const long long from2 = std::max(std::min(m0, m1) - FBefore, 0LL);
      const long long to2 = std::min(std::max(m0, m1) + FAfter, minorSize - 1);
      for (long long m = from2; m <= to2; ++m) {
        const int x = int(Transposed ? m : a), y = int(Transposed ? a : m);
        Set(std::size_t(y) * std::size_t(FWidth) + std::size_t(x), x, y);
      }
    }
  };
  if (!Reduced) {
    drawLines(first, last);
    ++FSegmentsDrawn;
    return;
  }
  // Block by block along the longer axis: a stretch whose blocks are all
  // covered already adds nothing.
  bool drawn = false;
  for (long long superStart = first; superStart <= last;) {
    const long long superEnd = std::min(((superStart >> SuperShift) + 1) * 64 - 1, last);
    long long minorLow = 0, minorHigh = 0;
    minorRange(superStart, superEnd, minorLow, minorHigh);
    if (!AllFull<Transposed>(superStart, superEnd, minorLow, minorHigh, SuperShift, FSupers, FullBlock,
                             FSuperColumns)) {
      for (long long start = superStart; start <= superEnd;) {
        const long long end = std::min(((start >> BlockShift) + 1) * 8 - 1, superEnd);
        minorRange(start, end, minorLow, minorHigh);
        if (!AllFull<Transposed>(start, end, minorLow, minorHigh, BlockShift, FBlocks, FullBlock, FBlockColumns)) {
          drawLines(start, end);
          drawn = true;
        }
        start = end + 1;
      }
    }
    superStart = superEnd + 1;
  }
  if (drawn) ++FSegmentsDrawn;
}
