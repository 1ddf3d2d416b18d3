/*
 * Turns mouse pixels into chart actions through the chart's current mapping. The pan tool keeps
 * the mapping taken at Press, so each Move pans from the view as it was at the press rather than
 * from the last move. The wheel tool zooms the mapping's view about the graph point under the
 * mouse and sets the resulting view as the chart's logical extent.
 */
#include "plot/charttools.h"

#include "plot/tchart.h"
#include "plot/viewmath.h"

std::optional<PointHit> DataPointTool::FindPoint(const TChart& chart, TDoublePoint pixel) const {
  if (!Enabled) return std::nullopt;
  const auto mapping = chart.Mapping();
  if (!mapping) return std::nullopt;
  return NearestPoint(chart, *mapping, pixel, GrabRadius, Targets, Kinds);
}

bool PanDragTool::Press(const TChart& chart, TDoublePoint pixel) {
  // A press that comes without a release first drops any earlier drag.
  Release();
  if (!Enabled) return false;
  FStart = chart.Mapping();
  FPressPixel = pixel;
  return FStart.has_value();
}

bool PanDragTool::Move(TChart& chart, TDoublePoint pixel) {
  if (!FStart) return false;
  if (!Enabled) {
    Release();
    return false;
  }
  if (!FPanning) {
    if (!PanThresholdPassed(FPressPixel, pixel, MinDragRadius)) return false;
    FPanning = true;
  }
  // Measured against the press mapping, so the offset is the whole travel since the press.
  const auto proposed = PanByPixels(*FStart, FPressPixel, pixel);
  if (!proposed) return false;
  ViewRectangle view = *proposed;
  if (LimitToExtent) view = LimitPanToExtent(chart.CurrentExtent(), view, chart.FullExtent());
  return chart.SetLogicalExtent(view);
}

bool PanDragTool::Release() {
  const bool panned = FPanning;
  FStart.reset();
  FPanning = false;
  return panned;
}

std::vector<ViewRectangle> WheelZoomTool::Frames(const TChart& chart, TDoublePoint pixel,
                                                 double steps) const {
  if (!Enabled) return {};
  const auto mapping = chart.Mapping();
  if (!mapping) return {};
  const auto zoomed = ZoomAbout(mapping->View(), mapping->ImageToGraph(pixel),
                                WheelZoomFactor(steps, ZoomFactor));
  if (!zoomed) return {};
  return ZoomAnimationFrames(mapping->View(), *zoomed, AnimationSteps);
}

bool WheelZoomTool::Zoom(TChart& chart, TDoublePoint pixel, double steps) const {
  const auto frames = Frames(chart, pixel, steps);
  // No animation here: only the final view is set.
  return !frames.empty() && chart.SetLogicalExtent(frames.back());
}
