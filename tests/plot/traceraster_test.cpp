#include "plot/traceraster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The covered pixels as text, row by row, '#' covered.
std::string Picture(const TTraceRaster& r) {
  std::string out;
  for (int y = 0; y < r.Height(); ++y) {
    for (int x = 0; x < r.Width(); ++x) out += r.Covered(x, y) ? '#' : '.';
    out += '\n';
  }
  return out;
}

TEST(TraceRasterTest, SegmentsCoverThePenSquareAlongTheirPath) {
  struct Case {
    const char* name;
    int pen;
    std::vector<TDoublePoint> points;
    const char* picture;
  } cases[] = {
      {"one point draws nothing", 3, {{3.5, 2.5}}, "........\n........\n........\n........\n........\n"},
      {"two points in one pixel: the pen's square", 3, {{3.2, 2.9}, {3.7, 2.1}},
       "........\n..###...\n..###...\n..###...\n........\n"},
      {"level line", 3, {{1, 2}, {5, 2}}, "........\n#######.\n#######.\n#######.\n........\n"},
      {"diagonal", 1, {{0, 0}, {4, 4}}, "#.......\n.#......\n..#.....\n...#....\n....#...\n"},
      {"steep, halves rounded on", 1, {{1, 0}, {2, 4}}, ".#......\n.#......\n..#.....\n..#.....\n..#.....\n"},
      {"even pen: the odd pixel after", 2, {{2, 1}, {4, 1}}, "........\n..####..\n..####..\n........\n........\n"},
      {"a gap breaks the line", 1, {{0, 0}, {2, 0}, {NaN, 1}, {4, 4}, {6, 4}},
       "###.....\n........\n........\n........\n....###.\n"},
      {"cut at the edges", 1, {{-100, 2}, {100, 2}}, "........\n........\n########\n........\n........\n"},
  };
  for (const auto& c : cases) {
    TTraceRaster r(8, 5, c.pen);
    r.DrawPolyline(c.points);
    EXPECT_EQ(Picture(r), c.picture) << c.name;
    TTraceRaster full(8, 5, c.pen);
    full.DrawPolyline(c.points, false);
    EXPECT_EQ(Picture(full), c.picture) << c.name;
  }
}

// The pixels by the definition, segment by segment, for lines that stay on
// the image.
std::vector<std::uint8_t> Reference(int width, int height, int pen, const std::vector<TDoublePoint>& points) {
  std::vector<std::uint8_t> mask(std::size_t(width * height), 0);
  const int before = (pen - 1) / 2, after = pen - 1 - before;
  auto stamp = [&](long long x, long long y) {
    for (long long v = y - before; v <= y + after; ++v)
      for (long long u = x - before; u <= x + after; ++u)
        if (u >= 0 && v >= 0 && u < width && v < height) mask[std::size_t(v * width + u)] = 1;
  };
  for (std::size_t i = 1; i < points.size(); ++i) {
    long long x0 = std::llround(std::floor(points[i - 1].X)), y0 = std::llround(std::floor(points[i - 1].Y));
    long long x1 = std::llround(std::floor(points[i].X)), y1 = std::llround(std::floor(points[i].Y));
    const bool steep = std::llabs(y1 - y0) > std::llabs(x1 - x0);
    long long a0 = steep ? y0 : x0, b0 = steep ? x0 : y0, a1 = steep ? y1 : x1, b1 = steep ? x1 : y1;
    if (a0 > a1 || (a0 == a1 && b0 > b1)) {
      std::swap(a0, a1);
      std::swap(b0, b1);
    }
    const long long n = a1 - a0, sign = b1 < b0 ? -1 : 1, d = (b1 - b0) * sign;
    for (long long k = 0; k <= n; ++k) {
      const long long b = b0 + sign * (n == 0 ? 0 : (2 * k * d + n) / (2 * n));
      if (steep) stamp(b, a0 + k);
      else stamp(a0 + k, b);
    }
  }
  return mask;
}

