/*
 * Builds and checks the plot's pixel area and graph-unit views. FitProportional widens one axis of
 * a view so that both axes get equal units per pixel, working with half extents so that the widest
 * finite views do not overflow.
 */
#include "plot/viewgeometry.h"

#include <algorithm>
#include <cmath>

#include "plot/span.h"

bool PlotArea::IsValid() const {
  return std::isfinite(Left) && std::isfinite(Top) && std::isfinite(Width) &&
         std::isfinite(Height) && Width > 0 && Height > 0;
}

bool ViewRectangle::IsUsable() const {
  return IsUsableSpan(XMin, XMax) && IsUsableSpan(YMin, YMax);
}

ViewRectangle Union(const ViewRectangle& a, const ViewRectangle& b) {
  return {std::min(a.XMin, b.XMin), std::max(a.XMax, b.XMax), std::min(a.YMin, b.YMin),
          std::max(a.YMax, b.YMax)};
}

ViewRectangle MakeUsableView(const ViewRectangle& view) {
  const TDoublePoint x = MakeUsableSpan(view.XMin, view.XMax);
  const TDoublePoint y = MakeUsableSpan(view.YMin, view.YMax);
  return {x.X, x.Y, y.X, y.Y};
}

ViewRectangle FitProportional(const ViewRectangle& view, const PlotArea& area) {
  if (!area.IsValid() || !view.IsUsable()) return view;
  // Half units per pixel, so that the widest views stay finite.
  const double halfPerPixelX = view.HalfWidth() / area.Width;
  const double halfPerPixelY = view.HalfHeight() / area.Height;
  // The axis with more units per pixel decides. With a 10 x 10 view on a 200 x 100 area, x gives
  // 5/200 = 0.025 and y gives 5/100 = 0.05, so 0.05 wins.
  const double halfPerPixel = std::max(halfPerPixelX, halfPerPixelY);
  const TDoublePoint centre = view.Centre();
  ViewRectangle result = view;
  // Only the axis below the maximum is widened. In the example, x becomes the centre ± 0.05 * 200
  // = ± 10, which is 20 units over 200 pixels, matching y's 10 units over 100.
  if (halfPerPixelX < halfPerPixel) {
    const double half = halfPerPixel * area.Width;
    result.XMin = ClampToFinite(centre.X - half);
    result.XMax = ClampToFinite(centre.X + half);
  } else if (halfPerPixelY < halfPerPixel) {
    const double half = halfPerPixel * area.Height;
    result.YMin = ClampToFinite(centre.Y - half);
    result.YMax = ClampToFinite(centre.Y + half);
  }
  // Clamping can leave a span that is not usable; the view passed in is then returned as it was.
  return result.IsUsable() ? result : view;
}
