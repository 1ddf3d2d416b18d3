#include "plot/chartmapping.h"

std::optional<ChartMapping> ChartMapping::Create(const ViewRectangle& view, const PlotArea& area) {
  if (!view.IsUsable() || !area.IsValid()) return std::nullopt;
  ChartMapping m;
  m.FView = view;
  m.FArea = area;
  m.FScaleX = area.Width / view.Width();
  m.FOffsetX = area.Left - m.FScaleX * view.XMin;
  m.FScaleY = -area.Height / view.Height();
  m.FOffsetY = area.Bottom() - m.FScaleY * view.YMin;
  return m;
}
