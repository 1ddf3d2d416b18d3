#pragma once

#include <optional>

#include "data/types.h"
#include "plot/viewgeometry.h"

// The linear mapping between graph values and image pixels of one view shown
// in one plot area:
//   image x = ScaleX * x + OffsetX,   image y = ScaleY * y + OffsetY.
// Image y grows downwards, so ScaleY is negative. Only made for a usable view
// and a valid plot area, so the scales are finite and never zero.
class ChartMapping {
 public:
  static std::optional<ChartMapping> Create(const ViewRectangle& view, const PlotArea& area);

  double XGraphToImage(double x) const { return FScaleX * x + FOffsetX; }
  double YGraphToImage(double y) const { return FScaleY * y + FOffsetY; }
  double XImageToGraph(double px) const { return (px - FOffsetX) / FScaleX; }
  double YImageToGraph(double py) const { return (py - FOffsetY) / FScaleY; }
  TDoublePoint GraphToImage(TDoublePoint p) const { return {XGraphToImage(p.X), YGraphToImage(p.Y)}; }
  TDoublePoint ImageToGraph(TDoublePoint p) const { return {XImageToGraph(p.X), YImageToGraph(p.Y)}; }

  double ScaleX() const { return FScaleX; }
  double OffsetX() const { return FOffsetX; }
  double ScaleY() const { return FScaleY; }
  double OffsetY() const { return FOffsetY; }
  const ViewRectangle& View() const { return FView; }
  const PlotArea& Area() const { return FArea; }

 private:
  ChartMapping() = default;
  double FScaleX = 1.0;
  double FOffsetX = 0.0;
  double FScaleY = -1.0;
  double FOffsetY = 0.0;
  ViewRectangle FView;
  PlotArea FArea;
};
