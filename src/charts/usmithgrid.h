#pragma once

#include "data/types.h"
#include "plot/tchart.h"
#include "plot/tlineseries.h"

// The Smith chart's grid, drawn as ordinary line series scaled to a base
// resistance B: the real axis, the rim, and for each of the values 5.0, 4.0,
// 3.0, 2.0, 1.0, 0.8, 0.6, 0.4, 0.2 the resistance circle and the two
// reactance arcs, each labelled with its value once.

inline constexpr int SmithGridSeriesCount = 29;
inline constexpr double SmithDefaultBase = 50.0;
inline constexpr double SmithGridValues[] = {5.0, 4.0, 3.0, 2.0, 1.0, 0.8, 0.6, 0.4, 0.2};

// A base resistance the grid and the traces can be drawn for: a positive
// finite number.
bool IsUsableSmithBase(double ABase);
// ABase when usable, else SmithDefaultBase.
double SmithBase(double ABase);

// Whether (X, Y) lies within distance R of the origin, with no tolerance.
bool PointInCircle(double X, double Y, double R);

// Appends one circle of radius R about (CX, CY), sampled every pi/200 from
// angle 0, keeping only the samples within the rim of radius Base; the new
// series is returned.
TLineSeries& DrawArc(TChart& Chart, double R, double CX, double CY, double Base, TColor Color,
                     bool Legend);

// Appends the 29 grid series, always, in their fixed order (positions 0 to
// 28 on an empty chart), removing nothing. A base that is not a positive
// finite number draws the grid for SmithDefaultBase. The labels are the
// values written with one decimal and DecimalSeparator.
void DrawSmithChart(TChart& Chart, double ABase, char DecimalSeparator = '.');
