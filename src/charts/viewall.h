#pragma once

#include "plot/tchart.h"

// "View all" of a chart: clears the four use flags of the extent, so that
// every side fits all series, and drops any zoom or pan. A chart without
// series is left alone; returns whether anything was done.
bool ViewAll(TChart& chart);
