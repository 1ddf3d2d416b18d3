#pragma once

#include "plot/tchartseries.h"

// In-place edits of a series' values, as the shift and smoothing tools make
// them. Labels, colours and the chart's extent bounds stay as they are.

// Adds Delta to the X (ShiftX) or Y (ShiftY) of every point, in point order.
// A shift that would carry a finite value beyond the largest double is
// refused whole (false, nothing changes): an infinity cannot be shifted back.
bool ShiftX(TChartSeries& Series, double Delta);
bool ShiftY(TChartSeries& Series, double Delta);

enum class SmoothWindow { Rectangular, Triangle };

// Smooths the Y values with a window of half-size HalfSize, point by point
// in ascending order, each new value written before the next is computed:
// the centre enters three times with weight 1 each; for j = 0..HalfSize a
// left neighbour i-j (when there is one) and a right neighbour i+j, or the
// left one standing in for a missing right one, enter with weight 1
// (Rectangular) or (HalfSize - j) / HalfSize (Triangle). Missing left
// neighbours are left out. A half-size below 1 is refused: false, nothing
// changes.
bool SmoothY(TChartSeries& Series, int HalfSize, SmoothWindow Window);
