#include "plot/traceraster.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "plot/lineclip.h"

namespace {

constexpr int BlockShift = 3;  // blocks of 8 x 8 pixels
constexpr int BlockSize = 1 << BlockShift;
constexpr int FullBlock = BlockSize * BlockSize;  // pixels of a block

// A point that breaks a line.
constexpr TDoublePoint Break{std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};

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

}  // namespace

// A segment from (A0, B0) to (A1, B1) in whole pixels, A its longer axis
// (y when Transposed, lines along A being rows then, columns otherwise),
// as far as its pixels lie in the rows the raster holds.
template <bool Transposed>
class TTraceRaster::Path {
 public:
  Path(const TTraceRaster& Raster, long long A0, long long B0, long long A1, long long B1, long long Known0,
       long long Known1)
      : R(Raster) {
    // The same pixels whichever end the segment starts at.
    if (A0 > A1 || (A0 == A1 && B0 > B1)) {
      std::swap(A0, A1);
      std::swap(B0, B1);
      std::swap(Known0, Known1);
    }
    FA0 = A0;
    FB0 = B0;
    FA1 = A1;
    FKnown0 = Known0;
    FKnown1 = Known1;
    n = A1 - A0;
    sign = B1 < B0 ? -1 : 1;
    d = (B1 - B0) * sign;
    FSlope = n > 0 ? double(B1 - B0) / double(n) : 0.0;
    majorLow = Transposed ? R.FTop : 0;
    majorHigh = Transposed ? R.FBottom - 1 : R.FWidth - 1;
    minorLow = Transposed ? 0 : R.FTop;
    minorHigh = Transposed ? R.FWidth - 1 : R.FBottom - 1;
    // The square of step k spans lines A0 + k - FBefore .. A0 + k + FAfter.
    first = std::max(A0 - R.FBefore, majorLow);
    last = std::min(A1 + R.FAfter, majorHigh);
    // Where the squares reach across beyond minorLow .. minorHigh, only
    // the steps whose square reaches into it matter: those where the path's
    // offset from B0 lies between these, give or take a pixel of rounding.
    if (std::min(B0, B1) - R.FBefore < minorLow || std::max(B0, B1) + R.FAfter > minorHigh) {
      const long long lowOffset = sign > 0 ? minorLow - R.FAfter - B0 : B0 - minorHigh - R.FBefore;
      const long long highOffset = sign > 0 ? minorHigh + R.FBefore - B0 : B0 - minorLow + R.FAfter;
      if (d == 0) {
        if (lowOffset > 0 || highOffset < 0) last = first - 1;
      } else {
        const double stepsPerOffset = double(n) / double(d);
        first = std::max(first, A0 + (long long)Floor(double(lowOffset - 1) * stepsPerOffset) - R.FBefore);
        last = std::min(last, A0 - (long long)Floor(-double(highOffset + 1) * stepsPerOffset) + R.FAfter);
      }
    }
  }

  // Whether no pixel of the segment lies in the rows held.
  bool Empty() const { return first > last; }

  // Calls Run(index, stride, count, x, y) for the pixels of lines From ..
  // To, block by block: count pixels from the mask's pixel `index` on,
  // `stride` apart, (x, y) the first. Stops at the first call that returns
  // true and tells whether one did.
  template <typename RunOf>
  bool Pixels(long long From, long long To, RunOf run) const {
    // Line a holds the pixels of the steps from lowStep(a) to highStep(a).
    PathStep low(n, d), high(n, d);
    low.Set(LowStep(From));
    high.Set(HighStep(From));
    const std::size_t stride = Transposed ? 1 : std::size_t(R.FWidth);
    for (long long a = From; a <= To; ++a) {
      const long long wantLow = LowStep(a), wantHigh = HighStep(a);
      while (low.K() < wantLow) low.Next();
      while (high.K() < wantHigh) high.Next();
      const long long m0 = FB0 + sign * low.Offset(), m1 = FB0 + sign * high.Offset();
      const long long from = std::max(std::min(m0, m1) - R.FBefore, minorLow);
      const long long to = std::min(std::max(m0, m1) + R.FAfter, minorHigh);
      for (long long m = from; m <= to;) {
        // Bands start at a block's first row, so blocks end alike in them.
        const long long end = std::min(to, m | ((1LL << BlockShift) - 1));
        const int x = int(Transposed ? m : a), y = int(Transposed ? a : m);
        const std::size_t index = std::size_t(y - R.FTop) * std::size_t(R.FWidth) + std::size_t(x);
        if (run(index, stride, end - m + 1, x, y)) return true;
        m = end + 1;
      }
    }
    return false;
  }
  // Every pixel of the segment, line by line.
  template <typename RunOf>
  void AllPixels(RunOf run) const {
    Pixels(first, last, run);
  }

