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
  const double unitsPerPixelX = view.Width() / area.Width;
  const double unitsPerPixelY = view.Height() / area.Height;
  const double unitsPerPixel = std::max(unitsPerPixelX, unitsPerPixelY);
  const TDoublePoint centre = view.Centre();
  ViewRectangle result = view;
  if (unitsPerPixelX < unitsPerPixel) {
    const double half = unitsPerPixel * area.Width / 2;
    result.XMin = centre.X - half;
    result.XMax = centre.X + half;
  } else if (unitsPerPixelY < unitsPerPixel) {
    const double half = unitsPerPixel * area.Height / 2;
    result.YMin = centre.Y - half;
    result.YMax = centre.Y + half;
  }
  return result.IsUsable() ? result : view;
}