// Traces of far more points than pixels: a slow wander (long runs of points
// in one pixel), points strewn at random (segments that add nothing once the
// area is covered), points far outside, gaps. Drawn reduced they cover the
// pixels the whole drawing covers, with a fraction of the segments.
TEST(TraceRasterTest, ReducedDrawingCoversThePixelsOfTheWholeDrawing) {
  std::mt19937_64 engine(9);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const int width = 301, height = 203;  // no multiple of the blocks
  std::vector<TDoublePoint> wander, strewn, far, gapped;
  double x = 150, y = 100;
  for (int i = 0; i < 60000; ++i) {
    x = std::clamp(x + 0.05 * (unit(engine) - 0.5), 0.0, width - 1.0);
    y = std::clamp(y + 0.05 * (unit(engine) - 0.5), 0.0, height - 1.0);
    wander.push_back({x, y});
    const double a = 6.283185307179586 * unit(engine), r = 95 * std::sqrt(unit(engine));
    strewn.push_back({150 + r * std::cos(a), 100 + r * std::sin(a)});
    far.push_back({(unit(engine) - 0.5) * 1e7, (unit(engine) - 0.5) * 3000});
    gapped.push_back(i % 50 == 0 ? TDoublePoint{NaN, 0} : strewn.back());
  }
  struct Case {
    const char* name;
    const std::vector<TDoublePoint>* points;
    bool onImage;
  } cases[] = {{"wander", &wander, true}, {"strewn", &strewn, true}, {"far", &far, false}, {"gapped", &gapped, false}};
  for (const auto& c : cases) {
    for (int pen : {1, 2, 3, 4}) {
      SCOPED_TRACE(std::string(c.name) + " pen " + std::to_string(pen));
      TTraceRaster full(width, height, pen), reduced(width, height, pen);
      full.DrawPolyline(*c.points, false);
      reduced.DrawPolyline(*c.points, true);
      ASSERT_TRUE(full.Mask() == reduced.Mask());
      EXPECT_LT(reduced.SegmentsDrawn(), c.points->size() / 3);
      if (c.onImage) {
        ASSERT_TRUE(full.Mask() == Reference(width, height, pen, *c.points));
      }
    }
  }
}

