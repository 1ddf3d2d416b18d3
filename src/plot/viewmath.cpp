#include "plot/viewmath.h"

#include <cmath>

double WheelZoomFactor(double steps, double stepFactor) { return std::pow(stepFactor, steps); }

std::optional<ViewRectangle> ZoomAbout(const ViewRectangle& view, TDoublePoint centre, double factor) {
  if (!std::isfinite(factor) || !(factor > 0)) return std::nullopt;
  if (!std::isfinite(centre.X) || !std::isfinite(centre.Y)) return std::nullopt;
  const ViewRectangle result{centre.X - (centre.X - view.XMin) / factor,
                             centre.X + (view.XMax - centre.X) / factor,
                             centre.Y - (centre.Y - view.YMin) / factor,
                             centre.Y + (view.YMax - centre.Y) / factor};
  if (!result.IsUsable()) return std::nullopt;
  return result;
}

std::optional<ViewRectangle> PanByPixels(const ChartMapping& mapping, TDoublePoint fromPixel,
                                         TDoublePoint toPixel) {
  const double dx = (fromPixel.X - toPixel.X) / mapping.ScaleX();
  const double dy = (fromPixel.Y - toPixel.Y) / mapping.ScaleY();
  const ViewRectangle& view = mapping.View();
  const ViewRectangle result{view.XMin + dx, view.XMax + dx, view.YMin + dy, view.YMax + dy};
  if (!result.IsUsable()) return std::nullopt;
  return result;
}

namespace {

TDoublePoint LimitAxis(TDoublePoint previous, TDoublePoint proposed, TDoublePoint full) {
  const double width = proposed.Y - proposed.X;
  if (width > full.Y - full.X) return previous;
  if (proposed.X < full.X) return {full.X, full.X + width};
  if (proposed.Y > full.Y) return {full.Y - width, full.Y};
  return proposed;
}

}  // namespace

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
  for (int i = 1; i < steps; ++i) {
    const double t = double(i) / steps;
    auto between = [t](double a, double b) { return a + (b - a) * t; };
    frames.push_back({between(from.XMin, to.XMin), between(from.XMax, to.XMax),
                      between(from.YMin, to.YMin), between(from.YMax, to.YMax)});
  }
  frames.push_back(to);
  return frames;
}
