#pragma once

#include "plot/charttools.h"
#include "plot/readouttext.h"

// The four interactive tools of one chart, in the order in which they see
// the mouse: crosshair read-out, hint, pan by dragging, wheel zoom.
struct ChartToolset {
  DataPointTool Crosshair;
  DataPointTool Hint;
  PanDragTool Pan;
  WheelZoomTool Wheel;
};

// The tools as each of the program's charts has them: the graph reacts to
// points and lines and waits for a few pixels before panning; the Smith and
// statistics charts react to points only; the Smith chart may not be panned
// beyond its full extent; the statistics chart zooms without animation.
ChartToolset ToolsetFor(ReadoutChart chart);