// A raster covered all over but for one pixel, and lines passing that pixel
// at every distance near the pen's reach, or ending next to it, in every
// direction: where a line is left out as covered already, the pixel shows
// whether it was.
TEST(TraceRasterTest, LinesPassingALoneGapCoverItAsTheWholeDrawingDoes) {
  // The pixel is the last of its block both ways, or the first, and lines
  // end at the edges of the blocks around it, where what is known covered
  // around an end is no more than what is.
  const int width = 97, height = 61;
  int holeCovered = 0, holeLeft = 0;
  for (const auto& [holeX, holeY] : {std::pair{47, 31}, {48, 32}})
    for (int pen : {1, 2, 3, 4}) {
      const int before = (pen - 1) / 2, after = pen - 1 - before;
      TTraceRaster filled(width, height, pen);
      for (int y = 0; y < height; ++y) {
        // Rows whose square holds the pixel stop short of it on both sides.
        if (y - before <= holeY && holeY <= y + after) {
          filled.DrawPolyline(std::vector<TDoublePoint>{{0, double(y)}, {double(holeX - 1 - after), double(y)}},
                              false);
          filled.DrawPolyline(
              std::vector<TDoublePoint>{{double(holeX + 1 + before), double(y)}, {width - 1.0, double(y)}}, false);
        } else {
          filled.DrawPolyline(std::vector<TDoublePoint>{{0, double(y)}, {width - 1.0, double(y)}}, false);
        }
      }
      ASSERT_FALSE(filled.Covered(holeX, holeY)) << "pen " << pen;
      auto check = [&](const std::vector<TDoublePoint>& line, const std::string& what) {
        SCOPED_TRACE("hole " + std::to_string(holeX) + "," + std::to_string(holeY) + " pen " + std::to_string(pen) +
                     " " + what);
        // A line in from beyond the edge first: the raster takes stock of
        // what it covers before the line under test.
        std::vector<TDoublePoint> points{{-9, 3.5}, {4.5, 3.5}};
        points.insert(points.end(), line.begin(), line.end());
        TTraceRaster reduced = filled, whole = filled;
        reduced.DrawPolyline(points, true);
        whole.DrawPolyline(points, false);
        ASSERT_TRUE(reduced.Mask() == whole.Mask());
        ++(whole.Covered(holeX, holeY) ? holeCovered : holeLeft);
      };
      const std::pair<double, double> directions[] = {{1.0, 0.0},  {1.0, 0.25},  {1.0, -0.6}, {1.0, 1.0},
                                                      {0.3, 1.0},  {0.0, 1.0},   {-1.0, 0.4}, {-0.5, -1.0}};
      for (const auto& [dx, dy] : directions) {
        const std::string direction = " direction " + std::to_string(dx) + "," + std::to_string(dy);
        for (int across = -pen - 3; across <= pen + 3; ++across)
          for (double length : {8.0, 9.0, 16.0, 17.0, 25.0}) {
            // Across the direction of travel, shifted past the pixel.
            const double cx = holeX + 0.5 - across * dy, cy = holeY + 0.5 + across * dx;
            check({{cx - length * dx, cy - length * dy}, {cx + length * dx, cy + length * dy}},
                  "across " + std::to_string(across) + direction + " length " + std::to_string(length));
          }
        // Ending next to the pixel, coming from either side.
        for (int ex = -pen - 1; ex <= pen + 1; ++ex)
          for (int ey = -pen - 1; ey <= pen + 1; ++ey) {
            const TDoublePoint end{holeX + ex + 0.5, holeY + ey + 0.5}, start{end.X - 20 * dx, end.Y - 20 * dy};
            const std::string at = " end " + std::to_string(ex) + "," + std::to_string(ey) + direction;
            check({start, end}, "in to" + at);
            check({end, start}, "out of" + at);
          }
      }
    }
  // Both outcomes occur, so a line wrongly left out would show.
  EXPECT_GT(holeCovered, 0);
  EXPECT_GT(holeLeft, 0);
}