  // Calls Look(from, to) for groups of lines whose pixels are not all known
  // to be covered (a few lines each), the rest passed over. Stops at the
  // first call that returns true and tells whether one did.
  //
  // The lines not known covered are taken from both ends: the largest
  // square of covered blocks ahead of the path says how many lines further
  // on are covered, and where there is none, 8 lines are looked at.
  template <typename LookAt>
  bool Unknown(LookAt look) const {
    long long from = std::max(first, FA0 + FKnown0 - R.FBefore + 1);
    long long to = std::min(last, FA1 - FKnown1 + R.FAfter - 1);
    while (from <= to) {
      long long covered = CoveredOn(from, 1);
      if (covered >= 0) {
        from += covered + 1;
        continue;
      }
      covered = CoveredOn(to, -1);
      if (covered >= 0) {
        to -= covered + 1;
        continue;
      }
      const long long end = std::min(from + 7, to);
      if (!Full(from, end) && look(from, end)) return true;
      from = end + 1;
    }
    return false;
  }

 private:
  // How many lines after line A (Way 1) or before it (Way -1) are covered
  // as well (negative: not A).
  long long CoveredOn(long long A, int Way) const {
    // The pixels of those lines belong to the steps from the first that
    // reaches line A on: their offsets across grow by at most a pixel a step,
    // so the pixels of k lines lie in the square of k plus twice the pen's
    // width from the corner of the first step's square behind them (two
    // pixels more for rounding).
    const long long step = Way > 0 ? LowStep(A) : HighStep(A);
    const double exact = double(FB0) + double(step) * FSlope;  // within half a pixel of the path
    const int across = int(sign) * Way;
    const long long corner =
        across > 0 ? (long long)Floor(exact - 0.5) - R.FBefore : (long long)Floor(exact + 0.5) + R.FAfter;
    const long long ahead = Transposed ? R.CoveredAhead(corner, A, across, Way) : R.CoveredAhead(A, corner, Way, across);
    return ahead - 2LL * R.FPen;
  }
  // Whether every block that holds a pixel of lines From .. To is covered
  // whole: where the path may stand over them, widened by the pen and a
  // pixel for rounding. The offsets grow with the step, so the lowest is at
  // the first line's first step and the highest at the last line's last;
  // truncation and the half pixel of rounding are covered by two pixels to
  // spare.
  bool Full(long long From, long long To) const {
    const double slope = std::fabs(FSlope);
    const long long offsetLow = (long long)(double(LowStep(From)) * slope) - 2;
    const long long offsetHigh = (long long)(double(HighStep(To)) * slope) + 2;
    const long long low = (sign > 0 ? FB0 + offsetLow : FB0 - offsetHigh) - R.FBefore;
    const long long high = (sign > 0 ? FB0 + offsetHigh : FB0 - offsetLow) + R.FAfter;
    return Transposed ? R.BlocksFull(low, high, From, To) : R.BlocksFull(From, To, low, high);
  }
  long long LowStep(long long a) const { return std::clamp(a - R.FAfter - FA0, 0LL, n); }
  long long HighStep(long long a) const { return std::clamp(a + R.FBefore - FA0, 0LL, n); }

  const TTraceRaster& R;
  long long FA0, FB0, FA1;
  long long FKnown0, FKnown1;  // steps from either end known covered
  long long n, sign, d;
  double FSlope;  // across a step along
  long long majorLow, majorHigh, minorLow, minorHigh;  // the pixels held
  long long first, last;                               // the lines that may hold pixels of the segment
};

