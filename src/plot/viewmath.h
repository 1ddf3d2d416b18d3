#pragma once

#include <optional>
#include <vector>

#include "data/types.h"
#include "plot/chartmapping.h"
#include "plot/viewgeometry.h"

// Zoom factor of a number of wheel steps: stepFactor to the power steps.
// Positive steps (wheel turned away from the user) zoom in.
double WheelZoomFactor(double steps, double stepFactor);

// The view scaled about a graph point that keeps its place on screen: a
// factor above 1 zooms in, below 1 zooms out. None when the factor is not a
// positive finite number or the result is not a usable view.
std::optional<ViewRectangle> ZoomAbout(const ViewRectangle& view, TDoublePoint centre, double factor);

// The mapped view moved so that the graph point under fromPixel comes to
// lie under toPixel (the plane follows the mouse). None when not usable.
std::optional<ViewRectangle> PanByPixels(const ChartMapping& mapping, TDoublePoint fromPixel,
                                         TDoublePoint toPixel);

// A pan that may not leave the full extent on any side: along each axis the
// proposed view is shifted back inside `full`; along an axis where it is
// wider than `full` the previous position is kept.
ViewRectangle LimitPanToExtent(const ViewRectangle& previous, const ViewRectangle& proposed,
                               const ViewRectangle& full);

// Whether the mouse has moved at least minRadius pixels from where it was pressed.
bool PanThresholdPassed(TDoublePoint pressPixel, TDoublePoint pixel, double minRadius);

// The views to show, one after another, to move from `from` to `to` in
// `steps` equal steps; the last one is `to`. One frame when steps < 2.
std::vector<ViewRectangle> ZoomAnimationFrames(const ViewRectangle& from, const ViewRectangle& to,
                                               int steps);