// Worked out in parts, in whatever order they come, a line covers the
// pixels of its whole drawing: drawn in bands of rows (lead), looked at
// against the lead in stretches, the pixels found added. The images' sizes
// are no multiple of the blocks or bands; the traces cross band edges
// everywhere, reach far beyond the image and break at gaps. The
// serpentine's every segment covers pixels of its own, so a segment lost
// where two stretches meet shows.
TEST(TraceRasterTest, LineDrawnInPartsCoversThePixelsOfTheWholeDrawing) {
  std::mt19937_64 engine(5);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const int width = 301, height = 203;
  std::vector<TDoublePoint> serpentine, strewn, wander, far, gapped;
  for (int row = 0; 3 * row + 1 < height; ++row)
    for (int step = 0; step < 100; ++step)
      serpentine.push_back({double(row % 2 == 0 ? 3 * step : 297 - 3 * step), 3.0 * row + 1});
  double x = 150, y = 100;
  for (int i = 0; i < 20000; ++i) {
    const double a = 6.283185307179586 * unit(engine), r = 95 * std::sqrt(unit(engine));
    strewn.push_back({150 + r * std::cos(a), 100 + r * std::sin(a)});
    x = std::clamp(x + 0.3 * (unit(engine) - 0.5), -20.0, width + 20.0);
    y = std::clamp(y + 0.3 * (unit(engine) - 0.5), -20.0, height + 20.0);
    wander.push_back({x, y});
    // Most points on the image or just off it, some far beyond.
    far.push_back(i % 5 == 0 ? TDoublePoint{(unit(engine) - 0.5) * 1e6, (unit(engine) - 0.5) * 3000}
                             : TDoublePoint{unit(engine) * (width + 16) - 8, unit(engine) * (height + 16) - 8});
    gapped.push_back(i % 7 == 0 ? TDoublePoint{NaN, 0} : serpentine[std::size_t(i) % serpentine.size()]);
  }
  const struct Trace {
    const char* name;
    const std::vector<TDoublePoint>* points;
  } traces[] = {{"serpentine", &serpentine}, {"strewn", &strewn}, {"wander", &wander}, {"far", &far},
                {"gapped", &gapped}};
  // The parts last to first, as threads may finish them (the first run
  // takes every stretch), or side by side.
  const TPartRunner backwards = [](std::size_t parts, const std::function<void(std::size_t)>& part) {
    for (std::size_t p = parts; p-- > 0;) part(p);
  };
  const TPartRunner sideBySide = [](std::size_t parts, const std::function<void(std::size_t)>& part) {
    std::vector<std::thread> threads;
    for (std::size_t p = 0; p < parts; ++p) threads.emplace_back(part, p);
    for (std::thread& t : threads) t.join();
  };
  const struct Split {
    std::size_t lead, perPart, bands;
    const TPartRunner* run;
  } splits[] = {
      {1, 7, 40, &backwards},          // no lead to speak of, bands of 8 rows
      {100, 997, 3, &sideBySide},      // a short lead, three bands
      {2000, 4096, 1, &backwards},     // one band
      {100000, 10, 7, &sideBySide},    // all in the lead
  };
  for (const Trace& trace : traces) {
    for (int pen : {1, 2, 3, 4}) {
      TTraceRaster whole(width, height, pen);
      whole.DrawPolyline(*trace.points, false);
      for (const Split& split : splits) {
        SCOPED_TRACE(std::string(trace.name) + " pen " + std::to_string(pen) + " lead " + std::to_string(split.lead) +
                     " bands " + std::to_string(split.bands));
        TTraceRaster parts(width, height, pen);
        parts.DrawPolylineInParts(*trace.points, {}, split.lead, split.perPart, split.bands, *split.run);
        ASSERT_TRUE(whole.Mask() == parts.Mask());
        // Put together, the raster goes on as one that drew it all.
        TTraceRaster more = whole;
        const std::vector<TDoublePoint> across{{0, 0}, {300, 202}, {7, 150}};
        more.DrawPolyline(across, false);
        parts.DrawPolyline(across, true);
        ASSERT_TRUE(more.Mask() == parts.Mask());
      }
    }
  }
  TTraceRaster drawn(width, height, 1);
  drawn.DrawPolyline(serpentine, false);
  EXPECT_TRUE(drawn.Mask() == Reference(width, height, 1, serpentine));
}

// Drawn in parts onto what is there already, and with a map from chart
// coordinates, a line adds what its whole drawing adds.
TEST(TraceRasterTest, LineDrawnInPartsOntoADrawingAddsWhatItsWholeDrawingAdds) {
  std::mt19937_64 engine(8);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::vector<TDoublePoint> first, second;
  for (int i = 0; i < 5000; ++i) first.push_back({unit(engine), 0.3 * unit(engine)});
  for (int i = 0; i < 20000; ++i) second.push_back({0.5 * unit(engine), unit(engine)});
  // Chart coordinates -1..1 across 131 x 77 device pixels, y up.
  const TTraceRaster::LinearMap map{65, 65.5, -38, 38.5};
  for (int pen : {1, 3}) {
    SCOPED_TRACE("pen " + std::to_string(pen));
    TTraceRaster whole(131, 77, pen), parts(131, 77, pen);
    whole.DrawPolyline(first, map, false);
    parts.DrawPolyline(first, map, true);
    whole.DrawPolyline(second, map, false);
    parts.DrawPolylineInParts(second, map, 500, 1000, 5, RunPartsInTurn);
    ASSERT_TRUE(whole.Mask() == parts.Mask());
  }
}

}  // namespace