TTraceRaster::TTraceRaster(int Width, int Height, int PenWidth)
    : FWidth(std::max(Width, 0)),
      FHeight(std::max(Height, 0)),
      FPen(std::max(PenWidth, 1)),
      FBefore((FPen - 1) / 2),
      FAfter(FPen - 1 - FBefore),
      FBottom(FHeight),
      FMask(std::size_t(FWidth) * std::size_t(FHeight), 0),
      FBlockColumns(CeilDiv(std::size_t(FWidth), BlockSize)) {
  StartBlocks();
  FNewlyFull = 0;  // nothing covered: the squares are all empty
}

TTraceRaster::TTraceRaster(const TTraceRaster& Whole, int Top, int Bottom)
    : FWidth(Whole.FWidth),
      FHeight(Whole.FHeight),
      FPen(Whole.FPen),
      FBefore(Whole.FBefore),
      FAfter(Whole.FAfter),
      FTop(Top),
      FBottom(Bottom),
      FMask(Whole.FMask.begin() + std::ptrdiff_t(Top - Whole.FTop) * FWidth,
            Whole.FMask.begin() + std::ptrdiff_t(Bottom - Whole.FTop) * FWidth),
      FBlockColumns(Whole.FBlockColumns) {
  StartBlocks();
}

void TTraceRaster::StartBlocks() {
  CountBlocks();
  FSquares.assign(4 * FBlocks.size(), 0);
  // The squares are worked out again once this many blocks have filled.
  FSquaresRefresh = std::max<std::size_t>(8, FBlocks.size() / 16);
}

void TTraceRaster::AddCovered(int X, int Y, unsigned Added) {
  std::uint8_t& block = FBlocks[std::size_t((Y - FTop) >> BlockShift) * FBlockColumns + std::size_t(X >> BlockShift)];
  block = std::uint8_t(block + Added);
  FNewlyFull += unsigned(Added != 0) & unsigned(block == FullBlock);
}

template <typename Visit>
void TTraceRaster::Segments(std::span<const TDoublePoint> points, const LinearMap& Map, bool Reduced,
                            Visit visit) const {
  if (FMask.empty()) return;
  bool have = false;
  bool stayed = false;  // the last segment was of length zero
  double lastX = 0, lastY = 0;
  for (const TDoublePoint& point : points) {
    const TDoublePoint p{point.X * Map.ScaleX + Map.OffsetX, point.Y * Map.ScaleY + Map.OffsetY};
    if (!std::isfinite(p.X) || !std::isfinite(p.Y)) {
      have = false;
      continue;
    }
    const double x = Floor(p.X), y = Floor(p.Y);
    const bool same = have && x == lastX && y == lastY;
    // Every segment within one pixel covers the same square.
    if (have && !(same && stayed && Reduced) &&
        !(std::max(y, lastY) + FAfter < FTop || std::min(y, lastY) - FBefore >= FBottom)) {
      long long known0 = -1, known1 = -1;
      if (!Reduced || !KnownCovered(lastX, lastY, x, y, known0, known1)) visit(lastX, lastY, x, y, known0, known1);
    }
    stayed = same;
    have = true;
    lastX = x;
    lastY = y;
  }
}

void TTraceRaster::DrawPolyline(std::span<const TDoublePoint> points, bool Reduced) {
  DrawPolyline(points, LinearMap{}, Reduced);
}

void TTraceRaster::DrawPolyline(std::span<const TDoublePoint> points, const LinearMap& Map, bool Reduced) {
  Segments(points, Map, Reduced, [&](double x0, double y0, double x1, double y1, long long known0, long long known1) {
    DrawSegment(x0, y0, x1, y1, Reduced, known0, known1);
  });
}

