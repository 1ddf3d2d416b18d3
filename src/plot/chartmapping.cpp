#include "plot/chartmapping.h"

#include <cmath>

std::optional<ChartMapping> ChartMapping::Create(const ViewRectangle& view, const PlotArea& area) {
  if (!view.IsUsable() || !area.IsValid()) return std::nullopt;
  ChartMapping m;
  m.FView = view;
  m.FArea = area;
  // On halves: the width of the widest views overflows.
  m.FScaleX = (area.Width / 2) / view.HalfWidth();
  m.FOffsetX = area.Left - m.FScaleX * view.XMin;
  m.FScaleY = -(area.Height / 2) / view.HalfHeight();
  m.FOffsetY = area.Bottom() - m.FScaleY * view.YMin;
  // A plot area too large for the narrowest views.
  if (!std::isfinite(m.FScaleX) || !std::isfinite(m.FScaleY)) return std::nullopt;
  return m;
}
