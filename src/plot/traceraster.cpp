#include "plot/traceraster.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>

namespace {

constexpr int BlockShift = 3;  // blocks of 8 x 8 pixels
constexpr int FullBlock = 64;  // pixels of a block

std::size_t CeilDiv(std::size_t a, std::size_t b) { return (a + b - 1) / b; }

// floor() for finite values, without the library call: values beyond 2^52
// are whole already.
double Floor(double v) {
  if (!(std::fabs(v) < 4503599627370496.0)) return v;
  const double t = double((long long)v);
  return t > v ? t - 1 : t;
}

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
  FBlockColumns = CeilDiv(std::size_t(FWidth), 8);
  CountBlocks();
  FDistances.assign(FBlocks.size(), 0);
  FNewlyFull = 0;
  // The distances are worked out again once this many blocks have filled.
  FDistanceRefresh = std::max<std::size_t>(8, FBlocks.size() / 64);
}

void TTraceRaster::AddCovered(int X, int Y, unsigned Added) {
  std::uint8_t& block = FBlocks[std::size_t(Y >> BlockShift) * FBlockColumns + std::size_t(X >> BlockShift)];
  block = std::uint8_t(block + Added);
  FNewlyFull += unsigned(Added != 0) & unsigned(block == FullBlock);
}

void TTraceRaster::DrawPolyline(std::span<const TDoublePoint> points, bool Reduced) {
  DrawPolyline(points, LinearMap{}, Reduced);
}