bool TTraceRaster::KnownCovered(double X0, double Y0, double X1, double Y1, long long& Known0,
                                long long& Known1) const {
  // A segment that is cut has another path: no saying.
  if (!InsideMargin(X0, Y0) || !InsideMargin(X1, Y1)) return false;
  // A pixel the segment covers, k steps along it from one end, lies in the
  // square from the corner of the pen's square around that end behind the
  // segment to k plus the pen's width ahead, both ways.
  const int towardX = X1 < X0 ? -1 : 1, towardY = Y1 < Y0 ? -1 : 1;
  const long long x0 = (long long)X0, y0 = (long long)Y0, x1 = (long long)X1, y1 = (long long)Y1;
  // How far the pen's square reaches behind an end heading that way.
  auto behind = [&](int toward) { return toward > 0 ? FBefore : -FAfter; };
  Known0 = std::max(CoveredAhead(x0 - behind(towardX), y0 - behind(towardY), towardX, towardY) - FPen + 1, -1LL);
  Known1 = std::max(CoveredAhead(x1 - behind(-towardX), y1 - behind(-towardY), -towardX, -towardY) - FPen + 1, -1LL);
  return Known0 + Known1 + 1 >= std::max(std::llabs(x1 - x0), std::llabs(y1 - y0));
}

long long TTraceRaster::CoveredAhead(long long X, long long Y, int TowardX, int TowardY) const {
  // Taken into the pixels held the corner moves ahead, and the square from
  // it still holds all of the first square that lies there.
  const long long x = std::clamp(X, 0LL, (long long)FWidth - 1);
  const long long y = std::clamp(Y, (long long)FTop, (long long)FBottom - 1) - FTop;
  const std::size_t block = std::size_t(y >> BlockShift) * FBlockColumns + std::size_t(x >> BlockShift);
  const long long blocks = FSquares[4 * block + std::size_t(TowardX < 0) + 2 * std::size_t(TowardY < 0)];
  // The corner's offset in its block, from the block's side behind.
  const long long offsetX = TowardX > 0 ? (x & (BlockSize - 1)) : BlockSize - 1 - (x & (BlockSize - 1));
  const long long offsetY = TowardY > 0 ? (y & (BlockSize - 1)) : BlockSize - 1 - (y & (BlockSize - 1));
  return blocks * BlockSize - 1 - std::max(offsetX, offsetY);
}

void TTraceRaster::DrawPolylineInParts(std::span<const TDoublePoint> points, const LinearMap& Map,
                                       std::size_t LeadPoints, std::size_t PointsPerPart, std::size_t Bands,
                                       const TPartRunner& Run) {
  if (FMask.empty()) return;
  const std::size_t held = std::size_t(FBottom - FTop);
  const std::size_t rows = CeilDiv(CeilDiv(held, std::max<std::size_t>(Bands, 1)), BlockSize) * BlockSize;
  const std::size_t lead = std::min(points.size(), std::max<std::size_t>(LeadPoints, 1));
  DrawInBands(rows, Run, [&](TTraceRaster& band) { band.DrawPolyline(points.first(lead), Map, true); });
  if (points.size() <= lead) return;
  // Each stretch starts at the point where the one before ends, so every
  // segment of the line is in one of them.
  const std::span<const TDoublePoint> rest = points.subspan(lead - 1);
  const std::size_t segments = rest.size() - 1;
  const std::size_t perPart = std::max<std::size_t>(PointsPerPart, 1);
  const std::size_t stretches = CeilDiv(segments, perPart);
  UpdateSquares();
  // The pixels each stretch's segments cover that the lead does not: put
  // together, what the whole line adds.
  struct Adding {
    std::vector<std::size_t> Pixels;
    std::size_t Segments = 0;
  };
  std::vector<Adding> adding(stretches);
  Run(stretches, [&](std::size_t stretch) {
    const std::size_t from = stretch * perPart, to = std::min(segments, from + perPart);
    // Kept apart until the end: stretches side by side share cache lines.
    Adding found;
    Segments(rest.subspan(from, to - from + 1), Map, true,
             [&](double x0, double y0, double x1, double y1, long long known0, long long known1) {
               found.Segments += Uncovered(x0, y0, x1, y1, known0, known1, found.Pixels);
             });
    adding[stretch] = std::move(found);
  });
  for (const Adding& found : adding) {
    for (const std::size_t pixel : found.Pixels) FMask[pixel] = 1;
    FSegmentsDrawn += found.Segments;
  }
  CountBlocks();
}

