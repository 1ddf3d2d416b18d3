#pragma once

#include <optional>
#include <vector>

#include "data/types.h"
#include "plot/hittest.h"
#include "plot/targetlist.h"
#include "plot/viewgeometry.h"

class TChart;

// The logic of the interactive chart tools, apart from any display: the view
// feeds mouse positions (widget pixels) in and shows what the chart model
// holds afterwards.

inline constexpr double WheelZoomStepFactor = 1.1;
// The graph's pan waits for this many pixels of mouse travel, so that a
// click is not taken for a drag.
inline constexpr double GraphPanThreshold = 5.0;

// Finds the point under the mouse for the crosshair read-out and the hint.
class DataPointTool {
 public:
  bool Enabled = true;
  TargetList Targets;  // empty: every series
  HitTargets Kinds = HitTargets::PointsAndLines;
  double GrabRadius = 4.0;  // pixels

  // None while disabled, without a valid mapping, or with nothing in reach.
  std::optional<PointHit> FindPoint(const TChart& chart, TDoublePoint pixel) const;
  // Whether FindPoint finds what `other`'s finds, wherever the mouse is.
  bool SearchesAs(const DataPointTool& other) const {
    return Enabled == other.Enabled && Targets == other.Targets && Kinds == other.Kinds &&
           GrabRadius == other.GrabRadius;
  }
};

// Moves the view with the mouse while a button is held.
class PanDragTool {
 public:
  bool Enabled = true;
  double MinDragRadius = 0.0;   // pixels of travel before panning starts
  bool LimitToExtent = false;   // the view may not leave the full extent on any side

  // Starts a drag; false (and no drag) while disabled or without a valid mapping.
  bool Press(const TChart& chart, TDoublePoint pixel);
  // Follows the mouse: true when the chart's view was moved. Panning starts
  // once the mouse is MinDragRadius away from the press; from then on the
  // point grabbed at the press stays under the mouse. Disabling the tool ends the drag.
  bool Move(TChart& chart, TDoublePoint pixel);
  // Ends the drag; true when it had panned (so the release is no click).
  bool Release();
  bool IsPressed() const { return FStart.has_value(); }
  bool IsPanning() const { return FPanning; }

 private:
  std::optional<ChartMapping> FStart;
  TDoublePoint FPressPixel;
  bool FPanning = false;
};

// Zooms about the mouse by a factor per wheel step; positive steps (wheel
// turned away from the user) zoom in.
class WheelZoomTool {
 public:
  bool Enabled = true;
  double ZoomFactor = WheelZoomStepFactor;
  int AnimationSteps = 1;        // views shown per zoom; 1: no animation
  int AnimationIntervalMs = 0;   // between two of them

  // The views to show one after another, the last being the zoomed view;
  // empty while disabled, without a valid mapping, or when the zoom would
  // leave no usable view.
  std::vector<ViewRectangle> Frames(const TChart& chart, TDoublePoint pixel, double steps) const;
  // Shows the zoomed view at once; false when there is none.
  bool Zoom(TChart& chart, TDoublePoint pixel, double steps) const;
};