void TTraceRaster::DrawPolyline(std::span<const TDoublePoint> points, const LinearMap& Map, bool Reduced) {
  if (FMask.empty()) return;
  bool have = false;
  bool stayed = false;  // a segment of length zero drawn at the last pixel
  double lastX = 0, lastY = 0;
  long long lastReach = -1;  // every pixel this near the last point is covered
  for (const TDoublePoint& point : points) {
    const TDoublePoint p{point.X * Map.ScaleX + Map.OffsetX, point.Y * Map.ScaleY + Map.OffsetY};
    if (!std::isfinite(p.X) || !std::isfinite(p.Y)) {
      have = false;
      continue;
    }
    const double x = Floor(p.X), y = Floor(p.Y);
    const long long reach = Reduced ? CoveredAround(x, y) : -1;
    if (!have) {
      lastX = x;
      lastY = y;
      lastReach = reach;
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
    // A pixel the segment covers lies, k steps along it, within k plus the
    // pen's reach of one end and within the rest plus that reach of the
    // other: where the covered squares around the ends overlap that far,
    // the whole segment is covered already.
    const long long length = (long long)std::max(std::fabs(x - lastX), std::fabs(y - lastY));
    if (!(lastReach >= FAfter && reach >= FAfter && lastReach + reach >= length + 2LL * FAfter))
      DrawSegment(lastX, lastY, x, y, Reduced, lastReach, reach);
    lastX = x;
    lastY = y;
    lastReach = reach;
    stayed = false;
  }
}

long long TTraceRaster::CoveredAround(double X, double Y) const {
  // The blocks within distance - 1 of the pixel's block are covered whole,
  // and the pixel lies in its block: so is every pixel that far from it.
  if (!(X >= 0 && X < FWidth && Y >= 0 && Y < FHeight)) return -1;
  const std::size_t block = (std::size_t(Y) >> BlockShift) * FBlockColumns + (std::size_t(X) >> BlockShift);
  return ((long long)FDistances[block] - 1) * 8;
}

void TTraceRaster::DrawPolylineInParts(std::span<const TDoublePoint> points, const LinearMap& Map,
                                       std::size_t LeadPoints, std::size_t PointsPerPart, std::size_t Copies,
                                       const TPartRunner& Run) {
  const std::size_t lead = std::min(points.size(), std::max<std::size_t>(LeadPoints, 1));
  DrawPolyline(points.first(lead), Map, true);
  if (points.size() <= lead) return;
  // Each stretch starts at the point where the one before ends, so every
  // segment of the line is in one of them.
  const std::span<const TDoublePoint> rest = points.subspan(lead - 1);
  const std::size_t segments = rest.size() - 1;
  const std::size_t perPart = std::max<std::size_t>(PointsPerPart, 1);
  const std::size_t stretches = CeilDiv(segments, perPart);
  // Each copy takes the next stretch until none is left: a copy whose
  // thread is held up takes fewer, and one that starts late none (and is
  // not made).
  std::vector<std::unique_ptr<TTraceRaster>> copies(std::clamp<std::size_t>(Copies, 1, stretches));
  std::atomic<std::size_t> next{0};
  Run(copies.size(), [&](std::size_t part) {
    for (std::size_t stretch = next++; stretch < stretches; stretch = next++) {
      const std::size_t from = stretch * perPart, to = std::min(segments, from + perPart);
      if (!copies[part]) copies[part] = std::make_unique<TTraceRaster>(*this);
      copies[part]->DrawPolyline(rest.subspan(from, to - from + 1), Map, true);
    }
  });
  const std::size_t drawnBefore = FSegmentsDrawn;
  for (const auto& copy : copies) {
    if (!copy) continue;
    const std::uint8_t* mask = copy->Mask().data();
    std::uint8_t* own = FMask.data();
    for (std::size_t i = 0; i < FMask.size(); ++i) own[i] |= mask[i];
    FSegmentsDrawn += copy->SegmentsDrawn() - drawnBefore;
  }
  CountBlocks();
}

void TTraceRaster::CountBlocks() {
  // What lies beyond the image counts as covered, so blocks at its edges
  // can fill up too.
  const std::size_t w = std::size_t(FWidth), h = std::size_t(FHeight);
  const std::size_t blockRows = CeilDiv(h, 8);
  FBlocks.assign(FBlockColumns * blockRows, 0);
  for (std::size_t by = 0; by < blockRows; ++by)
    for (std::size_t bx = 0; bx < FBlockColumns; ++bx) {
      const std::size_t inside = std::min<std::size_t>(8, w - 8 * bx) * std::min<std::size_t>(8, h - 8 * by);
      FBlocks[by * FBlockColumns + bx] = std::uint8_t(FullBlock - inside);
    }
  for (std::size_t y = 0; y < h; ++y) {
    const std::uint8_t* row = FMask.data() + y * w;
    std::uint8_t* blocks = FBlocks.data() + (y >> BlockShift) * FBlockColumns;
    for (std::size_t x = 0; x < w; ++x) blocks[x >> BlockShift] += row[x];
  }
  FNewlyFull = FBlocks.size();  // the distances are worked out anew
}

void TTraceRaster::DrawSegment(double X0, double Y0, double X1, double Y1, bool Reduced, long long Reach0,
                               long long Reach1) {
  // Beyond this margin no square of the pen reaches into the image; the
  // cut ends are taken to the nearest pixel.
  const double margin = FPen + 2;
  const double xLow = -margin, xHigh = FWidth - 1 + margin, yLow = -margin, yHigh = FHeight - 1 + margin;
  auto inside = [&](double x, double y) { return x >= xLow && x <= xHigh && y >= yLow && y <= yHigh; };
  if (!inside(X0, Y0) || !inside(X1, Y1)) {
    if (!ClipSegment(X0, Y0, X1, Y1, xLow, xHigh, yLow, yHigh)) return;
    X0 = Floor(X0 + 0.5);
    Y0 = Floor(Y0 + 0.5);
    X1 = Floor(X1 + 0.5);
    Y1 = Floor(Y1 + 0.5);
    // The cut ends are other pixels than those the reaches were found at.
    Reach0 = Reach1 = -1;
  }
  const long long x0 = (long long)X0, y0 = (long long)Y0;
  const long long x1 = (long long)X1, y1 = (long long)Y1;
  if (std::llabs(x1 - x0) >= std::llabs(y1 - y0)) DrawClipped<false>(x0, y0, x1, y1, Reduced, Reach0, Reach1);
  else DrawClipped<true>(y0, x0, y1, x1, Reduced, Reach0, Reach1);
}

bool TTraceRaster::BlocksFull(long long X0, long long X1, long long Y0, long long Y1) const {
  X0 = std::max(X0, 0LL);
  Y0 = std::max(Y0, 0LL);
  X1 = std::min(X1, (long long)FWidth - 1);
  Y1 = std::min(Y1, (long long)FHeight - 1);
  for (long long by = Y0 >> BlockShift; by <= (Y1 >> BlockShift); ++by)
    for (long long bx = X0 >> BlockShift; bx <= (X1 >> BlockShift); ++bx)
      if (FBlocks[std::size_t(by) * FBlockColumns + std::size_t(bx)] < FullBlock) return X0 > X1 || Y0 > Y1;
  return true;
}

void TTraceRaster::UpdateDistances() {
  // Two passes of the chamfer of the chessboard metric: each block's
  // distance to the nearest block not yet covered whole.
  const std::size_t columns = FBlockColumns, rows = FBlocks.size() / std::max<std::size_t>(columns, 1);
  constexpr std::uint16_t Far = 0xFFFF;
  FDistances.resize(FBlocks.size());
  for (std::size_t i = 0; i < FBlocks.size(); ++i) FDistances[i] = FBlocks[i] < FullBlock ? 0 : Far;
  auto relax = [&](std::size_t i, std::size_t j) {
    const std::uint16_t d = std::uint16_t(std::min<int>(FDistances[j] + 1, Far));
    if (d < FDistances[i]) FDistances[i] = d;
  };
  for (std::size_t r = 0; r < rows; ++r)
    for (std::size_t c = 0; c < columns; ++c) {
      const std::size_t i = r * columns + c;
      if (c > 0) relax(i, i - 1);
      if (r > 0) {
        relax(i, i - columns);
        if (c > 0) relax(i, i - columns - 1);
        if (c + 1 < columns) relax(i, i - columns + 1);
      }
    }
  for (std::size_t r = rows; r-- > 0;)
    for (std::size_t c = columns; c-- > 0;) {
      const std::size_t i = r * columns + c;
      if (c + 1 < columns) relax(i, i + 1);
      if (r + 1 < rows) {
        relax(i, i + columns);
        if (c + 1 < columns) relax(i, i + columns + 1);
        if (c > 0) relax(i, i + columns - 1);
      }
    }
  FNewlyFull = 0;
  FSinceDistances = 0;
}


template <bool Transposed>
void TTraceRaster::DrawClipped(long long A0, long long B0, long long A1, long long B1, bool Reduced,
                               long long Reach0, long long Reach1) {
  // A is the longer axis. The same pixels whichever end the segment starts at.
  if (A0 > A1 || (A0 == A1 && B0 > B1)) {
    std::swap(A0, A1);
    std::swap(B0, B1);
    std::swap(Reach0, Reach1);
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
  // The offsets grow with the step, so the lowest is at the first line's
  // first step and the highest at the last line's last; truncation and the
  // half pixel of rounding are covered by two pixels to spare.
  const double slope = n > 0 ? double(d) / double(n) : 0.0;
  auto minorRange = [&](long long from, long long to, long long& low, long long& high) {
    const long long offsetLow = (long long)(double(lowStep(from)) * slope) - 2;
    const long long offsetHigh = (long long)(double(highStep(to)) * slope) + 2;
    low = (sign > 0 ? B0 + offsetLow : B0 - offsetHigh) - FBefore;
    high = (sign > 0 ? B0 + offsetHigh : B0 - offsetLow) + FAfter;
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
      // The pixels of the line block by block: a block's count changes once
      // for all its pixels, not once a pixel.
      const std::size_t stride = Transposed ? 1 : std::size_t(FWidth);
      for (long long m = from2; m <= to2;) {
        const long long end = std::min(to2, m | ((1LL << BlockShift) - 1));
        const int x = int(Transposed ? m : a), y = int(Transposed ? a : m);
        std::uint8_t* pixel = FMask.data() + std::size_t(y) * std::size_t(FWidth) + std::size_t(x);
        // Without branches: whether a pixel was covered is as often so as not.
        unsigned added = 0;
        for (; m <= end; ++m, pixel += stride) {
          added += *pixel ^ 1u;
          *pixel = 1;
        }
        AddCovered(x, y, added);
      }
    }
  };
  if (!Reduced) {
    drawLines(first, last);
    ++FSegmentsDrawn;
    return;
  }
  // The distance of a point of the path to the nearest block not covered
  // whole says how far along the segment every pixel is covered already:
  // all pixels within (d - 1) * 8 of it are. So the segment is walked in
  // jumps as long as that allows; where it comes close to a gap, its blocks
  // are looked at themselves, 8 lines at a time, and what is not covered is
  // drawn.
  bool drawn = false;
  // Blocks fill as the trace is drawn; the distances, worked out again once
  // enough have or some time has passed, only ever understate how far the
  // next gap is.
  if (FNewlyFull > FDistanceRefresh || (FNewlyFull > 0 && ++FSinceDistances > 16384)) UpdateDistances();
  // A pixel of line a + k lies within k + spare of the point at line a of
  // the path (cut to the image): k along; across, k for the slope and the
  // steps the pen's square spans, the square itself, rounding and
  // truncation.
  const long long spare = 2LL * FAfter + 2;
  const double step = n > 0 ? double(B1 - B0) / double(n) : 0.0;
  // How many lines after line a are covered as well (negative: not a).
  auto coveredAfter = [&](long long a) {
    const double b = double(B0) + double(std::clamp(a, A0, A1) - A0) * step;
    const long long m = std::clamp((long long)b, 0LL, minorSize - 1);
    const std::size_t block = Transposed ? std::size_t(a >> BlockShift) * FBlockColumns + std::size_t(m >> BlockShift)
                                         : std::size_t(m >> BlockShift) * FBlockColumns + std::size_t(a >> BlockShift);
    return ((long long)FDistances[block] - 1) * 8 - 1 - spare;
  };
  // A pixel of step k lies within k + FAfter of the first end and within
  // n - k + FAfter of the last: the lines whose every step is that near an
  // end covered all round are covered too, and need no look.
  const long long walkFrom = std::max(first, A0 + Reach0 - FBefore - FAfter + 1);
  const long long walkTo = std::min(last, A1 + 2 * FAfter - Reach1 - 1);
  for (long long a = walkFrom; a <= walkTo;) {
    const long long covered = coveredAfter(a);
    if (covered >= 0) {
      a += covered + 1;
      continue;
    }
    const long long to = std::min(a + 7, walkTo);
    long long minorLow = 0, minorHigh = 0;
    minorRange(a, to, minorLow, minorHigh);
    const bool full = Transposed ? BlocksFull(minorLow, minorHigh, a, to) : BlocksFull(a, to, minorLow, minorHigh);
    if (!full) {
      drawLines(a, to);
      drawn = true;
    }
    a = to + 1;
  }
  if (drawn) ++FSegmentsDrawn;
}