void TTraceRaster::DrawInBands(std::size_t Rows, const TPartRunner& Run,
                               const std::function<void(TTraceRaster&)>& Draw) {
  const std::size_t bands = CeilDiv(std::size_t(FBottom - FTop), Rows);
  std::vector<std::size_t> drawn(bands, 0);
  Run(bands, [&](std::size_t b) {
    const int top = FTop + int(b * Rows), bottom = std::min(FBottom, top + int(Rows));
    TTraceRaster band(*this, top, bottom);
    Draw(band);
    std::copy(band.FMask.begin(), band.FMask.end(), FMask.begin() + std::ptrdiff_t(top - FTop) * FWidth);
    std::copy(band.FBlocks.begin(), band.FBlocks.end(),
              FBlocks.begin() + std::ptrdiff_t((top - FTop) >> BlockShift) * std::ptrdiff_t(FBlockColumns));
    drawn[b] = band.FSegmentsDrawn;
  });
  for (const std::size_t n : drawn) FSegmentsDrawn += n;
  FNewlyFull = FBlocks.size();  // the squares are worked out anew
}

void TTraceRaster::CountBlocks() {
  // What lies beyond the rows held counts as covered, so blocks at their
  // edges can fill up too.
  const std::size_t w = std::size_t(FWidth), h = std::size_t(FBottom - FTop);
  const std::size_t blockRows = CeilDiv(h, BlockSize);
  FBlocks.assign(FBlockColumns * blockRows, 0);
  for (std::size_t by = 0; by < blockRows; ++by)
    for (std::size_t bx = 0; bx < FBlockColumns; ++bx) {
      const std::size_t inside =
          std::min<std::size_t>(BlockSize, w - BlockSize * bx) * std::min<std::size_t>(BlockSize, h - BlockSize * by);
      FBlocks[by * FBlockColumns + bx] = std::uint8_t(FullBlock - inside);
    }
  for (std::size_t y = 0; y < h; ++y) {
    const std::uint8_t* row = FMask.data() + y * w;
    std::uint8_t* blocks = FBlocks.data() + (y >> BlockShift) * FBlockColumns;
    for (std::size_t x = 0; x < w; ++x) blocks[x >> BlockShift] += row[x];
  }
  FNewlyFull = FBlocks.size();  // the squares are worked out anew
}

bool TTraceRaster::InsideMargin(double X, double Y) const {
  const double margin = Margin();
  return X >= -margin && X <= FWidth - 1 + margin && Y >= -margin && Y <= FHeight - 1 + margin;
}

bool TTraceRaster::Clip(double& X0, double& Y0, double& X1, double& Y1, long long& Known0,
                        long long& Known1) const {
  if (InsideMargin(X0, Y0) && InsideMargin(X1, Y1)) return true;
  // Cut to the margin, the cut ends taken to the nearest pixel.
  const double margin = Margin();
  if (!ClipSegment(X0, Y0, X1, Y1, -margin, FWidth - 1 + margin, -margin, FHeight - 1 + margin)) return false;
  X0 = Floor(X0 + 0.5);
  Y0 = Floor(Y0 + 0.5);
  X1 = Floor(X1 + 0.5);
  Y1 = Floor(Y1 + 0.5);
  // The path between the cut ends is another.
  Known0 = Known1 = -1;
  return true;
}

template <typename Use>
bool TTraceRaster::OnPath(double X0, double Y0, double X1, double Y1, long long Known0, long long Known1,
                          Use use) const {
  if (!Clip(X0, Y0, X1, Y1, Known0, Known1)) return false;
  const long long x0 = (long long)X0, y0 = (long long)Y0, x1 = (long long)X1, y1 = (long long)Y1;
  if (std::llabs(x1 - x0) >= std::llabs(y1 - y0)) use(Path<false>(*this, x0, y0, x1, y1, Known0, Known1));
  else use(Path<true>(*this, y0, x0, y1, x1, Known0, Known1));
  return true;
}

