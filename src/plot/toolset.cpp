/*
 * Fills one chart's toolset; hit kinds, pan threshold, pan limit and wheel animation each depend
 * on which chart it is.
 */
#include "plot/toolset.h"

ChartToolset ToolsetFor(ReadoutChart chart) {
  ChartToolset tools;
  const bool graph = chart == ReadoutChart::Graph;
  const HitTargets kinds = graph ? HitTargets::PointsAndLines : HitTargets::Points;
  tools.Crosshair.Kinds = kinds;
  tools.Hint.Kinds = kinds;
  tools.Pan.MinDragRadius = graph ? GraphPanThreshold : 0.0;
  tools.Pan.LimitToExtent = chart == ReadoutChart::Smith;
  tools.Wheel.ZoomFactor = WheelZoomStepFactor;
  // Every chart but the statistics one zooms in two steps, 2 ms apart.
  const bool animated = chart != ReadoutChart::Statistics;
  tools.Wheel.AnimationSteps = animated ? 2 : 1;
  tools.Wheel.AnimationIntervalMs = animated ? 2 : 0;
  return tools;
}
