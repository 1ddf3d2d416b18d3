/*
 * Works out new views for wheel zoom, drag panning, pan limits and zoom animation. Zooming and pan
 * limiting work on half values, so that a result overflows only where the true value would, and
 * are clamped to finite doubles. ZoomAbout and PanByPixels give no view when the input or the
 * result cannot be used.
 */
#include "plot/viewmath.h"

#include <cmath>

#include "plot/span.h"

// Negative steps zoom the other way: stepFactor 1.2 with steps -1 gives 1/1.2.
double WheelZoomFactor(double steps, double stepFactor) { return std::pow(stepFactor, steps); }

namespace {

// from + 2 * half, worked on halves so that it overflows only where the
// result does; held within the doubles then.
double Advance(double from, double half) { return ClampToFinite(2 * (from / 2 + half)); }

// centre + (end - centre) / factor, on halves likewise.
double ScaledEnd(double centre, double end, double factor) {
  // Centre 0, end 10, factor 2: (10/2 - 0/2) / 2 = 2.5, and Advance(0, 2.5) = 2 * (0 + 2.5) = 5.
  return Advance(centre, (end / 2 - centre / 2) / factor);
}

TDoublePoint LimitAxis(TDoublePoint previous, TDoublePoint proposed, TDoublePoint full) {
  const double half = HalfWidth(proposed.X, proposed.Y);
  // A proposed span wider than the full extent cannot fit in it, so the axis stays where it was.
  if (half > HalfWidth(full.X, full.Y)) return previous;
  // A span that starts too low is shifted to start at full.X and keeps its width. A span that ends
  // too high is moved likewise in the next line.
  if (proposed.X < full.X) return {full.X, Advance(full.X, half)};
  if (proposed.Y > full.Y) return {Advance(full.Y, -half), full.Y};
  return proposed;
}

}  // namespace

std::optional<ViewRectangle> ZoomAbout(const ViewRectangle& view, TDoublePoint centre, double factor) {
  if (!std::isfinite(factor) || !(factor > 0)) return std::nullopt;
  if (!std::isfinite(centre.X) || !std::isfinite(centre.Y)) return std::nullopt;
  const ViewRectangle result{ScaledEnd(centre.X, view.XMin, factor), ScaledEnd(centre.X, view.XMax, factor),
                             ScaledEnd(centre.Y, view.YMin, factor), ScaledEnd(centre.Y, view.YMax, factor)};
  if (!result.IsUsable()) return std::nullopt;
  return result;
}

std::optional<ViewRectangle> PanByPixels(const ChartMapping& mapping, TDoublePoint fromPixel,
                                         TDoublePoint toPixel) {
  // The pixel drag is turned into graph units through the mapping's scales, and the whole view
  // moves by that amount.
  const double dx = (fromPixel.X - toPixel.X) / mapping.ScaleX();
  const double dy = (fromPixel.Y - toPixel.Y) / mapping.ScaleY();
  const ViewRectangle& view = mapping.View();
  const ViewRectangle result{view.XMin + dx, view.XMax + dx, view.YMin + dy, view.YMax + dy};
  if (!result.IsUsable()) return std::nullopt;
  return result;
}

ViewRectangle LimitPanToExtent(const ViewRectangle& previous, const ViewRectangle& proposed,
                               const ViewRectangle& full) {
  const TDoublePoint x = LimitAxis(previous.XSpan(), proposed.XSpan(), full.XSpan());
  const TDoublePoint y = LimitAxis(previous.YSpan(), proposed.YSpan(), full.YSpan());
  return {x.X, x.Y, y.X, y.Y};
}

bool PanThresholdPassed(TDoublePoint pressPixel, TDoublePoint pixel, double minRadius) {
  return std::hypot(pixel.X - pressPixel.X, pixel.Y - pressPixel.Y) >= minRadius;
}

std::vector<ViewRectangle> ZoomAnimationFrames(const ViewRectangle& from, const ViewRectangle& to,
                                               int steps) {
  std::vector<ViewRectangle> frames;
  // Gives steps - 1 frames between the two views, then `to` itself. With steps 4, t is 0.25, 0.5
  // and 0.75; with steps 1 or less, only `to` is returned.
  for (int i = 1; i < steps; ++i) {
    const double t = double(i) / steps;
    // Never beyond either end, and finite between the widest views.
    auto between = [t](double a, double b) { return std::lerp(a, b, t); };
    frames.push_back({between(from.XMin, to.XMin), between(from.XMax, to.XMax),
                      between(from.YMin, to.YMin), between(from.YMax, to.YMax)});
  }
  frames.push_back(to);
  return frames;
}