void TTraceRaster::DrawSegment(double X0, double Y0, double X1, double Y1, bool Reduced, long long Known0,
                               long long Known1) {
  auto draw = [&](const auto& path) {
    // Blocks fill as the trace is drawn; the squares, worked out again once
    // enough have or some time has passed, only ever understate how far
    // the covered area reaches.
    if (Reduced && (FNewlyFull > FSquaresRefresh || (FNewlyFull > 0 && ++FSinceSquares > 16384))) UpdateSquares();
    if (path.Empty()) return;
    // The pixels block by block: a block's count changes once for all its
    // pixels, not once a pixel.
    auto cover = [&](std::size_t index, std::size_t stride, long long count, int x, int y) {
      std::uint8_t* pixel = FMask.data() + index;
      // Without branches: whether a pixel was covered is as often so as not.
      unsigned added = 0;
      for (long long k = 0; k < count; ++k, pixel += stride) {
        added += *pixel ^ 1u;
        *pixel = 1;
      }
      AddCovered(x, y, added);
      return false;
    };
    bool drawn = !Reduced;
    if (Reduced)
      path.Unknown([&](long long from, long long to) {
        path.Pixels(from, to, cover);
        drawn = true;
        return false;
      });
    else
      path.AllPixels(cover);
    if (drawn) ++FSegmentsDrawn;
  };
  OnPath(X0, Y0, X1, Y1, Known0, Known1, draw);
}

bool TTraceRaster::Uncovered(double X0, double Y0, double X1, double Y1, long long Known0, long long Known1,
                             std::vector<std::size_t>& Pixels) const {
  const std::size_t before = Pixels.size();
  auto find = [&](const auto& path) {
    if (path.Empty()) return;
    path.Unknown([&](long long from, long long to) {
      return path.Pixels(from, to, [&](std::size_t index, std::size_t stride, long long count, int, int) {
        for (long long k = 0; k < count; ++k, index += stride)
          if (FMask[index] == 0) Pixels.push_back(index);
        return false;
      });
    });
  };
  OnPath(X0, Y0, X1, Y1, Known0, Known1, find);
  return Pixels.size() > before;
}

bool TTraceRaster::BlocksFull(long long X0, long long X1, long long Y0, long long Y1) const {
  X0 = std::max(X0, 0LL);
  Y0 = std::max(Y0, (long long)FTop) - FTop;
  X1 = std::min(X1, (long long)FWidth - 1);
  Y1 = std::min(Y1, (long long)FBottom - 1) - FTop;
  for (long long by = Y0 >> BlockShift; by <= (Y1 >> BlockShift); ++by)
    for (long long bx = X0 >> BlockShift; bx <= (X1 >> BlockShift); ++bx)
      if (FBlocks[std::size_t(by) * FBlockColumns + std::size_t(bx)] < FullBlock) return X0 > X1 || Y0 > Y1;
  return true;
}

void TTraceRaster::UpdateSquares() {
  // For each way along both axes, the side of the largest square of blocks
  // covered whole that starts at the block that way: one more than the
  // least of those of the next blocks that way.
  const std::size_t columns = FBlockColumns, rows = FBlocks.size() / std::max<std::size_t>(columns, 1);
  constexpr int Far = 0xFF;  // a square this large covers any screen
  for (std::size_t q = 0; q < 4; ++q) {
    const bool left = (q & 1) != 0, up = (q & 2) != 0;
    auto side = [&](std::size_t r, std::size_t c) {
      // Beyond the rows held counts as covered.
      return r < rows && c < columns ? int(FSquares[4 * (r * columns + c) + q]) : Far;
    };
    for (std::size_t i = 0; i < rows; ++i)
      for (std::size_t j = 0; j < columns; ++j) {
        const std::size_t r = up ? i : rows - 1 - i, c = left ? j : columns - 1 - j;
        const std::size_t nextR = up ? r - 1 : r + 1, nextC = left ? c - 1 : c + 1;
        const int next = std::min({side(nextR, c), side(r, nextC), side(nextR, nextC)});
        FSquares[4 * (r * columns + c) + q] =
            FBlocks[r * columns + c] < FullBlock ? 0 : std::uint8_t(std::min(Far, next + 1));
      }
  }
  FNewlyFull = 0;
  FSinceSquares = 0;
}
